// The pet system's module-wide values and its start-up: the host services
// found once, the handles of the sixteen pet resource files, the ready flag,
// the parameter table shared with the summoned pet's AI, the two target
// pickers of that AI and the creation and release of per-pet modules through
// the library's module group.
//
// Rules:
//  - None of the pointers is owned here; all start null and the ready flag 0.
//    InitPetSystemGlobals fills them, each start afresh: a start whose
//    look-ups fail leaves everything null and the flag 0, never the values of
//    an earlier start. ClearPetSystemGlobals, run when the pet-system module
//    ends, puts them back as at load, so that a later host that creates and
//    starts the modules again in the same process finds nothing of the one
//    before. (The stop event leaves them: the pet bag releases its pet
//    modules through them at its own stop, which comes after the pet
//    system's.)
//  - The ready flag is set once every service and every resource file was
//    found. Before that the pickers and CreatePetModuleInstance answer null
//    and ReleasePetModuleInstance false, so no pet module exists before the
//    start-up has finished. A missing service or file is not reported.
//  - ParamTable keeps its values for the life of the process; a key that was
//    never set and has no default reads -1.
//  - Host thread only; no lock.
#pragma once

#include <cstdint>

#include "ActorServices.h"
#include "HostService.h"
#include "ResourceServices.h"

class IPet;  // the per-pet module interface, defined with the pet object

inline constexpr int kPetTableFileCount = 16;

// One pet resource file's handle: the record table that the table loader gave
// for the file, null until loaded. The index of record i is i.
struct PetTableHandle {
  std::int32_t index;
  IResTable* table;
};

struct PetSystemGlobals {
  PetSystemGlobals();

  IKernel* kernel = nullptr;               // the pet-system module's kernel
  IModuleRegistry* moduleGroup = nullptr;  // the root registry's group "Menagerie2"
  IActorMgr* actorMgr = nullptr;
  IModule* requiredService = nullptr;  // the skill engine: must be there, not used
  IActorGroupService* actorGroups = nullptr;
  IRecordLoader* tableLoader = nullptr;  // the record-table service of the start-up
  PetTableHandle tables[kPetTableFileCount];
  std::uint8_t ready = 0;
};

// The module-wide values (read-only outside this file's functions).
const PetSystemGlobals& GetPetSystemGlobals();
bool PetSystemReady();

// The path of pet resource file 0 to 15 (file 15 is stored scrambled), or
// null for any other index. The start-up loads them in the order 15, 0 ... 14.
const char* PetTableFilePath(int index);

// The start-up, run by the pet-system module's start handler with its start
// event as the trigger and its kernel: finds the services, loads the sixteen
// files through the table loader (keeping the handles), and once everything
// was found sets ParamTable key 1 from the hero (when there is one) and the
// ready flag. Nothing happens for a null trigger; anything else first forgets
// what an earlier start found. Always 0.
int InitPetSystemGlobals(const void* trigger, IKernel* kernel);

// The module-wide values as at load: no host pointers, no file handles, the
// ready flag 0. ParamTable is not touched.
void ClearPetSystemGlobals();

// The level-growth record of the pet-system start-up: the record loader found
// under "RecordLoader" in the registry hands its record to the attribute
// engine (LoadAttrGrowthTable). The engine's result: 0, or -1 without a
// registry, loader, table or record.
int LoadPetLevelGrowthRecord(IModuleRegistry* registry);

// ParamTable keys in use (-1 means unset).
enum ParamKey : std::int32_t {
  kParamHeroValue = 1,          // IActor::GetHeroValue of the hero at start-up
  kParamEngagedActorID = 36,    // the hero's last combat target ...
  kParamEngagedTime = 37,       // ... and the tick count then
  kParamHeroAttackSkill = 38,   // the hero's running offensive cast ...
  kParamHeroAttackTime = 39,    // ... and the tick count when it was noted
  kParamHeroSupportSkill = 40,  // the hero's running support cast ...
  kParamHeroSupportTime = 41,   // ... and the tick count when it was noted
};

// 64-bit values by small integer key. The first access makes the defaults.
class ParamTable {
 public:
  // The key's value; -1 for a key without a value.
  static std::int64_t Get(std::int32_t key);
  static void Set(std::int32_t key, std::int64_t value);
};

// The actor the hero engaged within 5,000 ms after its last attack cast (keys
// 36 to 39), for the summoned pet's defensive AI; null when there is none.
IActor* FindRecentTargetActor();

// A member of the group that the hero's running skill cast aims at, for the
// summoned pet's support skills: the hero's selected target when it is a
// member, else the member with the lowest non-zero attribute 104 (or the
// first), else a random member's actor (which may be null). Null without a
// cast, a group or members.
IActor* PickGroupMemberActor();

namespace petsystem_detail {
using PetModuleTest = bool (*)(IModule* found);
using PetActorOf = IActor* (*)(IModule* petModule);
IModule* CreatePetModule(PetModuleTest isPetModule);
bool ReleasePetModule(IModule* petModule, PetActorOf actorOf);
}  // namespace petsystem_detail

// A new per-pet module: the module group creates a child object of the
// per-pet class, the child's pet module is found under the per-pet key, the
// child joins the group and its third and fourth interfaces are registered in
// the group's register lists A and B under the child's module ID. A child
// that holds no pet module is released at once and null is returned. Null
// before the start-up has finished or when the group makes no child.
//
// A template only so that this header needs no definition of IPet: the pet
// bag instantiates it with the real interface, tests with a stand-in.
template <class TPet = IPet>
TPet* CreatePetModuleInstance() {
  IModule* module = petsystem_detail::CreatePetModule(
      [](IModule* found) { return ServiceFromModule<TPet>(found) != nullptr; });
  return ServiceFromModule<TPet>(module);
}

// Removes the pet's actor from the world (when it has one), then releases the
// pet's child object through the module group by the child's name and module
// ID. True when the group accepted the release; false before the start-up has
// finished, for a null pet or a pet without an owner.
template <class TPet>
bool ReleasePetModuleInstance(TPet* pet) {
  return petsystem_detail::ReleasePetModule(
      pet, [](IModule* module) { return ServiceFromModule<TPet>(module)->GetActor(); });
}

// For tests only: the parameter table as at load.
namespace petsystem_testing {
void ResetParamTable();
}  // namespace petsystem_testing
