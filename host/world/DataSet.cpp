/*
 * Runs the Lua data files in a Lua state of their own and turns the globals they fill into a
 * DataSet. LoadDataSet prepares the state, runs the files in order, then lets CExtractor read the
 * globals inside a protected call. Layouts come first, because table rows, item records, behaviour
 * states and pets are packed by them. A mistake in the data travels as an exception from the place
 * that finds it to LoadDataSet, which turns it into a message and leaves the caller's data set
 * untouched.
 */
#include "DataSet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <utility>

#include "Charset.h"
#include "LuaRuntime.h"
#include "HostScriptArgs.h"
#include "WorldKeys.h"

#ifndef MENAGERIE_HOST_DATA_DIR
// A relative path, so this fallback depends on the working directory unless the build defines
// another.
#define MENAGERIE_HOST_DATA_DIR "host/data"
#endif

namespace host::world {

// The files run in this order in one shared state, so a later file sees what an earlier one set.
// DefaultDataFolder takes the last name as the sign of a data folder.
const char* const kDataFiles[] = {"layouts.lua", "tables.lua", "items.lua", "world.lua"};
const int kDataFileCount = static_cast<int>(sizeof kDataFiles / sizeof kDataFiles[0]);

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// Held in 64 bits like the other limits, so that a value is compared with it before it is
// narrowed.
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();
// Lua numbers hold integers exactly up to 2^53.
constexpr std::int64_t kExactMax = std::int64_t{1} << 53;

// The globals the data files fill.
constexpr const char* kGlobalTables[] = {"layouts", "tables", "item_types", "world"};
// Globals a data file has no business with.
constexpr const char* kHiddenGlobals[] = {"io",     "os",     "package", "require",
                                          "module", "dofile", "loadfile"};

// The exception type matters: the row and item readers catch std::invalid_argument to put the
// entry's name in front of the message.
[[noreturn]] void Fail(const std::string& message) { throw std::invalid_argument(message); }

// stat follows symbolic links, so a link to a regular file counts; a folder of that name does not.
bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Calls fn(key index, value index) for every entry of the table at `index`.
template <class Fn>
void ForEach(lua_State* L, int index, Fn fn) {
  // The nil key starts the walk. The index must be absolute, since the key and value pushed here
  // would shift a negative one.
  lua_pushnil(L);                   /* key */
  while (lua_next(L, index) != 0) { /* key value */
    const int top = lua_gettop(L);
    fn(top - 1, top);
    // Drops the value and whatever fn left above it. The key has to stay on top, because lua_next
    // continues from it.
    lua_settop(L, top - 1); /* key */
  }
}

// The sorted text keys of the table at `index`.
std::vector<std::string> TextKeys(lua_State* L, int index, const std::string& what) {
  std::vector<std::string> keys;
  ForEach(L, index, [&](int key, int) {
    // The type is tested before lua_tostring, which would turn a number key into a string in place
    // and confuse the lua_next that follows.
    if (lua_type(L, key) != LUA_TSTRING) Fail(what + ": every key is a name");
    keys.push_back(lua_tostring(L, key));
  });
  // lua_next promises no order; sorting makes the same data give the same order on each load.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The integral keys of the table at `index`, each checked against the range.
std::vector<std::int64_t> NumberKeys(lua_State* L, int index, const std::string& what,
                                     std::int64_t low, std::int64_t high) {
  std::vector<std::int64_t> keys;
  ForEach(L, index, [&](int key, int) {
    // The key is checked as a 64-bit value, so callers may narrow it to int once it has passed
    // their range.
    const std::int64_t value = IntegerAt(L, key, what + " key");
    if (value < low || value > high)
      Fail(what + ": key " + std::to_string(value) + " out of range, " + RangeText(low, high));
    keys.push_back(value);
  });
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Names an entry in messages: "item_types" and 7 give "item_types[7]".
std::string EntryName(const std::string& what, std::int64_t key) {
  return what + "[" + std::to_string(key) + "]";
}

// Reads the globals of the data state into the data set.
class CExtractor {
 public:
  CExtractor(lua_State* L, DataSet* out) : m_state(L), m_out(out) {}

  // ReadLayouts must run first: it sets m_layouts, which Layout needs, and fills the layouts that
  // the other three look up.
  void Run() {
    ReadLayouts();
    ReadTables();
    ReadItemTypes();
    ReadWorld();
  }

 private:
  // Leaves the table on the stack for the caller to pop and returns its absolute index. The check
  // is needed although PrepareState made the table, as a data file may have assigned something
  // else to the global.
  int Global(const char* name) {
    lua_getfield(m_state, LUA_GLOBALSINDEX, name); /* ... table */
    if (!lua_istable(m_state, -1)) Fail(std::string("the global ") + name + " is not a table");
    return lua_gettop(m_state);
  }

  // Reads a layout on first request and answers from the data set afterwards. ReadLayout gets a
  // callback into this method for nested layouts, so they may be defined in any order. Null means
  // that no layout has the name.
  std::shared_ptr<const RowLayout> Layout(const std::string& name) {
    const auto found = m_out->layouts.find(name);
    if (found != m_out->layouts.end()) return found->second;
    lua_getfield(m_state, m_layouts, name.c_str()); /* layout */
    if (lua_isnil(m_state, -1)) {
      lua_pop(m_state, 1); /* -- */
      return nullptr;
    }
    // Catches cycles. If a holds b and b holds a, the inner request for a finds it still in
    // m_reading and not yet in the data set, and fails here instead of recursing without end.
    if (!m_reading.insert(name).second) Fail("layout " + name + " contains itself");
    std::shared_ptr<const RowLayout> layout =
        ReadLayout(m_state, -1, name, [this](const std::string& sub) { return Layout(sub); });
    lua_pop(m_state, 1); /* -- */
    // Only a finished layout leaves m_reading and enters the data set, so a later request is
    // answered by the lookup at the top.
    m_reading.erase(name);
    m_out->layouts[name] = layout;
    return layout;
  }

  // As Layout, but a missing layout is an error that names the entry asking for it.
  std::shared_ptr<const RowLayout> RequiredLayout(const std::string& name,
                                                  const std::string& what) {
    std::shared_ptr<const RowLayout> layout = Layout(name);
    if (layout == nullptr) Fail(what + ": no layout named '" + name + "'");
    return layout;
  }

  void ReadLayouts() {
    // This table is left on the stack on purpose: Layout goes on using its index while the other
    // globals are read.
    m_layouts = Global("layouts");
    // The result can be ignored, since Layout stores it; a name already read as part of another
    // layout is just found again.
    for (const std::string& name : TextKeys(m_state, m_layouts, "layouts")) Layout(name);
  }

  void ReadTables() {
    const int tables = Global("tables");
    for (const std::string& file : TextKeys(m_state, tables, "tables")) {
      lua_getfield(m_state, tables, file.c_str()); /* tables def */
      // An absolute index is passed because ReadTable pushes values of its own above the
      // definition.
      m_out->tables.push_back(ReadTable(file, lua_gettop(m_state)));
      lua_pop(m_state, 1); /* tables */
    }
    // Waits until all tables are read, because "same" may name a table that sorts later, such as
    // "a" pointing at "b".
    CheckTables();
    lua_pop(m_state, 1); /* -- */
  }

  TableDef ReadTable(const std::string& file, int index) {
    const std::string what = "tables[\"" + file + "\"]";
    CTableReader reader(m_state, index, what);
    TableDef table;
    table.file = file;
    // -1 stands for no number; CheckTables leaves such tables out of its search for duplicates.
    table.number = static_cast<int>(reader.Int("number", -1, -1, kInt32Max));
    table.same = reader.Text("same", "");
    // A table that borrows another's rows ends here, without layout or rows. It can still have a
    // number of its own.
    if (!table.same.empty()) {
      reader.Finish();
      return table;
    }
    table.layout = RequiredLayout(reader.Text("layout", ""), what);
    // Only tables with rows of their own need a key width; the layouts used for item types and
    // behaviour states are not asked for one.
    if (table.layout->keyWidth == 0)
      Fail(what + ": layout " + table.layout->name + " has no key width");
    reader.Push("rows"); /* rows */
    if (!lua_isnil(m_state, -1)) {
      if (!lua_istable(m_state, -1)) Fail(what + ".rows: a list of rows expected");
      const int rows = lua_gettop(m_state);
      // The length operator finds the end of the list, so the rows should have no gaps. They keep
      // their order in the file and are not sorted by key.
      const int n = static_cast<int>(lua_objlen(m_state, rows));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(m_state, rows, i); /* rows row */
        std::string bytes;
        try {
          PackRow(m_state, -1, *table.layout, &bytes);
        } catch (const std::invalid_argument& e) {
          // Adds the row to PackRow's message, for example tables["x"].rows[3], counted from 1 as
          // in Lua.
          Fail(EntryName(what + ".rows", i) + ": " + e.what());
        }
        table.rows.push_back(std::move(bytes));
        lua_pop(m_state, 1); /* rows */
      }
    }
    lua_pop(m_state, 1); /* -- */
    reader.Finish();
    return table;
  }

  void CheckTables() const {
    std::set<int> numbers;
    for (const TableDef& table : m_out->tables) {
      // insert reports false for a number already present. A table that borrows rows takes part in
      // this test too.
      if (table.number >= 0 && !numbers.insert(table.number).second)
        Fail("tables: number " + std::to_string(table.number) + " twice");
      if (table.same.empty()) continue;
      const TableDef* target = nullptr;
      // File names are keys of one Lua table and therefore unique, so at most one entry matches.
      for (const TableDef& other : m_out->tables)
        if (other.file == table.same) target = &other;
      // The target must hold rows itself. That refuses chains (a to b, b to c) and a table naming
      // itself, so whoever follows "same" needs one step only.
      if (target == nullptr || !target->same.empty())
        Fail("tables[\"" + table.file + "\"]: same names no table with rows of its own");
    }
  }

  void ReadItemTypes() {
    const int types = Global("item_types");
    // Required even when item_types is empty, so the layouts must always define item_type.
    const auto layout = RequiredLayout("item_type", "item_types");
    // An entry mixes these host fields with the fields of the record. They are the ones read
    // through the reader below; a new one has to be added in both places.
    static const std::set<std::string> kHostKeys = {"kind", "bag_kind",   "stage",
                                                    "slot", "icon_width", "icon_height"};
    // Ids start at 1, and the upper limit makes the narrowing to int exact.
    for (const std::int64_t id : NumberKeys(m_state, types, "item_types", 1, kInt32Max)) {
      const std::string what = EntryName("item_types", id);
      lua_rawgeti(m_state, types, static_cast<int>(id)); /* types entry */
      CTableReader reader(m_state, -1, what);
      ItemTypeDef type;
      type.typeId = static_cast<int>(id);
      type.kind = static_cast<int>(reader.Int("kind", kItemKindPlain, 0, 4));
      type.bagKind = static_cast<int>(reader.Int("bag_kind", 0));
      type.stage = static_cast<int>(reader.Int("stage", 0));
      type.slot = static_cast<int>(reader.Int("slot", -1));
      type.iconWidth = static_cast<int>(reader.Int("icon_width", 32, 0, 4096));
      type.iconHeight = static_cast<int>(reader.Int("icon_height", 32, 0, 4096));
      try {
        // The record is packed from the same table that the reader covers, with the host's keys
        // passed along to tell them apart.
        PackRow(m_state, reader.Index(), *layout, &type.record, &kHostKeys);
      } catch (const std::invalid_argument& e) {
        Fail(what + ": " + e.what());
      }
      // The record's first bytes are the host's own: the type id.
      StoreLeadingKey(&type.record, 4, type.typeId);
      m_out->itemTypes[type.typeId] = std::move(type);
      lua_pop(m_state, 1); /* types */
    }
    lua_pop(m_state, 1); /* -- */
  }

  // The sections are optional: a missing one pushes nil and leaves the data set's initial values.
  // Each Push is matched by a pop, so the world table is on top again between sections.
  void ReadWorld() {
    const int world = Global("world");
    CTableReader reader(m_state, world, "world");
    reader.Push("hero"); /* world hero */
    if (!lua_isnil(m_state, -1)) {
      // The hero goes through the same reader as the actors but may lack an id, which the list
      // below insists on.
      CTableReader hero(m_state, -1, "world.hero");
      ReadActorFields(hero, &m_out->hero);
      hero.Finish();
    }
    lua_pop(m_state, 1); /* world */
    ReadList(reader, "actors", [this](CTableReader& entry) {
      ActorDef actor;
      ReadActorFields(entry, &actor);
      // 0 is what counts as no id here, so it can't be used as a real one.
      if (actor.id == 0) Fail(entry.What() + ": an actor needs an id");
      m_out->actors.push_back(std::move(actor));
    });
    ReadList(reader, "items", [this](CTableReader& entry) {
      // Passes the data set being built; its layouts are complete by now, which a placement with a
      // pet relies on.
      m_out->items.push_back(ReadItemPlacement(entry, *m_out));
    });
    // Containers may have number 0, while groups, templates and behaviour states start at 1.
    ReadKeyed(reader, "containers", 0, kInt32Max, [this](CTableReader& entry, std::int64_t n) {
      ContainerDef container;
      container.number = static_cast<int>(n);
      container.rows = static_cast<int>(entry.Int("rows", 1, 1, 64));
      container.cells = static_cast<int>(entry.Int("cells", 0, 0, 4096));
      container.page = static_cast<int>(entry.Int("page", 0, 0, 4096));
      container.player = entry.Bool("player", false);
      m_out->containers.push_back(container);
    });
    ReadKeyed(reader, "groups", 1, kInt32Max, [this](CTableReader& entry, std::int64_t id) {
      entry.Push("members"); /* members */
      std::vector<int> members;
      // Without a members list the group is still recorded, with nobody in it.
      if (lua_istable(m_state, -1)) {
        const int n = static_cast<int>(lua_objlen(m_state, -1));
        for (int i = 1; i <= n; ++i) {
          lua_rawgeti(m_state, -1, i); /* members id */
          members.push_back(static_cast<int>(IntegerAt(m_state, -1, entry.What() + ".members")));
          lua_pop(m_state, 1); /* members */
        }
      }
      lua_pop(m_state, 1); /* -- */
      m_out->groups[static_cast<int>(id)] = std::move(members);
    });
    ReadKeyed(reader, "templates", 1, kInt32Max, [this](CTableReader& entry, std::int64_t n) {
      TemplateDef def;
      def.number = static_cast<int>(n);
      ReadTemplateFields(entry, &def);
      m_out->templates[def.number] = def;
    });
    // Looked up before the section is read, so the layout is required even if the world has no
    // behaviour states.
    const auto behaviour = RequiredLayout("behaviour_state", "world.behaviour_states");
    ReadKeyed(
        reader, "behaviour_states", 1, kInt32Max,
        [&](CTableReader& entry, std::int64_t key) {
          BehaviourStateDef def;
          def.key = static_cast<int>(key);
          // The whole entry is packed as one record. Its fields are not read through the entry
          // reader, which is why this call passes false for finish.
          PackRow(m_state, entry.Index(), *behaviour, &def.record);
          m_out->behaviourStates[def.key] = std::move(def);
        },
        false);
    ReadEffects(reader);
    ReadStates(reader);
    // The range goes up to 4294967295, beyond a signed int, so the values stay 64-bit until the
    // cast to unsigned.
    ReadPair(reader, "money", 0, kUint32Max, [this](std::int64_t a, std::int64_t b) {
      m_out->money1 = static_cast<std::uint32_t>(a);
      m_out->money2 = static_cast<std::uint32_t>(b);
    });
    ReadPair(reader, "identity", kInt32Min, kInt32Max, [this](std::int64_t a, std::int64_t b) {
      m_out->identityA = static_cast<int>(a);
      m_out->identityB = static_cast<int>(b);
    });
    // The data set's current value serves as the fallback here and below, so the defaults live in
    // DataSet and not in this method.
    m_out->frameRate = static_cast<int>(reader.Int("frame_rate", m_out->frameRate));
    m_out->moveSpeed = static_cast<int>(reader.Int("move_speed", m_out->moveSpeed, 0, 100000));
    m_out->castMs = static_cast<int>(reader.Int("cast_ms", m_out->castMs, 0, kInt32Max));
    m_out->probeRadius =
        static_cast<int>(reader.Int("probe_radius", m_out->probeRadius, 0, 100000));
    m_out->idleMs = static_cast<int>(reader.Int("idle_ms", m_out->idleMs, 0, kInt32Max));
    reader.Finish();
    lua_pop(m_state, 1); /* -- */
  }

  // Calls fn with a reader for each entry of the list, in list order; a missing list means no
  // calls.
  template <class Fn>
  void ReadList(CTableReader& parent, const char* key, Fn fn) {
    parent.Push(key); /* list */
    if (!lua_isnil(m_state, -1)) {
      const std::string what = "world." + std::string(key);
      if (!lua_istable(m_state, -1)) Fail(what + ": a list expected");
      const int list = lua_gettop(m_state);
      const int n = static_cast<int>(lua_objlen(m_state, list));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(m_state, list, i); /* list entry */
        CTableReader entry(m_state, -1, EntryName(what, i));
        fn(entry);
        entry.Finish();
        // Resets the stack to the list whatever fn left behind, so the next lua_rawgeti starts
        // from the same depth.
        lua_settop(m_state, list); /* list */
      }
    }
    lua_pop(m_state, 1); /* -- */
  }

  // Like ReadList, but for tables whose keys carry meaning. NumberKeys checks and sorts all keys
  // before the first entry is read, so fn sees them in ascending order, gaps allowed: keys 5, 1, 3
  // arrive as 1, 3, 5.
  template <class Fn>
  void ReadKeyed(CTableReader& parent, const char* key, std::int64_t low, std::int64_t high, Fn fn,
                 bool finish = true) {
    parent.Push(key); /* map */
    if (!lua_isnil(m_state, -1)) {
      const std::string what = "world." + std::string(key);
      if (!lua_istable(m_state, -1)) Fail(what + ": a table expected");
      const int map = lua_gettop(m_state);
      for (const std::int64_t n : NumberKeys(m_state, map, what, low, high)) {
        lua_rawgeti(m_state, map, static_cast<int>(n)); /* map entry */
        CTableReader entry(m_state, -1, EntryName(what, n));
        fn(entry, n);
        if (finish) entry.Finish();
        lua_settop(m_state, map); /* map */
      }
    }
    lua_pop(m_state, 1); /* -- */
  }

  // Reads two numbers and hands them over together, so fn never runs with only one of them
  // checked.
  template <class Fn>
  void ReadPair(CTableReader& parent, const char* key, std::int64_t low, std::int64_t high, Fn fn) {
    parent.Push(key); /* pair */
    if (!lua_isnil(m_state, -1)) {
      const std::string what = "world." + std::string(key);
      if (!lua_istable(m_state, -1)) Fail(what + ": {a, b} expected");
      std::int64_t values[2] = {0, 0};
      for (int i = 0; i < 2; ++i) {
        lua_rawgeti(m_state, -1, i + 1); /* pair value */
        // A missing value stays 0: {5} gives 5 and 0. Further values are not looked at.
        if (!lua_isnil(m_state, -1)) values[i] = IntegerAt(m_state, -1, what);
        lua_pop(m_state, 1); /* pair */
        if (values[i] < low || values[i] > high)
          Fail(what + ": " + std::to_string(values[i]) + " out of range, " + RangeText(low, high));
      }
      fn(values[0], values[1]);
    }
    lua_pop(m_state, 1); /* -- */
  }

  // world.effects = { ["*"] = ms, ["name"] = ms, ... }: durations by name;
  // "*" makes every other name an effect of that duration.
  void ReadEffects(CTableReader& parent) {
    parent.Push("effects"); /* effects */
    if (!lua_isnil(m_state, -1)) {
      if (!lua_istable(m_state, -1)) Fail("world.effects: a table expected");
      const int effects = lua_gettop(m_state);
      for (const std::string& name : TextKeys(m_state, effects, "world.effects")) {
        lua_getfield(m_state, effects, name.c_str()); /* effects ms */
        const std::int64_t ms = IntegerAt(m_state, -1, "world.effects[\"" + name + "\"]");
        lua_pop(m_state, 1); /* effects */
        // -1 is the one negative duration accepted.
        if (ms < -1 || ms > kInt32Max)
          Fail("world.effects: duration " + std::to_string(ms) + " out of range, " +
               RangeText(-1, kInt32Max));
        // With {["*"] = 3000, burn = 500} the default becomes 3000 and only burn enters the map;
        // "*" itself is never stored as an effect name.
        if (name == "*") {
          m_out->anyEffectName = true;
          m_out->defaultEffectMs = static_cast<int>(ms);
        } else {
          m_out->effects[name] = EffectDef{name, static_cast<int>(ms)};
        }
      }
    }
    lua_pop(m_state, 1); /* -- */
  }

  void ReadStates(CTableReader& parent) {
    parent.Push("states"); /* states */
    if (!lua_isnil(m_state, -1)) {
      CTableReader states(m_state, -1, "world.states");
      states.Push("exclusive"); /* states list */
      // No list means no exclusive states. The order of the list is kept.
      if (lua_istable(m_state, -1)) {
        const int n = static_cast<int>(lua_objlen(m_state, -1));
        for (int i = 1; i <= n; ++i) {
          lua_rawgeti(m_state, -1, i); /* states list state */
          m_out->exclusiveStates.push_back(
              static_cast<int>(IntegerAt(m_state, -1, "world.states.exclusive")));
          lua_pop(m_state, 1); /* states list */
        }
      }
      lua_pop(m_state, 1); /* states */
      states.Finish();
    }
    lua_pop(m_state, 1); /* -- */
  }

  lua_State* m_state;
  DataSet* m_out;
  // Stack index of the layouts table, valid from ReadLayouts until the extraction ends.
  int m_layouts = 0;
  // The layouts whose reading has begun but not ended, outermost to innermost, kept as a set of
  // names.
  std::set<std::string> m_reading;
};

int Gbk(lua_State* L) {
  size_t length = 0;
  // Raises a Lua error for an argument that is no string or number, before any C++ object exists
  // that the jump out would skip.
  const char* text = luaL_checklstring(L, 1, &length);
  const std::string gbk = Utf8ToGbk(std::string_view(text, length));
  // Passed with its length, so the converted bytes reach Lua whole, zero bytes included.
  lua_pushlstring(L, gbk.data(), gbk.size());
  return 1;
}

// Has to run before the first data file. The empty tables let files add fields without creating
// them, and let a global that no file touches still pass the table check in CExtractor.
void PrepareState(CLuaRuntime& lua) {
  lua_State* L = lua.State();
  for (const char* name : kHiddenGlobals) {
    lua_pushnil(L);                          /* nil */
    lua_setfield(L, LUA_GLOBALSINDEX, name); /* -- */
  }
  for (const char* name : kGlobalTables) {
    lua_newtable(L);                         /* table */
    lua_setfield(L, LUA_GLOBALSINDEX, name); /* -- */
  }
  lua.PushFunction("gbk", &Gbk);
  lua_setfield(L, LUA_GLOBALSINDEX, "gbk"); /* -- */
}

}  // namespace

