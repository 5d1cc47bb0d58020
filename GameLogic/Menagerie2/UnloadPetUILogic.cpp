#include "UnloadPetUILogic.h"

#include "Exports.h"
#include "GameUI.h"
#include "IPet.h"
#include "IPetBarUILogic.h"
#include "IPetPackLogic.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "SystemEvents.h"
#include "UIRecords.h"

namespace {

constexpr int kReminderBagFull = 21527;
constexpr int kPetBagContainer = PetContainerOf(kPetKindOwn, kPetColumnBag);
constexpr int kPlayerBagContainer = kContainerPlayerBag;

}  // namespace

BEGIN_MESSAGE_MAP(CUnloadPetUILogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
END_MESSAGE_MAP(CUnloadPetUILogic)

MENAGERIE2_FACTORY(CreateUnloadPetUILogic) {
  return CreateModuleObject<CUnloadPetUILogic>(kernel, owner, name);
}

CUnloadPetUILogic::~CUnloadPetUILogic() = default;

int CUnloadPetUILogic::OnStart(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;
  m_pRemindSystem = FindService<IRemindSystem>(TEXT(KeyUnloadRemindSystem));
  m_pItemLogic = FindService<IItemLogic>(TEXT(KeyUnloadItemLogic));
  m_pSelectedPet = FindService<ISelectedPet>(TEXT(KeyUnloadSelectedPet));
  m_pPetBar = FindService<IPetBarUILogic>(TEXT(KeyUnloadPetBar));
  m_pUIEventPublisher = FindService<IModule>(TEXT(KeyUnloadUIEventPublisher));
  if (IEventPublisher* publisher = PublisherOf(m_pUIEventPublisher))
    publisher->AddListener(static_cast<IPetUnloadUIEvent*>(this), 0);
  return 0;
}

int CUnloadPetUILogic::FindFreeBagCell() {
  IItemManager* items = m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
  IItemContainer* bag = items != nullptr ? items->GetContainer(kPlayerBagContainer, 0) : nullptr;
  if (bag == nullptr) return -1;
  const std::uint32_t capacity = bag->GetCapacity();
  for (std::uint32_t cell = 0; cell < capacity; ++cell) {
    // The scan runs upwards, so with cells 0 and 1 taken and 2 empty it returns 2; a capacity of 0
    // skips the loop and gives -1.
    if (bag->GetItemAt(static_cast<int>(cell)) == nullptr) return static_cast<int>(cell);
  }
  return -1;
}

void CUnloadPetUILogic::OnConfirmUnload() {
  IPet* pet = m_pSelectedPet != nullptr ? m_pSelectedPet->GetSelectedPet() : nullptr;
  if (pet == nullptr) return;
  const int index = pet->GetBagIndex();
  const int freeCell = FindFreeBagCell();
  // Tested before the free cell, so a pet without a bag index causes no full-bag reminder.
  if (index == -1) return;
  if (freeCell == -1) {
    if (m_pRemindSystem != nullptr) m_pRemindSystem->Remind(kReminderBagFull, 0);
    return;
  }
  // The record lives on this stack frame, so its address is good only until TakePetFromBar
  // returns.
  ItemMoveRecord move{};
  move.sourceContainer = kPetBagContainer;
  move.sourceCell = index;
  move.targetContainer = kPlayerBagContainer;
  move.targetCell = freeCell;
  // The request to the server and its answer belong to the pet bar.
  if (m_pPetBar != nullptr) m_pPetBar->TakePetFromBar(&move);
}
