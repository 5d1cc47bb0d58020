// The skill tab's module interface: the grid cell the player chose in each
// section of the pet window's skill tab.
//
// Rules:
//  - Found under "Menagerie2.PetSkillTabUILogic". Host thread only.
//  - Operations come in their virtual-table slot order.
#pragma once

#include "Module.h"

class IPetSkillTabUILogic : public IModule {
 public:
  // which 1: section 1201's chosen cell + 1; 2: section 1203's; 3: section
  // 1202's (0 = no choice, 1 to 6 the cell counted from 1); 4: 2 when the
  // chosen section-1202 cell holds a skill, else 1; any other value: 0.
  virtual int GetSelectedGrid(int which) = 0;

  virtual ~IPetSkillTabUILogic() = default;
};