// Updates a template in place: what the table does not give keeps its value in def. With "frames"
// = 8 alone, the eight frames share frameMs; "frame_ms" = 80 sets that shared value and drops the
// list; "frame_ms" = {100, 50, 50} sets a duration per frame and makes the count 3.
void ReadTemplateFields(CTableReader& reader, TemplateDef* def) {
  constexpr std::int64_t kMostFrames = 4096;
  def->name = reader.Text("name", def->name);
  def->frameCount = static_cast<int>(reader.Int("frames", def->frameCount, 0, kMostFrames));
  // A new frame count without a new list gives every frame frame_ms.
  if (reader.Has("frames")) def->frameDurations.clear();
  lua_State* L = reader.State();
  reader.Push("frame_ms"); /* frame_ms */
  if (lua_istable(L, -1)) {
    const int top = lua_gettop(L);
    const std::size_t count = lua_objlen(L, top);
    // Checked before the loop and before the count is narrowed to int.
    if (count > static_cast<std::size_t>(kMostFrames))
      Fail(reader.What() + ".frame_ms: more than 4096 frames");
    // Both may be given if they agree: "frames" = 2 with three durations fails.
    if (reader.Has("frames") && count != static_cast<std::size_t>(def->frameCount))
      Fail(reader.What() + ".frame_ms: the list does not hold one duration per frame");
    // Gathered separately, so the template's old list is replaced only when every duration has
    // passed.
    std::vector<int> each;
    for (std::size_t i = 1; i <= count; ++i) {
      lua_rawgeti(L, top, static_cast<int>(i)); /* frame_ms ms */
      const std::int64_t ms = IntegerAt(L, -1, reader.What() + ".frame_ms");
      if (ms < 0 || ms > kInt32Max)
        Fail(reader.What() + ".frame_ms: " + std::to_string(ms) + " out of range, " +
             RangeText(0, kInt32Max));
      each.push_back(static_cast<int>(ms));
      lua_pop(L, 1); /* frame_ms */
    }
    def->frameDurations = std::move(each);
    // The list decides the count, so an empty list without "frames" leaves the template with no
    // frames.
    def->frameCount = static_cast<int>(count);
  } else if (!lua_isnil(L, -1)) {
    const std::int64_t ms = IntegerAt(L, -1, reader.What() + ".frame_ms");
    if (ms < 0 || ms > kInt32Max)
      Fail(reader.What() + ".frame_ms: " + std::to_string(ms) + " out of range, " +
           RangeText(0, kInt32Max));
    def->frameMs = static_cast<int>(ms);
    def->frameDurations.clear();
  }
  lua_pop(L, 1); /* -- */
  def->texture = static_cast<std::uint32_t>(reader.Int("texture", def->texture, 0, kUint32Max));
}

