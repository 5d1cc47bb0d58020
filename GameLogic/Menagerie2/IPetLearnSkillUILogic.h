// The learn-skill window's module interface: the window in which the player
// teaches the selected pet the skill of the book dropped on the pet window's
// skill-book grid.
//
// Rules:
//  - Found under "Menagerie2.PetLearnSkillUILogic". Everything runs on the
//    host's thread.
//  - The window is driven only by its two UI commands (open 1001, confirm
//    1002), which the UI-event publisher delivers as IPetLearnSkillUIEvent;
//    the interface adds no operation.
#pragma once

#include "Module.h"

class IPetLearnSkillUILogic : public IModule {
 public:
  virtual ~IPetLearnSkillUILogic() = default;
};
