/*
 * Gives Lua scripts the calls that inspect and change the host's world. AddWorldCalls walks
 * kWorldCalls and puts one function per entry into the host table; they share one CWorldCalls, and
 * each forwards to its member function. A member reads its arguments from the Lua stack, through
 * CTableReader where they come as a table of named fields, then works on a service of CHostWorld
 * and returns the number of results it pushed. Wrong arguments are thrown as
 * std::invalid_argument. Scripts refer to actors, containers and tables by number or name, and
 * these are looked up again on each call.
 */
#include "WorldScriptApi.h"

#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LuaFields.h"
#include "RowLayout.h"
#include "HostScriptArgs.h"
#include "ScriptFields.h"

namespace host::world {
namespace {

// Held as 64-bit values so that arguments are compared before they are narrowed.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

[[noreturn]] void Fail(const std::string& message) { throw std::invalid_argument(message); }

// The check happens in 64 bits, so 4294967296 is refused for a 32-bit argument instead of turning
// into 0 in a later cast.
std::int64_t ArgInt64(lua_State* L, int index, const char* what, std::int64_t low,
                      std::int64_t high) {
  const std::int64_t value = IntegerAt(L, index, what);
  if (value < low || value > high)
    Fail(std::string(what) + ": " + std::to_string(value) + " out of range, " +
         RangeText(low, high));
  return value;
}

// The cast loses nothing as long as low and high stay within the range of int, which a caller
// passing its own bounds must see to.
int ArgInt(lua_State* L, int index, const char* what, std::int64_t low = kInt32Min,
           std::int64_t high = kInt32Max) {
  return static_cast<int>(ArgInt64(L, index, what, low, high));
}

// The parameter keys a state carries (host.state's params).
bool IsStateParamKey(int key) {
  // CheckStateParamKeys spells out these keys in its message, so a change here needs one there.
  return key == kStateParamSkillId || key == kStateParamTargetActorId ||
         key == kStateParamPosition || key == kStateParamGroupId;
}

// The four values {a, b, c, d} of host.state: nothing but the keys 1 to 4.
void ReadStateValues(lua_State* L, int index, int values[4]) {
  ArgTable(L, index);
  lua_pushnil(L);                   /* key */
  while (lua_next(L, index) != 0) { /* key value */
    // A key that is no number becomes 0 and so falls into the refusal below, as does 1.5.
    const lua_Number key = lua_type(L, -2) == LUA_TNUMBER ? lua_tonumber(L, -2) : 0;
    if (!(key == 1 || key == 2 || key == 3 || key == 4))
      Fail("state values: four values {a, b, c, d} expected");
    // Keys that are left out keep what the caller put in the array: over zeros, {[2] = 5} gives 0,
    // 5, 0, 0.
    values[static_cast<int>(key) - 1] = ArgInt(L, -1, "state value");
    lua_pop(L, 1); /* key */
  }
}

// The parameters {[key] = value or {a, b}} of host.state: only the keys a
// state carries, checked before the state is entered.
void CheckStateParamKeys(lua_State* L, int index) {
  ArgTable(L, index);
  lua_pushnil(L);                   /* key */
  while (lua_next(L, index) != 0) { /* key value */
    // ArgInt reads the key without converting it in place, so lua_next can go on from it.
    const int key = ArgInt(L, -2, "state parameter key");
    if (!IsStateParamKey(key))
      Fail("state parameter key " + std::to_string(key) +
           ": not one of 1 (skill), 6 (target), 9 (position) and 10 (group)");
    lua_pop(L, 1); /* key */
  }
}

void PushTemplate(lua_State* L, const TemplateDef& def) {
  lua_createtable(L, 0, 4); /* template */
  lua_pushstring(L, def.name.c_str());
  lua_setfield(L, -2, "name");
  lua_pushinteger(L, def.frameCount);
  lua_setfield(L, -2, "frames");
  // frame_ms has two shapes: one number when all frames share a duration, or a list with one
  // number per duration. A script must be ready for both.
  if (def.frameDurations.empty()) {
    lua_pushinteger(L, def.frameMs); /* template ms */
  } else {
    lua_createtable(L, static_cast<int>(def.frameDurations.size()), 0); /* template list */
    for (std::size_t i = 0; i < def.frameDurations.size(); ++i) {
      lua_pushinteger(L, def.frameDurations[i]);
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
  }
  lua_setfield(L, -2, "frame_ms"); /* template */
  lua_pushinteger(L, static_cast<lua_Integer>(def.texture));
  lua_setfield(L, -2, "texture");
}

// Holds the world and the recorder by reference, so both must outlive the Lua functions made from
// it.
class CWorldCalls {
 public:
  CWorldCalls(CHostWorld& world, CHostRecorder& recorder) : m_world(world), m_recorder(recorder) {}

  // Without an argument this only reports the hero, or nil when there is none. With a table it
  // makes the hero or changes the present one, and then reports the result.
  int Hero(lua_State* L) {
    CActorMgr& actors = m_world.Actors();
    if (!lua_isnoneornil(L, 1)) {
      CTableReader reader(L, 1, "host.hero");
      CActor* hero = actors.Hero();
      // Starting from the present description gives ReadActorFields the hero's current values to
      // write over.
      ActorDef def = hero != nullptr ? hero->Describe() : ActorDef{};
      ReadActorFields(reader, &def);
      reader.Finish();
      // Comes after Finish and before the first change, so a misspelt field or a missing id leaves
      // the world as it was.
      if (def.id == 0) Fail("host.hero: the hero needs an id");
      if (hero == nullptr) {
        actors.MakeActor(def, true);
      } else {
        // Taken before Apply, so that the comparison uses the id the hero had before this call.
        const int before = hero->GetID();
        hero->Apply(def);
        if (before != def.id) actors.ChangeActorID(hero, def.id);
      }
    }
    // Asked for again because the hero may only just have been made.
    CActor* hero = actors.Hero();
    if (hero == nullptr) {
      lua_pushnil(L);
    } else {
      PushActor(L, hero);
    }
    return 1;
  }

  int Actor(lua_State* L) {
    CTableReader reader(L, 1, "host.actor");
    const int id = static_cast<int>(reader.Int("id", 0));
    if (id == 0) Fail("host.actor: an actor needs an id");
    CActorMgr& actors = m_world.Actors();
    CActor* actor = actors.Find(id);
    // Removal takes nothing but id and remove: Finish runs before any other field is read and
    // refuses the rest. It returns no value, unlike the other path.
    if (reader.Bool("remove", false)) {
      reader.Finish();
      if (actor == nullptr) Fail("host.actor: no actor " + std::to_string(id) + " to remove");
      actors.RemoveActor(id, 1);
      return 0;
    }
    // An actor already known is changed from its present description; an unknown id starts from a
    // default one and is made below.
    ActorDef def = actor != nullptr ? actor->Describe() : ActorDef{};
    ReadActorFields(reader, &def);
    reader.Finish();
    if (actor == nullptr) {
      actor = actors.MakeActor(def, false);
    } else {
      actor->Apply(def);
    }
    PushActor(L, actor);
    return 1;
  }

  int Actors(lua_State* L) {
    PushValueList(L, m_world.Actors().Listed(),
                  [this](lua_State* S, CActor* actor) { PushActor(S, actor); });
    return 1;
  }

  int State(lua_State* L) {
    CActor* actor = ActorArg(L, 1);
    const int state = ArgInt(L, 2, "state");
    // Zeros are what the state is entered with when the third argument is missing or nil.
    int values[4] = {0, 0, 0, 0};
    if (!lua_isnoneornil(L, 3)) ReadStateValues(L, 3, values);
    // The first of two walks over the parameters: a key that no state carries is refused before
    // Enter. The second walk stores the values and has to wait for the state that Enter returns.
    if (!lua_isnoneornil(L, 4)) CheckStateParamKeys(L, 4);
    CActorState* entered = actor->States().Enter(state, values, "host");
    if (!lua_isnoneornil(L, 4)) {
      lua_pushnil(L);               /* key */
      while (lua_next(L, 4) != 0) { /* key value */
        const int key = ArgInt(L, -2, "state parameter key");
        int a = 0;
        int b = 0;
        // A pair sets both numbers, a single value only the first: {[9] = {120, 80}} leads to
        // Set(9, 120, 80) and {[1] = 7} to Set(1, 7, 0).
        if (lua_istable(L, -1)) {
          lua_rawgeti(L, -1, 1); /* key value a */
          a = ArgInt(L, -1, "state parameter");
          // With a on top, the pair is now one place lower, hence -2 where the line for a had -1.
          lua_rawgeti(L, -2, 2); /* key value a b */
          b = lua_isnil(L, -1) ? 0 : ArgInt(L, -1, "state parameter");
          lua_pop(L, 2); /* key value */
        } else {
          a = ArgInt(L, -1, "state parameter");
        }
        entered->Set(key, a, b);
        lua_pop(L, 1); /* key */
      }
    }
    return 0;
  }

  int Leave(lua_State* L) {
    ActorArg(L, 1)->States().Leave(ArgInt(L, 2, "state"));
    return 0;
  }

  int Block(lua_State* L) {
    // A missing third argument reads as false and so lifts the block.
    ActorArg(L, 1)->States().SetBlocked(ArgInt(L, 2, "state"), lua_toboolean(L, 3) != 0);
    return 0;
  }

  int Cast(lua_State* L) {
    CTableReader reader(L, 1, "host.cast");
    CActorMgr& actors = m_world.Actors();
    const int casterId = static_cast<int>(reader.Int("caster", 0));
    // Caster 0, or none, stands for the hero. If there is no hero either, the message below names
    // actor 0.
    CActor* caster = casterId != 0 ? actors.Find(casterId) : actors.Hero();
    if (caster == nullptr) Fail("host.cast: no actor " + std::to_string(casterId));
    const int skill = static_cast<int>(reader.RequiredInt("skill"));
    const int targetId = static_cast<int>(reader.Int("target", 0));
    CActor* target = targetId != 0 ? actors.Find(targetId) : nullptr;
    // Target 0 means a cast without a target and passes a null pointer on; any other id must
    // belong to an actor.
    if (targetId != 0 && target == nullptr) Fail("host.cast: no actor " + std::to_string(targetId));
    const int group = static_cast<int>(reader.Int("group", 0));
    const int ms = static_cast<int>(reader.Int("ms", 0, 0, kInt32Max));
    reader.Finish();
    actors.Cast(caster, skill, target, group, ms);
    return 0;
  }

  int Group(lua_State* L) {
    const int id = ArgInt(L, 1, "group id");
    std::vector<int> members;
    ArgTable(L, 2);
    const int n = static_cast<int>(lua_objlen(L, 2));
    // The ids are passed on as given, without being looked up among the actors.
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, 2, i); /* member */
      members.push_back(ArgInt(L, -1, "group member"));
      lua_pop(L, 1); /* -- */
    }
    m_world.Groups().SetGroup(id, std::move(members));
    return 0;
  }

