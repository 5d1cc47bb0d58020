// The learn-skill window: opening it (UI command 1001) fixes the selected pet
// as the pet that is to learn; confirming (1002) asks the server to teach it
// the skill of the book that the item-use module holds as its pending item
// (the book dropped on the pet window's skill-book grid).
//
// Rules:
//  - The target is fixed at opening and kept: a second confirmation sends
//    the request again, and the pending place is sent whatever it holds.
//  - A book whose skill the pet already has is refused with reminder 21515.
//  - Services and modules are found in the start handler; a handler whose
//    partner is missing does nothing. There is no stop handler: the
//    subscription and the pointers stay until the module ends.
#pragma once

#include "IPetLearnSkillUILogic.h"
#include "PetUIEvents.h"
#include "kernel.h"

class IGameUI;
class IPetItemUILogic;
class IRemindSystem;
class ISelectedPet;

class CPetLearnSkillUILogic : public TModuleHelper<IPetLearnSkillUILogic>,
                              public IEventListener,
                              public TEventHelper<IPetLearnSkillUIEvent, 1>,
                              public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetLearnSkillUILogic)

 public:
  CPetLearnSkillUILogic() = default;
  ~CPetLearnSkillUILogic() override;

  // IPetLearnSkillUIEvent
  void OnConfirmLearn() override;
  void OnOpenLearnSkill() override;

  // The message-map handler; answers 0.
  int OnStart(CKernelEvent* event);

  // For inspection: the bag index of the pet that is to learn, -1 for none.
  int TargetIndex() const { return m_nTargetIndex; }

 private:
  IGameUI* m_pGameUI = nullptr;
  IRemindSystem* m_pRemindSystem = nullptr;
  int m_nTargetIndex = -1;
  ISelectedPet* m_pSelectedPet = nullptr;
  IPetItemUILogic* m_pItemUse = nullptr;
  IModule* m_pProtocolHandler = nullptr;  // through its IPetSkillProtocolHandler
  IModule* m_pUIEventPublisher = nullptr;
};