// Each field falls back to the actor's present value, so the function can fill a new actor or
// change a few fields of an existing one.
void ReadActorFields(CTableReader& reader, ActorDef* actor) {
  actor->id = static_cast<int>(reader.Int("id", actor->id));
  actor->name = reader.Text("name", actor->name);
  actor->type = static_cast<int>(reader.Int("type", actor->type));
  actor->targetClass = static_cast<int>(reader.Int("class", actor->targetClass));
  actor->x = static_cast<int>(reader.Int("x", actor->x));
  actor->y = static_cast<int>(reader.Int("y", actor->y));
  actor->relation = static_cast<int>(reader.Int("relation", actor->relation));
  actor->attackable = reader.Bool("attackable", actor->attackable);
  actor->alive = reader.Bool("alive", actor->alive);
  actor->visible = reader.Bool("visible", actor->visible);
  actor->templateId = static_cast<int>(reader.Int("template", actor->templateId));
  actor->heroValue = static_cast<int>(reader.Int("hero_value", actor->heroValue));
  // Limited to the range of a signed byte.
  actor->petBarCells = static_cast<int>(reader.Int("petbar_cells", actor->petBarCells, -128, 127));
  // Stops at 2^53 because a Lua number is a double: 2^53 + 1 could not be told from its neighbour.
  actor->guid = static_cast<std::uint64_t>(
      reader.Int("guid", static_cast<std::int64_t>(actor->guid), 0, kExactMax));
  lua_State* L = reader.State();
  reader.Push("attrs"); /* attrs */
  if (!lua_isnil(L, -1)) {
    if (!lua_istable(L, -1)) Fail(reader.What() + ".attrs: {[id] = value} expected");
    const int attrs = lua_gettop(L);
    ForEach(L, attrs, [&](int key, int value) {
      const std::int64_t id = IntegerAt(L, key, reader.What() + ".attrs key");
      const std::int64_t v = IntegerAt(L, value, EntryName(reader.What() + ".attrs", id));
      if (id < kInt32Min || id > kInt32Max || v < kInt32Min || v > kInt32Max)
        Fail(reader.What() + ".attrs: ids and values are 32-bit, " +
             RangeText(kInt32Min, kInt32Max));
      // Sets just the ids listed; attributes the actor already has under other ids remain.
      actor->attributes[static_cast<int>(id)] = static_cast<int>(v);
    });
  }
  lua_pop(L, 1); /* -- */
}

