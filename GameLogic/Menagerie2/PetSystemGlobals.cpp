#include "PetSystemGlobals.h"

#include <deque>
#include <map>

#include "Exports.h"
#include "ModuleWide.h"
#include "PetAttrEngine.h"
#include "Platform.h"

namespace {

// Files 0 to 14 in plain; file 15 is stored scrambled (PetTableFilePath).
constexpr const char* kPlainPetTableFiles[kPetTableFileCount - 1] = {
    "ResBin\\vex\\kx3_pet.bin",
    "ResBin\\vex\\kx3_pet_class.bin",
    "ResBin\\vex\\kx3_pet_fruit_times.bin",
    "ResBin\\vex\\kx3_pet_gift_title.bin",
    "ResBin\\vex\\kx3_pet_growth_rate.bin",
    "ResBin\\vex\\kx3_pet_init_skill.bin",
    "ResBin\\vex\\kx3_pet_prof.bin",
    "ResBin\\vex\\kx3_pet_skill_grid_decap.bin",
    "ResBin\\vex\\kx3_pet_skill_grid_reset.bin",
    "ResBin\\vex\\kx3_pet_skill_title.bin",
    "ResBin\\vex\\kx3_pet_star.bin",
    "ResBin\\vex\\kx3_pet_strengthen_times.bin",
    "ResBin\\vex\\kx3_pet_strengthen_times_title.bin",
    "ResBin\\vex\\kx3_pet_upgrade_learn_skill.bin",
    "ResBin\\vex\\kx3_petdesc.bin",
};
constexpr int kScrambledPetTableFile = 15;

// An engagement counts for this long after the hero's attack cast.
constexpr std::uint32_t kEngagementWindowMs = 5000;
// The skill-cast state of an actor, and the live value of a group member
// that the support pick compares.
constexpr int kActorStateSkillCast = 24;
constexpr int kMemberAttrCompared = 104;

PetSystemGlobals& Globals() {
  static PetSystemGlobals globals;
  return globals;
}

// ParamTable: a stack of maps, of which only the newest is ever used. An
// access that finds the stack empty first pushes a copy of the defaults.
using ParamMap = std::map<std::int32_t, std::int64_t>;

const ParamMap& DefaultParams() {
  static const ParamMap defaults = [] {
    ParamMap map;
    for (std::int32_t key = 0; key <= 45; ++key) {
      if (key != 22 && key != 29) map[key] = -1;
    }
    for (std::int32_t key : {0, 1, 4, 26}) map[key] = 0;
    map[10] = 60;
    map[11] = 5000;
    map[12] = 150;
    map[13] = 100;
    map[14] = 200;
    map[15] = 150;
    map[16] = 200;
    for (std::int32_t key : {17, 18, 19, 20}) map[key] = 300;
    map[23] = 1;
    return map;
  }();
  return defaults;
}

std::deque<ParamMap>& ParamStack() {
  static std::deque<ParamMap> stack;
  return stack;
}

ParamMap& NewestParams() {
  std::deque<ParamMap>& stack = ParamStack();
  if (stack.empty()) stack.push_back(DefaultParams());
  return stack.back();
}

void LoadPetTableFiles(PetSystemGlobals& globals) {
  auto load = [&globals](int index) {
    globals.tables[index].table = globals.tableLoader->GetTable(PetTableFilePath(index));
  };
  load(kScrambledPetTableFile);
  for (int index = 0; index < kScrambledPetTableFile; ++index) load(index);
}

bool EverythingFound(const PetSystemGlobals& globals) {
  if (globals.kernel == nullptr || globals.moduleGroup == nullptr || globals.actorMgr == nullptr ||
      globals.requiredService == nullptr || globals.actorGroups == nullptr ||
      globals.tableLoader == nullptr)
    return false;
  for (const PetTableHandle& handle : globals.tables) {
    if (handle.table == nullptr) return false;
  }
  return true;
}

// The group ID that the hero's running skill cast aims at; 0 when none.
int HeroCastGroupId(IActor* hero) {
  IActorStateMachine* machine = hero->GetStateMachine();
  if (machine == nullptr) return 0;
  IActorState* cast = machine->GetState(kActorStateSkillCast);
  if (cast == nullptr) return 0;
  int groupId = 0;
  cast->GetParam(kStateParamGroupId, &groupId, 0, 0, 0);
  return groupId;
}

}  // namespace

PetSystemGlobals::PetSystemGlobals() {
  for (int index = 0; index < kPetTableFileCount; ++index) tables[index] = {index, nullptr};
}

const PetSystemGlobals& GetPetSystemGlobals() { return Globals(); }

bool PetSystemReady() { return Globals().ready != 0; }

void ClearPetSystemGlobals() { Globals() = PetSystemGlobals(); }

const char* PetTableFilePath(int index) {
  if (index < 0 || index >= kPetTableFileCount) return nullptr;
  if (index == kScrambledPetTableFile) return TEXT(PetFileSkillRecords);
  return kPlainPetTableFiles[index];
}