  // host.template(number [, {fields}]): changes (or makes) the template, then
  // returns its fields; nil for a template that does not exist.
  int Template(lua_State* L) {
    const int number = ArgInt(L, 1, "template number", 1, kInt32Max);
    CResTemplateMgr& templates = m_world.Templates();
    if (!lua_isnoneornil(L, 2)) {
      CTableReader reader(L, 2, "host.template");
      TemplateDef def = templates.Describe(number);
      ReadTemplateFields(reader, &def);
      // Runs before Define, so a misspelt field leaves the template unchanged.
      reader.Finish();
      templates.Define(def);
      m_world.Journal().Line(def.name, "template set", number);
    }
    // Asked only after a possible Define, so a template made by this very call is found and
    // returned.
    if (templates.GetTemplate(number, 0) == nullptr) {
      lua_pushnil(L);
      return 1;
    }
    PushTemplate(L, templates.Describe(number));
    return 1;
  }

  // host.portrait(portrait ID, texture | false): the sprite of every avatar
  // showing that portrait.
  int Portrait(lua_State* L) {
    const int portraitId = ArgInt(L, 1, "portrait id");
    // Only a plain false drops the portrait. A missing texture goes on to ArgInt64 and is refused
    // there, so it cannot drop one by accident.
    if (lua_isboolean(L, 2) && lua_toboolean(L, 2) == 0) {
      m_world.Actors().DropPortrait(portraitId);
      return 0;
    }
    // Texture numbers use all 32 bits unsigned, and the upper half of that range would not pass
    // ArgInt.
    const auto texture =
        static_cast<std::uint32_t>(ArgInt64(L, 2, "portrait texture", 0, kUint32Max));
    m_world.Actors().SetPortraitTexture(portraitId, texture);
    return 0;
  }

