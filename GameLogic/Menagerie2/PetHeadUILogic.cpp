/*
 * On the start event the module looks up its services and registers one static draw callback with
 * the game UI; on stop it withdraws it by module id. A paint enters through that callback, passes
 * through the singleton pointer to DrawHead, and there the summoned pet's kind row supplies the
 * item type whose image is drawn. Until start has run the service pointers are null and DrawHead
 * declines every control.
 */
#include "PetHeadUILogic.h"

#include <cstdint>

#include "DeviceDisplay.h"
#include "Exports.h"
#include "GameUI.h"
#include "IActivedPet.h"
#include "IPet.h"
#include "ItemServices.h"
#include "PetResourceTables.h"
#include "ScreenCoords.h"
#include "SystemEvents.h"

namespace {

constexpr std::int32_t kPortraitControlCode = 6;
constexpr int kItemIconImage = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CPetHeadUILogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
END_MESSAGE_MAP(CPetHeadUILogic)

MENAGERIE2_FACTORY(CreatePetHeadUILogic) {
  return CreateModuleObject<CPetHeadUILogic>(kernel, owner, name);
}

CPetHeadUILogic::CPetHeadUILogic() : CSingleton<CPetHeadUILogic>(this) {}

CPetHeadUILogic::~CPetHeadUILogic() = default;

int CPetHeadUILogic::OnStart(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;
  m_pGameUI = FindService<IGameUI>(kServiceKeyGameUI);
  m_pDisplay = FindService<IDisplay>(kServiceKeyDisplay);
  m_pItemLogic = FindService<IItemLogic>(kServiceKeyItemLogic);
  m_pActivedPet = FindService<IActivedPet>(menagerie2::kKeyActivedPet);
  // The zero after the module id is what the item-event publisher names kEveryControl, so DrawHead
  // has to pick out its own control by code.
  if (m_pGameUI != nullptr)
    m_pGameUI->RegisterUICallback(kUICallbackControlDraw, &CPetHeadUILogic::DrawCallback, GetID(),
                                  0, 0, 0, 0);
  return 0;
}

int CPetHeadUILogic::OnStop(CKernelEvent*) {
  if (m_pGameUI != nullptr) m_pGameUI->UnregisterModule(GetID());
  return 0;
}

int CPetHeadUILogic::DrawHead(const void* record, IUIControl* control) {
  const std::int32_t* info = CallbackRecord<std::int32_t>(record);
  if (info == nullptr || control == nullptr || info[0] != kPortraitControlCode) return 0;
  if (m_pActivedPet == nullptr) return 0;
  IPet* pet = m_pActivedPet->GetMainPet();
  UIRect rect{};
  control->GetRect(&rect);
  const auto* kind = pet != nullptr ? static_cast<const PetKindRow*>(pet->GetKindRow()) : nullptr;
  if (kind != nullptr && m_pItemLogic != nullptr) {
    // The offset puts the icon's bottom on the control's: with y 100, height 60 and an icon 40
    // high, it is drawn at 120. A taller icon starts above the control's top. The sum is 64-bit,
    // so it cannot overflow before ScreenCoord takes it.
    if (IImage* icon = m_pItemLogic->GetItemImage(kItemIconImage, kind->itemTypeId, 0))
      icon->Draw(rect.x, ScreenCoord(std::int64_t{rect.y} + rect.h - icon->GetHeight()), 0);
  }
  return 1;
}

int CPetHeadUILogic::DrawCallback(const void* record, IUIControl* control) {
  return m_pSingleton != nullptr ? m_pSingleton->DrawHead(record, control) : 0;
}