int InitPetSystemGlobals(const void* trigger, IKernel* kernel) {
  if (trigger == nullptr) return 0;
  ClearPetSystemGlobals();
  PetSystemGlobals& globals = Globals();
  globals.kernel = kernel;
  if (kernel == nullptr) return 0;

  if (IModuleRegistry* root = kernel->GetModuleRegistry()) {
    globals.moduleGroup = root->FindGroup(menagerie2::kModuleGroup);
    globals.actorMgr = FindServiceIn<IActorMgr>(root, kServiceKeyActorMgr);
    globals.requiredService = root->FindModule(TEXT(KeyPetRequiredService));
    globals.actorGroups = FindServiceIn<IActorGroupService>(root, TEXT(KeyPetActorGroups));
    globals.tableLoader = FindServiceIn<IRecordLoader>(root, TEXT(KeyPetTableLoader));
    if (globals.tableLoader != nullptr) LoadPetTableFiles(globals);
  }
  if (!EverythingFound(globals)) return 0;

  if (IActor* hero = globals.actorMgr->GetHero()) {
    ParamTable::Set(kParamHeroValue, static_cast<std::int64_t>(hero->GetHeroValue()));
  }
  globals.ready = 1;
  return 0;
}

int LoadPetLevelGrowthRecord(IModuleRegistry* registry) {
  return LoadAttrGrowthTable(FindServiceIn<IRecordLoader>(registry, kServiceKeyRecordLoader));
}

std::int64_t ParamTable::Get(std::int32_t key) {
  const ParamMap& params = NewestParams();
  const auto found = params.find(key);
  return found != params.end() ? found->second : -1;
}

void ParamTable::Set(std::int32_t key, std::int64_t value) { NewestParams()[key] = value; }

IActor* FindRecentTargetActor() {
  const PetSystemGlobals& globals = Globals();
  if (globals.ready == 0) return nullptr;
  const std::int64_t attackSkill = ParamTable::Get(kParamHeroAttackSkill);
  const std::int64_t attackTime = ParamTable::Get(kParamHeroAttackTime);
  const std::int64_t engagedActor = ParamTable::Get(kParamEngagedActorID);
  const std::int64_t engagedTime = ParamTable::Get(kParamEngagedTime);
  auto isSet = [](std::int64_t value) { return value != -1 && value != 0; };
  if (!isSet(engagedActor) || !isSet(attackSkill)) return nullptr;
  // Tick counts wrap: an engagement before the attack gives a huge difference.
  const std::uint32_t sinceAttack =
      static_cast<std::uint32_t>(engagedTime) - static_cast<std::uint32_t>(attackTime);
  if (sinceAttack > kEngagementWindowMs) return nullptr;
  if (globals.actorMgr == nullptr) return nullptr;
  return globals.actorMgr->FindActor(static_cast<std::int32_t>(engagedActor));
}

IActor* PickGroupMemberActor() {
  const PetSystemGlobals& globals = Globals();
  if (globals.ready == 0 || globals.actorMgr == nullptr) return nullptr;
  IActor* hero = globals.actorMgr->GetHero();
  if (hero == nullptr || globals.actorGroups == nullptr) return nullptr;
  const int groupId = HeroCastGroupId(hero);
  if (groupId <= 0) return nullptr;
  IActorGroup* group = globals.actorGroups->GetGroup(groupId);
  if (group == nullptr) return nullptr;
  const int members = group->GetMemberCount();
  if (members <= 0) return nullptr;

  const int selected = globals.actorMgr->GetSelectedTargetID();
  IActor* chosen = nullptr;
  int chosenValue = 0;
  for (int i = 0; i < members; ++i) {
    IActor* actor = globals.actorMgr->FindActor(group->GetMemberID(i));
    if (actor == nullptr) continue;
    const int value = actor->GetAttribute(kMemberAttrCompared, 0);
    if (chosen == nullptr || chosenValue == 0 || value < chosenValue) {
      chosen = actor;
      chosenValue = value;
    }
    if (selected >= 0 && actor->GetID() == selected) {
      chosen = actor;
      break;
    }
  }
  if (chosen != nullptr) return chosen;
  return globals.actorMgr->FindActor(group->GetMemberID(PlatformRand() % members));
}

namespace petsystem_detail {

IModule* CreatePetModule(PetModuleTest isPetModule) {
  const PetSystemGlobals& globals = Globals();
  if (globals.ready == 0) return nullptr;
  IModuleRegistry* group = globals.moduleGroup;
  IModuleRegistry* child = group->CreateGroup(TEXT(PetInstanceClass));
  if (child == nullptr) return nullptr;
  IModule* childModule = ModulePartOf(child);
  if (childModule == nullptr) return nullptr;  // not a child object: nothing to attach

  IModule* pet = child->FindModule(TEXT(PetInstanceModuleKey));
  if (pet == nullptr || !isPetModule(pet)) {
    // A child without a pet module would stay in the group for good: let it go.
    group->ReleaseModule(childModule->GetName(), childModule->GetID());
    return nullptr;
  }

  child->Attach(group);
  const int childId = childModule->GetID();
  if (IRegisterList* listA = group->GetRegisterListA(1))
    listA->Register(childId, GroupChildInterfaceA(child));
  if (IRegisterList* listB = group->GetRegisterListB(1))
    listB->Register(childId, GroupChildInterfaceB(child));
  return pet;
}

bool ReleasePetModule(IModule* petModule, PetActorOf actorOf) {
  const PetSystemGlobals& globals = Globals();
  if (globals.ready == 0 || petModule == nullptr) return false;
  IModuleRegistry* child = petModule->GetOwner();
  if (child == nullptr) return false;
  // The actor goes first, while the pet module can still name it.
  if (IActor* actor = actorOf(petModule)) globals.actorMgr->RemoveActor(actor->GetID(), 1);
  IModule* childModule = ModulePartOf(child);
  if (childModule == nullptr) return false;
  return globals.moduleGroup->ReleaseModule(childModule->GetName(), childModule->GetID()) != -1;
}

}  // namespace petsystem_detail

namespace petsystem_testing {

void ResetParamTable() { ParamStack().clear(); }

}  // namespace petsystem_testing
