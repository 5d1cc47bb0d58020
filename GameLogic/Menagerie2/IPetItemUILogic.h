// The item use on pets: what the learn-skill window and the UI scripts read
// of the item waiting to be used and of the skill book on the skill-book
// grid.
//
// Rules:
//  - Found under "Menagerie2.PetItemUILogic". Host thread only.
//  - "The pending item" is the item last used from the bag (a pet item for
//    the pet bar, a wash-point item, an item for the summoned pet) or the
//    skill book last dropped onto the skill-book grid while no other item
//    was pending; it ends with the next use from the bag, any pet-option
//    result and the stop event.
//  - Operations come in their virtual-table slot order.
#pragma once

#include "Module.h"
#include "UIRecords.h"

class IPet;

class IPetItemUILogic : public IModule {
 public:
  // Copies the pending item's place {container, cell, control, index}; all
  // zero when nothing is pending. A null out is ignored.
  virtual void GetPendingItemPlace(ItemCellEvent* out) = 0;
  // The basic attack skill of the selected pet's kind row; 0 without the
  // selected pet or its kind row.
  virtual int GetSelectedPetType() = 0;
  // The skill type (0 to 2) of the skill the pending book teaches; 0 without
  // a pending book or its skill row.
  virtual int GetPendingSkillType() = 0;
  // True when the selected pet already has the pending book's skill (skill
  // id 0 without a pending book) as its band skill or in a counted grid.
  virtual bool IsRepeatSkill() = 0;
  // Copies the place of the pending skill book while its bag cell still
  // holds that book, and answers true; otherwise copies nothing and answers
  // false (another kind of item pending, or none).
  virtual bool GetPendingBookPlace(ItemCellEvent* out) = 0;
  // IsRepeatSkill for the given pet; false for a null pet.
  virtual bool IsRepeatSkillOf(IPet* pet) = 0;

  virtual ~IPetItemUILogic() = default;
};