  // host.select(id): the hero's selected target, a listed actor or 0 (none).
  int Select(lua_State* L) {
    const int id = ArgInt(L, 1, "actor id");
    // Called only for its error on an unknown actor. 0 must skip it, because it means no target.
    if (id != 0) ActorArg(L, 1);
    m_world.Actors().SetSelectedTargetID(id);
    return 0;
  }

  // One call with three uses, tried in this order: remove takes an item out, a type places one,
  // and without a type the pet item already in the cell gets a new status.
  int Item(lua_State* L) {
    CTableReader reader(L, 1, "host.item");
    CItemService& items = m_world.Items();
    // Reading remove here also marks it as read for the other two uses, so remove = false passes
    // their Finish.
    if (reader.Bool("remove", false)) {
      const int container = static_cast<int>(reader.RequiredInt("container"));
      const int row = static_cast<int>(reader.Int("row", 0));
      const int cell = static_cast<int>(reader.RequiredInt("cell"));
      reader.Finish();
      CItemContainer* found = items.Container(container, row);
      if (found == nullptr) Fail("host.item: no container " + std::to_string(container));
      found->RemoveItem(cell);
      return 0;
    }
    // Has leaves the key unmarked, so type still has to be read by ReadItemPlacement for Finish to
    // accept it.
    if (!reader.Has("type")) return SetPetStatus(reader);
    const ItemPlacement placement = ReadItemPlacement(reader, m_world.Data());
    reader.Finish();
    std::string error;
    if (!items.Place(placement, &error)) Fail("host.item: " + error);
    return 0;
  }

