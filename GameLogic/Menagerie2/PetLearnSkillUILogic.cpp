/*
 * Carries the choice of a pet from the window's opening to the learn request. OnOpenLearnSkill
 * stores the pet's bag index and GUID, and OnConfirmLearn turns them back into a pet through
 * TargetPet and pairs it with the pending book's place. Until OnStart has found the services, both
 * handlers return early.
 */
#include "PetLearnSkillUILogic.h"

#include "Exports.h"
#include "GameUI.h"
#include "IPet.h"
#include "IPetItemUILogic.h"
#include "IPetPackLogic.h"
#include "IPetProtocolHandler.h"
#include "ISelectedPet.h"
#include "ModuleWide.h"
#include "SharedTables.h"
#include "SystemEvents.h"
#include "UIRecords.h"

namespace {

constexpr int kReminderRepeatSkill = 21515;
// The learn request's third value: no position within the item's page.
constexpr int kNoPagePosition = -1;

}  // namespace

BEGIN_MESSAGE_MAP(CPetLearnSkillUILogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
END_MESSAGE_MAP(CPetLearnSkillUILogic)

MENAGERIE2_FACTORY(CreatePetLearnSkillUILogic) {
  return CreateModuleObject<CPetLearnSkillUILogic>(kernel, owner, name);
}

CPetLearnSkillUILogic::~CPetLearnSkillUILogic() = default;

int CPetLearnSkillUILogic::OnStart(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;
  m_pGameUI = FindService<IGameUI>(TEXT(KeyLearnSkillGameUI));
  m_pRemindSystem = FindService<IRemindSystem>(TEXT(KeyLearnSkillRemindSystem));
  m_pSelectedPet = FindService<ISelectedPet>(TEXT(KeyLearnSkillSelectedPet));
  m_pItemUse = FindService<IPetItemUILogic>(TEXT(KeyLearnSkillItemUse));
  m_pProtocolHandler = FindService<IModule>(TEXT(KeyLearnSkillProtocolHandler));
  m_pUIEventPublisher = FindService<IModule>(TEXT(KeyLearnSkillUIEventPublisher));
  m_pPetPack = FindService<IPetPackLogic>(TEXT(KeyLearnSkillPetPack));
  // Subscribing comes after the lookups, so an event that arrives from here on finds the pointers
  // already filled.
  if (IEventPublisher* publisher = PublisherOf(m_pUIEventPublisher))
    publisher->AddListener(static_cast<IPetLearnSkillUIEvent*>(this), 0);
  return 0;
}

// The pets of the session go with it, and so does the pet that was to learn.
int CPetLearnSkillUILogic::OnStop(CKernelEvent*) {
  m_nTargetIndex = -1;
  m_nTargetGuid = 0;
  return 0;
}

void CPetLearnSkillUILogic::OnOpenLearnSkill() {
  if (m_pGameUI == nullptr || m_pSelectedPet == nullptr) return;
  IPet* pet = m_pSelectedPet->GetSelectedPet();
  if (pet == nullptr) return;  // the target stays as it was

  // Cleared before the index check: a selected pet outside the bag then leaves no target, and a
  // later confirmation cannot teach the pet of an earlier opening.
  m_nTargetIndex = -1;
  m_nTargetGuid = 0;
  const int index = pet->GetBagIndex();
  if (!IsPetBagIndex(index)) return;
  m_nTargetIndex = index;
  m_nTargetGuid = pet->GetGUID();
  m_pGameUI->FireUIEvent(kUIEventShowWindow, TEXT(LearnSkillWindowName));
}

IPet* CPetLearnSkillUILogic::TargetPet() const {
  if (m_nTargetIndex == -1 || m_pPetPack == nullptr) return nullptr;
  IPet* pet = m_pPetPack->GetPet(m_nTargetIndex, kPetKindOwn);
  // The index alone is not enough: if the pet at index 2 leaves and another is listed there,
  // GetPet(2) answers the newcomer and only the GUID differs. No pointer is kept, because
  // relisting a pet replaces its module.
  return pet != nullptr && pet->GetGUID() == m_nTargetGuid ? pet : nullptr;
}

void CPetLearnSkillUILogic::OnConfirmLearn() {
  auto* requests = RequestInterface<IPetSkillProtocolHandler>(m_pProtocolHandler);
  if (m_pItemUse == nullptr || requests == nullptr || m_pRemindSystem == nullptr) return;
  ItemCellEvent place{};
  if (!m_pItemUse->GetPendingBookPlace(&place)) return;
  IPet* target = TargetPet();
  if (target == nullptr) return;
  // Needs the null check above: IsRepeatSkillOf answers false for a null pet, which would let the
  // request through.
  if (m_pItemUse->IsRepeatSkillOf(target)) {
    m_pRemindSystem->Remind(kReminderRepeatSkill, 0);
    return;
  }
  requests->RequestLearnSkill(place.container, place.cell, kNoPagePosition, m_nTargetIndex);
}
