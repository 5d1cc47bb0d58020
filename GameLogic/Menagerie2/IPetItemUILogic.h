// The item-use module's interface: what the other pet windows read of the
// item waiting to be used on a pet.
//
// Rules:
//  - Found under "Menagerie2.PetItemUILogic". Everything runs on the host's
//    thread.
//  - Operations come in their virtual-table slot order.
#pragma once

#include <cstdint>

#include "Module.h"

class IPetItemUILogic : public IModule {
 public:
  // Copies where the pending item lies: {container, cell, control, index}
  // (the layout of ItemCellEvent). A book dropped on the skill-book grid is
  // the pending item; the learn-skill window sends its first two values.
  virtual void GetPendingItemPlace(std::int32_t out[4]) = 0;
  // The selected pet's basic attack skill id (its kind row); 0 without it.
  virtual std::int32_t GetSelectedPetType() = 0;
  // The skill type of the pending skill book.
  virtual std::int32_t GetPendingSkillType() = 0;
  // Whether the selected pet already has the pending book's skill.
  virtual bool IsRepeatSkill() = 0;

  virtual ~IPetItemUILogic() = default;
};