  int Items(lua_State* L) {
    const int container = ArgInt(L, 1, "container");
    const int row = lua_isnoneornil(L, 2) ? 0 : ArgInt(L, 2, "row");
    const CItemContainer* found = m_world.Items().Container(container, row);
    if (found == nullptr) Fail("host.items: no container " + std::to_string(container));
    std::vector<CHostItem*> placed;
    // Empty cells are passed over, so positions in the list are not cell numbers: items in cells 0
    // and 3 give a list of two, and each entry's cell field tells where it lies.
    for (int cell = 0; cell < found->Def().cells; ++cell)
      if (CHostItem* item = found->At(cell)) placed.push_back(item);
    PushValueList(L, placed, [](lua_State* S, CHostItem* item) { PushItem(S, item); });
    return 1;
  }

  int Money(lua_State* L) {
    CItemService& items = m_world.Items();
    // Amounts are cut to 32 bits rather than refused: -1 becomes 4294967295. Without a second
    // amount the present one is kept, and without a first nothing is set, even if a second is
    // given.
    if (!lua_isnoneornil(L, 1))
      items.SetMoney(static_cast<std::uint32_t>(IntegerAt(L, 1, "money1") & kUint32Max),
                     lua_isnoneornil(L, 2)
                         ? items.GetMoney2()
                         : static_cast<std::uint32_t>(IntegerAt(L, 2, "money2") & kUint32Max));
    lua_pushnumber(L, items.GetMoney1());
    lua_pushnumber(L, items.GetMoney2());
    return 2;
  }

  // host.freespace(container [, answer]): what QueryFreeSpace of the
  // container answers; an integer answer fixes it first, false unfixes it.
  int FreeSpace(lua_State* L) {
    CItemService& items = m_world.Items();
    const int container = ArgInt(L, 1, "container");
    CItemContainer* found = items.Container(container, 0);
    if (found == nullptr) Fail("host.freespace: no container " + std::to_string(container));
    // Tested before the integer case, because ArgInt would read false as 0 and fix the answer at 0
    // instead of unfixing it.
    if (lua_isboolean(L, 2) && !lua_toboolean(L, 2))
      items.FixFreeSpace(container, std::nullopt);
    else if (!lua_isnoneornil(L, 2))
      items.FixFreeSpace(container, ArgInt(L, 2, "answer"));
    lua_pushinteger(L, found->QueryFreeSpace());
    return 1;
  }

