// The learn-skill window: opening it (UI command 1001) fixes the selected pet
// as the pet that is to learn; confirming (1002) asks the server to teach it
// the skill of the book that the item-use module holds as its pending item
// (the book dropped on the pet window's skill-book grid).
//
// Rules:
//  - The target is fixed at opening, by bag index and pet id, and kept: a
//    second confirmation sends the request again. Once that pet has left
//    its bag index, confirming sends nothing.
//  - Only a pending skill book still in its bag cell is sent; with nothing
//    pending, or another kind of item, confirming sends nothing.
//  - A book whose skill the target already has is refused with reminder
//    21515; the check reads the target, whichever pet is selected.
//  - Services and modules are found in the start handler; a handler whose
//    partner is missing does nothing. The stop event ends the target; the
//    subscription and the pointers stay until the module ends.
#pragma once

#include <cstdint>

#include "IPetLearnSkillUILogic.h"
#include "PetUIEvents.h"
#include "kernel.h"

class IGameUI;
class IPet;
class IPetItemUILogic;
class IPetPackLogic;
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

  // The message-map handlers; both answer 0.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);

  // For inspection: the bag index of the pet that is to learn, -1 for none.
  int TargetIndex() const { return m_nTargetIndex; }

 private:
  // The pet at the target index while it is the pet the window was opened
  // for; null once that pet has left the index.
  IPet* TargetPet() const;

  IGameUI* m_pGameUI = nullptr;
  IRemindSystem* m_pRemindSystem = nullptr;
  int m_nTargetIndex = -1;
  ISelectedPet* m_pSelectedPet = nullptr;
  IPetItemUILogic* m_pItemUse = nullptr;
  IModule* m_pProtocolHandler = nullptr;  // through its IPetSkillProtocolHandler
  IModule* m_pUIEventPublisher = nullptr;
  IPetPackLogic* m_pPetPack = nullptr;
  std::uint64_t m_nTargetGuid = 0;  // the id of the pet at the target index
};