// Builds a placement from one entry. Container, cell and type must be given; the data set is used
// only to find the layout for a pet.
ItemPlacement ReadItemPlacement(CTableReader& reader, const DataSet& data) {
  ItemPlacement item;
  item.container = static_cast<int>(reader.RequiredInt("container"));
  item.row = static_cast<int>(reader.Int("row", 0));
  item.cell = static_cast<int>(reader.RequiredInt("cell"));
  item.typeId = static_cast<int>(reader.RequiredInt("type"));
  // -1 for a kind, state or AI mode not given: the type's kind, the status's own.
  item.kind = static_cast<int>(reader.Has("kind") ? reader.Int("kind", 0, 0, 4) : -1);
  item.count = static_cast<int>(reader.Int("count", 1));
  item.bound = reader.Bool("bound", false);
  item.guid = static_cast<std::uint64_t>(reader.Int("guid", 0, 0, kExactMax));
  item.petState = static_cast<int>(reader.Has("state") ? reader.Int("state", 0, 0, 2) : -1);
  item.aiMode = static_cast<int>(reader.Has("ai") ? reader.Int("ai", 0, 0, 2) : -1);
  item.equippable = reader.Bool("equippable", true);
  lua_State* L = reader.State();
  // Both fill item.record, so accepting the two would let one overwrite the other.
  if (reader.Has("record") && reader.Has("pet")) Fail(reader.What() + ": record or pet, not both");
  item.record = reader.Text("record", "");
  // An empty text counts as no record. Past the checks here and below, the record is either empty
  // or exactly 179 bytes.
  if (!item.record.empty() && item.record.size() != 179)
    Fail(reader.What() + ".record: 179 bytes expected, " + std::to_string(item.record.size()) +
         " given");
  reader.Push("pet"); /* pet */
  if (!lua_isnil(L, -1)) {
    // Looked up only for an entry with a pet, so data without pets can do without this layout.
    const auto found = data.layouts.find("pet_record");
    if (found == data.layouts.end()) Fail(reader.What() + ".pet: no layout pet_record");
    PackRow(L, -1, *found->second, &item.record);
    if (item.record.size() != 179) Fail(reader.What() + ".pet: pet_record is not 179 bytes");
  }
  lua_pop(L, 1); /* -- */
  return item;
}

