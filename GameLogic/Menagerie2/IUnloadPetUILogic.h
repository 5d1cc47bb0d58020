// The release window's module interface: the window in which the player
// takes the selected pet out of the pet bag into the player's bag.
//
// Rules:
//  - Found under "Menagerie2.UnloadPetUILogic". Everything runs on the
//    host's thread.
//  - The window is driven only by its UI command (confirm 1000), which the
//    UI-event publisher delivers as IPetUnloadUIEvent; the interface adds no
//    operation.
#pragma once

#include "Module.h"

class IUnloadPetUILogic : public IModule {
 public:
  virtual ~IUnloadPetUILogic() = default;
};