  int Row(lua_State* L) {
    CResTable* table = TableArg(L, 1);
    const std::int64_t key = IntegerAt(L, 2, "row key");
    const RowLayout& layout = table->Layout();
    // Counts arguments instead of testing for nil, so an explicit nil as the third is refused by
    // PackRow and not taken for a plain read.
    if (lua_gettop(L) >= 3) {
      if (lua_isboolean(L, 3) && !lua_toboolean(L, 3)) {
        // A line is recorded only if DropRow reports that it dropped something.
        if (table->DropRow(key))
          m_world.Journal().Line(table->File(), "row drop", static_cast<std::int64_t>(key));
      } else {
        const std::string* old = table->FindRow(key);
        // A true fourth argument changes the row in place of a fresh start: fields not named keep
        // their old bytes instead of becoming 0. The bytes are a copy, so when PackRow throws the
        // stored row is untouched.
        std::string bytes = lua_toboolean(L, 4) && old != nullptr ? *old : std::string();
        PackRow(L, 3, layout, &bytes);
        // Has to follow PackRow, so that the key argument wins over a field of the table that
        // covers the same leading bytes.
        StoreLeadingKey(&bytes, layout.keyWidth, key);
        table->SetRow(key, std::move(bytes));
        m_world.Journal().Line(table->File(), "row set", static_cast<std::int64_t>(key));
      }
    }
    // Looked up afresh, since the row may just have been replaced or dropped; after a drop the
    // call returns nil.
    const std::string* row = table->FindRow(key);
    if (row == nullptr) {
      lua_pushnil(L);
      return 1;
    }
    PushRow(L, layout, *row);
    // The second result is the stored row as raw bytes, including those beyond the layout, which
    // the table of fields does not show.
    lua_pushlstring(L, row->data(), row->size());
    return 2;
  }

  int Rows(lua_State* L) {
    CResTable* table = TableArg(L, 1);
    PushValueList(L, table->Rows(), [table](lua_State* S, const std::string* row) {
      PushRow(S, table->Layout(), *row);
    });
    return 1;
  }

  int Refuse(lua_State* L) {
    // lua_isnone lets an explicit nil count as an argument: host.refuse() only reports, while
    // host.refuse(nil) turns refusing off. Guard and CreateItems work the same way.
    if (!lua_isnone(L, 1)) m_world.Sender().SetRefusing(lua_toboolean(L, 1) != 0);
    lua_pushboolean(L, m_world.Sender().Refusing());
    return 1;
  }

  int Identity(lua_State* L) {
    CIdentityService& identity = m_world.Identity();
    // A single argument changes a and keeps the present b.
    if (!lua_isnoneornil(L, 1))
      identity.SetIdentity(ArgInt(L, 1, "identity a"),
                           lua_isnoneornil(L, 2) ? identity.B() : ArgInt(L, 2, "identity b"));
    lua_pushnumber(L, identity.A());
    lua_pushnumber(L, identity.B());
    return 2;
  }

  int FrameRate(lua_State* L) {
    if (!lua_isnoneornil(L, 1)) m_world.Device().SetFrameRate(ArgInt(L, 1, "frame rate"));
    // Reports what the device holds after the change, not the argument.
    lua_pushnumber(L, m_world.Device().GetFrameRate());
    return 1;
  }

  int Cooldown(lua_State* L) {
    const int skill = ArgInt(L, 1, "skill");
    const int ms = ArgInt(L, 2, "ms", 0, kInt32Max);
    const std::int64_t owner = lua_isnoneornil(L, 3) ? 0 : IntegerAt(L, 3, "owner");
    // Checked while still signed; the cast below would turn -1 into the largest 64-bit number.
    if (owner < 0) Fail("owner: " + std::to_string(owner) + " out of range, 0 or more");
    m_world.Cooldowns().Start(skill, static_cast<std::uint64_t>(owner), ms);
    return 0;
  }

  int Guard(lua_State* L) {
    if (!lua_isnone(L, 1)) m_world.Items().MoveGuard().SetHolding(lua_toboolean(L, 1) != 0);
    lua_pushboolean(L, m_world.Items().MoveGuard().Holding());
    return 1;
  }

  int CreateItems(lua_State* L) {
    if (!lua_isnone(L, 1)) m_world.Items().SetCreating(lua_toboolean(L, 1) != 0);
    lua_pushboolean(L, m_world.Items().Creating());
    return 1;
  }

