/*
 * Lets a script run an operation of the summoned pet by name through one Lua function. Small
 * templates wrap IActivedPet methods of a common shape into callables of one signature,
 * hand-written functions cover the calls that need an actor or return a pet, and a static table
 * maps names to them. A call finds its table entry, looks up the pet and actor services in the
 * module registry, then runs the callable, whose return value tells Lua how many results it left
 * on the stack. The services are looked up again in each call and not stored.
 */
#include "PetScriptApi.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "ActorServices.h"
#include "IActivedPet.h"
#include "IPet.h"
#include "LibraryModules.h"
#include "HostScriptArgs.h"

namespace host {
namespace {

using PetCall = std::function<int(lua_State*, IActivedPet*, IActorMgr*)>;

// The callables use their pet argument unchecked, so the caller must rule out null first; the
// actor manager may be null.
struct PetOperation {
  const char* name;
  PetCall call;
};

// Argument `index` (after the operation's name) as a 32-bit integer.
int IntArg(lua_State* L, int index) {
  const lua_Number n = ArgNumber(L, index);
  // The floor test rejects 2.5 and NaN, which is unequal to itself; the bounds reject 2147483648
  // and the infinities. Both must come before the cast, which is undefined for a double outside
  // int.
  if (n != std::floor(n) || n < std::numeric_limits<int>::min() ||
      n > std::numeric_limits<int>::max())
    ArgError(index, "32-bit integer expected");
  return static_cast<int>(n);
}

// An actor by ID: 0 or nil is none; an ID nobody holds is an error.
IActor* ActorArg(lua_State* L, int index, IActorMgr* actors) {
  if (lua_isnoneornil(L, index)) return nullptr;
  const int id = IntArg(L, index);
  if (id == 0) return nullptr;
  // Without an actor manager a nonzero ID ends in the same argument error, while nil and 0 still
  // work.
  IActor* actor = actors != nullptr ? actors->FindActor(id) : nullptr;
  if (actor == nullptr) ArgError(index, "no actor of that ID");
  return actor;
}

int PushActor(lua_State* L, IActor* actor) {
  if (actor == nullptr)
    lua_pushnil(L);
  else
    lua_pushnumber(L, actor->GetID());
  return 1;
}

int PushInt(lua_State* L, int value) {
  lua_pushnumber(L, value);
  return 1;
}

template <int (IActivedPet::*Op)()>
PetCall NoArgs() {
  return [](lua_State* L, IActivedPet* pet, IActorMgr*) { return PushInt(L, (pet->*Op)()); };
}

template <void (IActivedPet::*Op)()>
PetCall NoResult() {
  return [](lua_State*, IActivedPet* pet, IActorMgr*) {
    (pet->*Op)();
    // No results: the script gets nothing back, not even nil.
    return 0;
  };
}

template <int (IActivedPet::*Op)(int)>
PetCall OneInt() {
  return [](lua_State* L, IActivedPet* pet, IActorMgr*) {
    // Index 2 is the first argument of the operation, since index 1 holds its name.
    return PushInt(L, (pet->*Op)(IntArg(L, 2)));
  };
}

template <int (IActivedPet::*Op)(int, int)>
PetCall TwoInts() {
  return [](lua_State* L, IActivedPet* pet, IActorMgr*) {
    return PushInt(L, (pet->*Op)(IntArg(L, 2), IntArg(L, 3)));
  };
}

template <IActor* (IActivedPet::*Op)()>
PetCall ActorResult() {
  return [](lua_State* L, IActivedPet* pet, IActorMgr*) { return PushActor(L, (pet->*Op)()); };
}

// A script gets the pet's bag index instead of a pointer, and nil when there is no main pet.
int MainPet(lua_State* L, IActivedPet* pet, IActorMgr*) {
  IPet* main = pet->GetMainPet();
  if (main == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  return PushInt(L, main->GetBagIndex());
}

int ValidTarget(lua_State* L, IActivedPet* pet, IActorMgr* actors) {
  return PushInt(L, pet->IsValidTarget(ActorArg(L, 2, actors)));
}

int Cast(lua_State* L, IActivedPet* pet, IActorMgr* actors) {
  // The target is optional: CastSkill with just 7 passes 7 and a null actor.
  return PushInt(L, pet->CastSkill(IntArg(L, 2), ActorArg(L, 3, actors)));
}

int Attack(lua_State* L, IActivedPet* pet, IActorMgr* actors) {
  pet->AttackTarget(ActorArg(L, 2, actors));
  return 0;
}

const PetOperation kPetOperations[] = {
    {"GetMainPet", &MainPet},
    {"ShowPetActor", NoResult<&IActivedPet::ShowPetActor>()},
    {"HidePetActor", NoResult<&IActivedPet::HidePetActor>()},
    {"AlwaysTrue", NoArgs<&IActivedPet::AlwaysTrue>()},
    {"CommandAttack", NoArgs<&IActivedPet::CommandAttack>()},
    {"CommandFollow", NoArgs<&IActivedPet::CommandFollow>()},
    {"CommandStay", NoArgs<&IActivedPet::CommandStay>()},
    {"SetAIModeActive", NoArgs<&IActivedPet::SetAIModeActive>()},
    {"SetAIModeDefensive", NoArgs<&IActivedPet::SetAIModeDefensive>()},
    {"SetAIModePassive", NoArgs<&IActivedPet::SetAIModePassive>()},
    {"SetSkillSetting", TwoInts<&IActivedPet::SetSkillSetting>()},
    {"ToggleAutoSkill", OneInt<&IActivedPet::ToggleAutoSkill>()},
    {"GetAutoSkillFlag", OneInt<&IActivedPet::GetAutoSkillFlag>()},
    {"CommandUseSkill", OneInt<&IActivedPet::CommandUseSkill>()},
    {"GetSkillSetting", OneInt<&IActivedPet::GetSkillSetting>()},
    {"CastPetSkillNoTarget", NoArgs<&IActivedPet::CastPetSkillNoTarget>()},
    {"StopAction", NoResult<&IActivedPet::StopAction>()},
    {"NeedReturnToOwner", NoArgs<&IActivedPet::NeedReturnToOwner>()},
    {"IsNearOwner", NoArgs<&IActivedPet::IsNearOwner>()},
    {"CheckReturnToOwner", NoArgs<&IActivedPet::CheckReturnToOwner>()},
    {"MoveToOwner", NoArgs<&IActivedPet::MoveToOwner>()},
    {"IsFarFromOwner", NoArgs<&IActivedPet::IsFarFromOwner>()},
    {"PlaceAt", TwoInts<&IActivedPet::PlaceAt>()},
    {"TeleportToOwner", NoArgs<&IActivedPet::TeleportToOwner>()},
    {"CheckTeleportToOwner", NoArgs<&IActivedPet::CheckTeleportToOwner>()},
    {"GetDistanceToOwner", NoArgs<&IActivedPet::GetDistanceToOwner>()},
    {"IsValidTarget", &ValidTarget},
    {"CastSkill", &Cast},
    {"AttackSelectedTarget", NoArgs<&IActivedPet::AttackSelectedTarget>()},
    {"AttackTarget", &Attack},
    {"FindNearbyEnemy", ActorResult<&IActivedPet::FindNearbyEnemy>()},
    {"GetAssistTarget", ActorResult<&IActivedPet::GetAssistTarget>()},
    {"AlwaysZero", NoArgs<&IActivedPet::AlwaysZero>()},
    {"GetAIMode", NoArgs<&IActivedPet::GetAIMode>()},
    {"SetAIMode", OneInt<&IActivedPet::SetAIMode>()},
    {"ResetAI", NoArgs<&IActivedPet::ResetAI>()},
};

}  // namespace

void AddPetCalls(CModuleHost& host) {
  CLuaRuntime& lua = host.Lua();
  // The function keeps a bare pointer, so the host must outlive every use of it from Lua.
  CModuleHost* owner = &host;
  lua.PushFunction(HostCallName("pet"), [owner](lua_State* L) {
    const char* name = ArgLString(L, 1);
    const PetOperation* operation = nullptr;
    // The scan runs to the end, so if two entries shared a name the later one would win.
    for (const PetOperation& entry : kPetOperations)
      if (std::strcmp(entry.name, name) == 0) operation = &entry;
    if (operation == nullptr) ArgError(1, "no such operation of the summoned pet");
    auto* pet = ServiceFromModule<IActivedPet>(owner->Registry().FindModule(kActivedPetKey));
    // Thrown instead of ArgError, as no argument is at fault. A missing actor manager is let
    // through, since ActorArg copes with null.
    if (pet == nullptr) throw std::runtime_error("the library has no summoned-pet module");
    auto* actors = ServiceFromModule<IActorMgr>(owner->Registry().FindModule(kServiceKeyActorMgr));
    return operation->call(L, pet, actors);
  });
  /* host function */
  lua_setfield(lua.State(), -2, "pet"); /* host */
}

}  // namespace host
