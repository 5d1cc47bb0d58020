// The host's skill services: automatic casting of the summoned pet's skills
// and the skill engine.
//
// Rules (besides those of HostService.h):
//  - The skill logic is found under kServiceKeySkillLogic, the skill engine
//    under kServiceKeySkillEngine; the skill engine's IModule is its second
//    base (ServiceFromModule). The library only tests the skill engine for
//    presence.
//  - The auto-skill set belongs to the skill logic and lives as long as it.
//  - Skill ids of 0 or less are ignored (answer 0).
#pragma once

#include "HostService.h"

inline constexpr char kServiceKeySkillLogic[] = "SkillLogic";
inline constexpr char kServiceKeySkillEngine[] = "SkillEngine";

// The summoned pet's skills in the host's automatic casting.
class IPetAutoSkillSet {
 public:
  // Switches automatic casting of the skill on (1) or off (0).
  virtual int SetAutoSkill(int skillId, int on) = 0;
  // Makes the skill the pet's basic attack; the library passes 1.
  virtual int SetBasicSkill(int skillId, int flag) = 0;

 protected:
  ~IPetAutoSkillSet() = default;
};

class ISkillLogic {
 public:
  virtual IPetAutoSkillSet* GetPetAutoSkillSet() = 0;

 protected:
  ~ISkillLogic() = default;
};

// Found and tested for presence only; it has no operation the library calls.
class ISkillEngine {
 protected:
  ~ISkillEngine() = default;
};
