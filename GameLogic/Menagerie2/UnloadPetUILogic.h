// The release window: confirming it (UI command 1000) takes the selected pet
// out of the pet bag into the first free cell of the player's bag. The window
// only finds the cell and hands the move to the pet bar, whose request to the
// server carries it out.
//
// Rules:
//  - No selected pet, or one without a bag index: the command is ignored
//    without a message. A full bag (or no bag at all): reminder 21527.
//  - Services and modules are found in the start handler; without the pet
//    bar nothing happens after the checks. There is no stop handler: the
//    subscription and the pointers stay until the module ends.
#pragma once

#include "IUnloadPetUILogic.h"
#include "PetUIEvents.h"
#include "kernel.h"

class IItemLogic;
class IPetBarUILogic;
class IRemindSystem;
class ISelectedPet;

class CUnloadPetUILogic : public TModuleHelper<IUnloadPetUILogic>,
                          public IEventListener,
                          public TEventHelper<IPetUnloadUIEvent, 1>,
                          public CSingleton<CUnloadPetUILogic>,
                          public CUtility,
                          public CLogHelper {
  DECLARE_MESSAGE_MAP(CUnloadPetUILogic)

 public:
  CUnloadPetUILogic() : CSingleton<CUnloadPetUILogic>(this) {}
  ~CUnloadPetUILogic() override;

  // IPetUnloadUIEvent
  void OnConfirmUnload() override;

  // The lowest empty cell of the player's bag (container 1, row 0); -1 when
  // every cell is taken or the item service or the bag is missing.
  int FindFreeBagCell();

  // The message-map handler; answers 0.
  int OnStart(CKernelEvent* event);

 private:
  IRemindSystem* m_pRemindSystem = nullptr;
  IItemLogic* m_pItemLogic = nullptr;
  ISelectedPet* m_pSelectedPet = nullptr;
  IPetBarUILogic* m_pPetBar = nullptr;
  IModule* m_pUIEventPublisher = nullptr;
};