  int Lines(lua_State* L) {
    const std::vector<std::string> lines = m_recorder.TakeLines();
    PushValueList(L, lines, [](lua_State* S, const std::string& line) {
      // Pushed with its length, so GBK bytes and embedded NULs reach the script unchanged.
      lua_pushlstring(S, line.data(), line.size());
    });
    return 1;
  }

 private:
  // host.item{container, row, cell, state, ai} without a type: the status of
  // the pet item in place.
  int SetPetStatus(CTableReader& reader) {
    const int container = static_cast<int>(reader.RequiredInt("container"));
    const int row = static_cast<int>(reader.Int("row", 0));
    const int cell = static_cast<int>(reader.RequiredInt("cell"));
    // -1: left as it is.
    const int state = static_cast<int>(reader.Has("state") ? reader.Int("state", 0, 0, 2) : -1);
    // Since 0 is a valid value, Has is needed to tell it from a missing field. The mark -1 lies
    // outside the accepted 0 to 2, so no script can give it.
    const int ai = static_cast<int>(reader.Has("ai") ? reader.Int("ai", 0, 0, 2) : -1);
    reader.Finish();
    CItemContainer* found = m_world.Items().Container(container, row);
    if (found == nullptr) Fail("host.item: no container " + std::to_string(container));
    CHostItem* item = found->At(cell);
    // An empty cell and an item of another kind end in the same error, which also covers a new
    // item whose type was forgotten.
    if (item == nullptr || item->GetKind() != kItemKindPet)
      Fail("host.item: no pet item in cell " + std::to_string(cell) + " (a new item needs a type)");
    if (state != -1) item->Record().SetPetState(state);
    if (ai != -1) item->Record().SetAIMode(ai);
    return 0;
  }

  // Never returns null, so callers use the result directly.
  CActor* ActorArg(lua_State* L, int index) {
    const int id = ArgInt(L, index, "actor id");
    CActor* actor = m_world.Actors().Find(id);
    if (actor == nullptr) Fail("no actor " + std::to_string(id));
    return actor;
  }

  CResTable* TableArg(lua_State* L, int index) {
    CResTable* table = nullptr;
    std::string name;
    // lua_type keeps numbers and texts apart: 12 is looked up as a table number, "12" as a name.
    if (lua_type(L, index) == LUA_TNUMBER) {
      const int number = ArgInt(L, index, "table number");
      table = m_world.Tables().ByNumber(number);
      name = std::to_string(number);
    } else {
      size_t length = 0;
      const char* text = ArgLString(L, index, &length);
      name.assign(text, length);
      table = m_world.Tables().ByName(name);
    }
    if (table == nullptr) Fail("no table " + name);
    return table;
  }

  // Leaves one table on the stack. It needs m_world for the hero's selected target, which is why
  // it is not static like PushItem.
  void PushActor(lua_State* L, CActor* actor) {
    luaL_checkstack(L, 6, "actor table");
    lua_createtable(L, 0, 16); /* entry */
    const ActorDef def = actor->Describe();
    SetNumberField(L, "id", def.id);
    SetTextField(L, "name", def.name);
    SetNumberField(L, "type", def.type);
    SetNumberField(L, "class", def.targetClass);
    SetNumberField(L, "x", def.x);
    SetNumberField(L, "y", def.y);
    SetBoolField(L, "alive", def.alive);
    SetBoolField(L, "visible", def.visible);
    SetNumberField(L, "relation", def.relation);
    SetBoolField(L, "attackable", def.attackable);
    SetNumberField(L, "template", def.templateId);
    SetNumberField(L, "guid", static_cast<double>(def.guid));
    SetBoolField(L, "hero", actor->Hero());
    SetBoolField(L, "moving", actor->Moving());
    // These three fields exist for the hero only; for other actors a script reads nil.
    if (actor->Hero()) {
      SetNumberField(L, "petbar_cells", def.petBarCells);
      SetNumberField(L, "hero_value", def.heroValue);
      SetNumberField(L, "target", m_world.Actors().GetSelectedTargetID());
    }
    const std::vector<int> running = actor->States().Running();
    PushValueList(L, running, [](lua_State* S, int state) { lua_pushnumber(S, state); });
    lua_setfield(L, -2, "states");                                  /* entry */
    lua_createtable(L, 0, static_cast<int>(def.attributes.size())); /* entry attrs */
    // Stored under the attribute's own id, not in sequence, so attrs can have holes and a script
    // should walk it with pairs.
    for (const auto& [id, value] : def.attributes) {
      lua_pushnumber(L, value); /* entry attrs value */
      lua_rawseti(L, -2, id);   /* entry attrs */
    }
    lua_setfield(L, -2, "attrs"); /* entry */
  }