// Returns true with *out replaced, or false with the reason in *error. *out is assigned at the
// very end, so a failed load leaves it as it was.
bool LoadDataSet(const std::string& folder, DataSet* out, std::string* error) {
  std::unique_ptr<CLuaRuntime> lua;
  try {
    lua = std::make_unique<CLuaRuntime>();
  } catch (const std::bad_alloc&) {
    *error = "no memory for the data state";
    return false;
  }
  PrepareState(*lua);
  lua_State* L = lua->State();
  for (int i = 0; i < kDataFileCount; ++i) {
    const std::string path = folder + "/" + kDataFiles[i];
    // Tested ahead of luaL_loadfile so that a missing file gets a message of its own.
    if (!FileExists(path)) {
      *error = "missing data file " + path;
      return false;
    }
    // Leaves either the compiled chunk or the error message on the stack; the chunk is what
    // ProtectedCall then runs.
    if (luaL_loadfile(L, path.c_str()) != 0) { /* message */
      *error = lua_tostring(L, -1);
      lua_pop(L, 1); /* -- */
      return false;
    }
    const CallResult run = lua->ProtectedCall(0, 0);
    if (!run.ok) {
      *error = run.message;
      return false;
    }
  }
  // The globals become the data set inside a protected call, so that a Lua
  // error while reading them comes back as a message too. A mistake in the
  // data is told as the reader words it: the entry and the field, with no
  // name of this step and no traceback (it would show only this call).
  DataSet data;
  // Lives outside the function, which captures it and data by reference; both outlast the single
  // call made below.
  std::string mistake;
  lua->PushFunction("data set", [&data, &mistake](lua_State* S) {
    try {
      CExtractor(S, &data).Run();
    } catch (const std::exception& e) {
      // The exception ends here and the function returns normally, so the call itself still
      // reports success.
      mistake = e.what();
    }
    return 0;
  });
  const CallResult extracted = lua->ProtectedCall(0, 0);
  // Both must be tested, as a mistake in the data comes with an ok call. Of a Lua error only the
  // first line is kept: "x\ntraceback" becomes "x", and a message without a line break stays
  // whole, since substr then runs to the end.
  if (!mistake.empty() || !extracted.ok) {
    *error = !mistake.empty() ? mistake : extracted.message.substr(0, extracted.message.find('\n'));
    return false;
  }
  *out = std::move(data);
  return true;
}

// Prefers the folder "data" next to the running program and otherwise gives the folder set at
// build time.
std::string DefaultDataFolder() {
  char self[PATH_MAX];
  // readlink adds no terminating zero, so the path is built from the returned length. A failure
  // gives -1 and leads to the fallback.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string path(self, static_cast<size_t>(length));
    // Keeps the path up to and including its last slash: /opt/app/host gives /opt/app/data.
    const std::string beside = path.substr(0, path.rfind('/') + 1) + "data";
    if (FileExists(beside + "/" + kDataFiles[kDataFileCount - 1])) return beside;
  }
  // Returned without a look at the disk; if files are missing there, LoadDataSet reports the first
  // of them.
  return MENAGERIE_HOST_DATA_DIR;
}

}  // namespace host::world