  static void PushItem(lua_State* L, CHostItem* item) {
    lua_createtable(L, 0, 12); /* entry */
    SetNumberField(L, "cell", item->Cell());
    SetNumberField(L, "type", item->GetTypeId());
    SetNumberField(L, "kind", item->GetKind());
    SetNumberField(L, "count", item->Count());
    SetBoolField(L, "bound", item->Bound());
    SetNumberField(L, "guid", static_cast<double>(item->Guid()));
    SetNumberField(L, "flag4", item->Flag(4));
    // The field is absent, not empty, when the item has no extra bytes.
    if (item->HasExtra()) {
      const auto& extra = item->Extra();
      lua_pushlstring(L, reinterpret_cast<const char*>(extra.data()), extra.size()); /* entry x */
      lua_setfield(L, -2, "extra");                                                  /* entry */
    }
    CItemRecord& record = item->Record();
    if (item->GetKind() == kItemKindPet) {
      SetNumberField(L, "state", record.GetPetState());
      SetNumberField(L, "ai", record.GetAIMode());
      SetNumberField(L, "behaviour", record.BehaviourState());
    }
    // -1 stands for no source, and then both source fields are left out.
    if (record.GetSourceContainer() != -1) {
      SetNumberField(L, "source_container", record.GetSourceContainer());
      SetNumberField(L, "source_cell", record.GetSourceCell());
    }
  }

  CHostWorld& m_world;
  CHostRecorder& m_recorder;
};

using WorldCall = int (CWorldCalls::*)(lua_State*);

struct WorldCallEntry {
  const char* name;
  WorldCall call;
};

// A script can reach a member function only through an entry here, under the entry's name.
constexpr WorldCallEntry kWorldCalls[] = {
    {"hero", &CWorldCalls::Hero},
    {"actor", &CWorldCalls::Actor},
    {"actors", &CWorldCalls::Actors},
    {"state", &CWorldCalls::State},
    {"leave", &CWorldCalls::Leave},
    {"block", &CWorldCalls::Block},
    {"cast", &CWorldCalls::Cast},
    {"group", &CWorldCalls::Group},
    {"select", &CWorldCalls::Select},
    {"template", &CWorldCalls::Template},
    {"portrait", &CWorldCalls::Portrait},
    {"item", &CWorldCalls::Item},
    {"items", &CWorldCalls::Items},
    {"money", &CWorldCalls::Money},
    {"freespace", &CWorldCalls::FreeSpace},
    {"row", &CWorldCalls::Row},
    {"rows", &CWorldCalls::Rows},
    {"refuse", &CWorldCalls::Refuse},
    {"identity", &CWorldCalls::Identity},
    {"framerate", &CWorldCalls::FrameRate},
    {"cooldown", &CWorldCalls::Cooldown},
    {"guard", &CWorldCalls::Guard},
    {"createitems", &CWorldCalls::CreateItems},
    {"lines", &CWorldCalls::Lines},
};

}  // namespace

// Expects the host table on top of the Lua stack and leaves it there.
void AddWorldCalls(CLuaRuntime& lua, CHostWorld& world, CHostRecorder& recorder) {
  lua_State* L = lua.State(); /* host */
  // Every function's closure holds a share of this object, so it lives on after this call returns
  // for as long as one of them does.
  auto calls = std::make_shared<CWorldCalls>(world, recorder);
  for (const WorldCallEntry& entry : kWorldCalls) {
    // Copied so that the closure captures the member pointer itself and not a reference to the
    // loop's entry.
    const WorldCall call = entry.call;
    lua.PushFunction(HostCallName(entry.name),
                     [calls, call](lua_State* S) { return ((*calls).*call)(S); });
    /* host function */
    lua_setfield(L, -2, entry.name); /* host */
  }
}

}  // namespace host::world
