/*
 * Builds the table of functions with which a Lua script drives the host. One group works on its
 * arguments and the platform's clock and random numbers alone; the other consists of methods of a
 * single CHostCalls object that reaches the host. Arguments are checked with shared helpers. Input
 * goes in through Dispatch and Frame, and what came of it is read back from the recorder as Lua
 * lists. The installer pushes the table, fills it from the two entry lists, lets the UI, world and
 * pet code add to it, and last makes it global.
 */
#include "ScriptApi.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BytePack.h"
#include "Charset.h"
#include "HostScriptArgs.h"
#include "PetScriptApi.h"
#include "Platform.h"
#include "ScriptFields.h"
#include "ServerMessages.h"
#include "SharedNumbers.h"
#include "UiScriptApi.h"
#include "world/WorldScriptApi.h"

namespace host {
namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

// The integral number at the index, within [low, high]; an argument error
// otherwise.
std::int64_t CheckInteger(lua_State* L, int index, std::int64_t low, std::int64_t high) {
  const lua_Number n = ArgNumber(L, index);
  // 2^63 as a double: the first value beyond the 64-bit range.
  constexpr lua_Number kLimit = 9223372036854775808.0;
  // NaN and fractions fail the floor test, infinities the range test. -2^63 is let through and
  // 2^63 is not, because the cast that follows is defined just for values that fit 64 bits.
  if (n != std::floor(n) || !(n >= -kLimit && n < kLimit)) ArgError(index, "integer expected");
  const auto value = static_cast<std::int64_t>(n);
  if (value < low || value > high) ArgError(index, "value out of range, " + RangeText(low, high));
  return value;
}

std::int64_t OptInteger(lua_State* L, int index, std::int64_t low, std::int64_t high,
                        std::int64_t fallback) {
  return lua_isnoneornil(L, index) ? fallback : CheckInteger(L, index, low, high);
}

std::string_view CheckBytes(lua_State* L, int index) {
  // The size is taken along because the bytes may contain zeros. No copy is made here, so the view
  // must not outlive the argument.
  size_t size = 0;
  const char* bytes = ArgLString(L, index, &size);
  return std::string_view(bytes, size);
}

void PushBytes(lua_State* L, std::string_view bytes) {
  lua_pushlstring(L, bytes.data(), bytes.size());
}

EventParam PointerParam(const void* pointer) { return reinterpret_cast<EventParam>(pointer); }

// An event parameter from a script: nil 0, a boolean 0 or 1, an integer, a
// pointer handed out earlier, or a text (a pointer to a NUL-ended copy kept
// in *texts until the event is over).
EventParam CheckEventParam(lua_State* L, int index, std::vector<std::string>* texts) {
  // lua_type looks at the actual type, so the string "12" is passed as text and not as the number
  // 12.
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return 0;
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index);
    case LUA_TNUMBER:
      return static_cast<EventParam>(CheckInteger(L, index, std::numeric_limits<EventParam>::min(),
                                                  std::numeric_limits<EventParam>::max()));
    case LUA_TLIGHTUSERDATA:
      return PointerParam(lua_touserdata(L, index));
    case LUA_TSTRING:
      // The returned pointer leads into the vector's element. A short string may keep its
      // characters inside the object itself, so growth of the vector could leave earlier pointers
      // dangling; the caller must reserve room beforehand.
      texts->push_back(std::string(CheckBytes(L, index)));
      return PointerParam(texts->back().c_str());
    default:
      ArgError(index, "number, string or nil expected");
  }
}

// A pointer becomes light userdata, which a script can hand back to CheckEventParam unchanged. As
// a number, a value beyond 2^53 could lose its low bits.
void PushParam(lua_State* L, EventParam value, bool pointer) {
  if (pointer)
    lua_pushlightuserdata(L, reinterpret_cast<void*>(value));
  else
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

void FillFired(lua_State* L, const FiredEvent& event) {
  SetNumberField(L, "cat", event.category);
  SetNumberField(L, "code", event.code);
  SetNumberField(L, "sender", event.senderId);
  lua_createtable(L, 4, 0); /* entry p */
  for (int i = 0; i < 4; ++i) {
    PushParam(L, event.params[i], event.isPointer[i]); /* entry p value */
    lua_rawseti(L, -2, i + 1);                         /* entry p */
  }
  lua_setfield(L, -2, "p"); /* entry */
  // Without the sent flag p5 stays unset and reads as nil.
  if (event.sent) {
    PushParam(L, event.params[4], event.isPointer[4]); /* entry p5 */
    lua_setfield(L, -2, "p5");                         /* entry */
  }
}

void FillNumbered(lua_State* L, const NumberedText& item) {
  SetNumberField(L, "num", item.number);
  SetTextField(L, "text", item.text);
}

// field = {values[0], ..., values[count - 1]} on the table on top.
void SetIntegerList(lua_State* L, const char* field, const int* values, int count) {
  lua_createtable(L, count, 0); /* entry list */
  for (int i = 0; i < count; ++i) {
    lua_pushnumber(L, values[i]); /* entry list value */
    lua_rawseti(L, -2, i + 1);    /* entry list */
  }
  lua_setfield(L, -2, field); /* entry */
}

void FillReminder(lua_State* L, const ReminderRecord& reminder) {
  SetNumberField(L, "num", reminder.number);
  SetTextField(L, "text", reminder.text);
  SetNumberField(L, "channel", reminder.channel);
  if (reminder.confirm) SetIntegerList(L, "tags", reminder.tags, 2);
}

int Pack(lua_State* L) {
  const std::vector<PackItem> items = ParsePackFormat(CheckBytes(L, 1));
  std::string out;
  // Counts Lua arguments, not items: an item that takes no value leaves it alone. Over a value,
  // padding and a second value, arg goes 2, 3, 3, 4.
  int arg = 2;
  for (const PackItem& item : items) {
    if (!item.TakesValue()) {
      PackZeros(item, &out);
    } else if (item.IsText()) {
      PackText(item, CheckBytes(L, arg++), &out);
    } else {
      PackInteger(item,
                  CheckInteger(L, arg++, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()),
                  &out);
    }
  }
  // lua_isnone and not lua_isnoneornil, so a surplus nil is an error too.
  if (!lua_isnone(L, arg)) ArgError(arg, "more values than the format takes");
  PushBytes(L, out);
  return 1;
}

int Unpack(lua_State* L) {
  const std::vector<PackItem> items = ParsePackFormat(CheckBytes(L, 1));
  const std::string_view data = CheckBytes(L, 2);
  // The start is 1-based and may lie one past the end: 4 bytes allow 1 to 5, where 5 gives pos 4
  // with nothing left to read.
  const auto start = OptInteger(L, 3, 1, static_cast<std::int64_t>(data.size()) + 1, 1);
  std::size_t pos = static_cast<std::size_t>(start - 1);
  // One slot per item and one for the next position. Lua guarantees a C function just 20 free
  // slots, which a long format would exceed.
  luaL_checkstack(L, static_cast<int>(items.size()) + 1, "too many values to unpack");
  int results = 0;
  for (const PackItem& item : items) {
    if (!item.TakesValue()) {
      SkipItem(item, data, &pos);
      continue;
    }
    if (item.IsText())
      PushBytes(L, UnpackText(item, data, &pos));
    else
      lua_pushnumber(L, static_cast<lua_Number>(UnpackInteger(item, data, &pos)));
    ++results;
  }
  // pos is the 0-based offset of the first unread byte, so pos + 1 can be passed as the start of
  // the next unpack. Reading 6 bytes from start 1 yields 7.
  lua_pushnumber(L, static_cast<lua_Number>(pos + 1)); /* values next */
  return results + 1;
}

int Utf8(lua_State* L) {
  PushBytes(L, GbkToUtf8(CheckBytes(L, 1)));
  return 1;
}

int Gbk(lua_State* L) {
  PushBytes(L, Utf8ToGbk(CheckBytes(L, 1)));
  return 1;
}

int Clock(lua_State* L) {
  // Without an argument, or with nil, the clock is only read; otherwise the value returned is read
  // after the change.
  if (!lua_isnoneornil(L, 1))
    PlatformSetTickCount(static_cast<DWORD>(CheckInteger(L, 1, 0, kUint32Max)));
  lua_pushnumber(L, GetTickCount());
  return 1;
}

int Seed(lua_State* L) {
  PlatformSeedRand(static_cast<unsigned>(CheckInteger(L, 1, 0, kUint32Max)));
  return 0;
}

// The script-facing calls that need the host.
class CHostCalls {
 public:
  explicit CHostCalls(CModuleHost& host) : m_host(host) {}

  int Start(lua_State*) {
    m_host.Start();
    return 0;
  }

  int Stop(lua_State*) {
    m_host.Stop();
    return 0;
  }

  int Recv(lua_State* L) {
    const auto message = static_cast<std::uint32_t>(CheckInteger(L, 1, 0, kUint32Max));
    const std::string_view body = CheckBytes(L, 2);
    // A missing flag reads as false, so padding is the default. In Lua the number 0 is true and
    // would switch it off.
    const bool exact = lua_toboolean(L, 3) != 0;
    std::string decoded(body);
    // resize cannot cut the body, as DecodedMessageSize never returns less than its size. Message
    // 15 with a 10-byte body grows to 184 bytes; message 8 whose count byte is 2 grows to 4 + 2 *
    // 10750 = 21504 if shorter.
    if (!exact) decoded.resize(DecodedMessageSize(static_cast<int>(message), body), '\0');
    m_host.Dispatch(kCategoryNetMessage, message, 0, PointerParam(decoded.data()),
                    static_cast<EventParam>(decoded.size()));
    return 0;
  }

  int Event(lua_State* L) {
    const auto category = static_cast<std::uint32_t>(CheckInteger(L, 1, 0, kUint32Max));
    const auto code = static_cast<std::uint32_t>(CheckInteger(L, 2, 0, kUint32Max));
    std::vector<std::string> texts;
    texts.reserve(3);  // the copies must not move while the event is under way
    const EventParam p1 = CheckEventParam(L, 3, &texts);
    const EventParam p2 = CheckEventParam(L, 4, &texts);
    const EventParam p3 = CheckEventParam(L, 5, &texts);
    std::vector<CEventDispatcher::ListenerResult> results;
    m_host.Dispatch(category, code, p1, p2, p3, &results);
    lua_createtable(L, 0, static_cast<int>(results.size())); /* answers */
    for (const CEventDispatcher::ListenerResult& answer : results) {
      // Answers are keyed by module name, or by ID when the module is not found or has no name. Of
      // two answers under one key the later replaces the earlier.
      IModule* module = m_host.Group().ModuleById(answer.moduleId);
      const char* name = module != nullptr ? module->GetName() : nullptr;
      if (name != nullptr)
        lua_pushstring(L, name); /* answers name */
      else
        lua_pushnumber(L, answer.moduleId); /* answers id */
      lua_pushnumber(L, answer.result);     /* answers key result */
      lua_rawset(L, -3);                    /* answers */
    }
    return 1;
  }

  int Frame(lua_State* L) {
    m_host.Frame(static_cast<int>(CheckInteger(L, 1, 0, kIntMax)));
    return 0;
  }

  int Frames(lua_State* L) {
    const auto count = CheckInteger(L, 1, 0, kIntMax);
    const auto ms = static_cast<int>(CheckInteger(L, 2, 0, kIntMax));
    for (std::int64_t i = 0; i < count; ++i) m_host.Frame(ms);
    return 0;
  }

  int Sent(lua_State* L) {
    PushTableList(L, m_host.Recorder().TakeSent(), [](lua_State* S, const SentRequest& request) {
      SetNumberField(S, "msg", request.message);
      SetTextField(S, "body", request.body);
    });
    return 1;
  }

  int Fired(lua_State* L) {
    PushTableList(L, m_host.Recorder().TakeFired(), FillFired);
    return 1;
  }

  int UIEvents(lua_State* L) {
    PushTableList(L, m_host.Recorder().TakeUIEvents(), FillNumbered);
    return 1;
  }

  int Reminders(lua_State* L) {
    PushTableList(L, m_host.Recorder().TakeReminders(), FillReminder);
    return 1;
  }

  int Dialogs(lua_State* L) {
    PushTableList(L, m_host.Recorder().TakeDialogs(), [](lua_State* S, const DialogRecord& dialog) {
      SetTextField(S, "text", dialog.text);
      SetTextField(S, "title", dialog.title);
      lua_pushboolean(S, dialog.question); /* entry question */
      lua_setfield(S, -2, "question");     /* entry */
      SetNumberField(S, "style", dialog.style);
      // Fields that do not apply are left unset, so a script sees nil for p on a dialog that is no
      // question, and for info, a and b without the info flag.
      if (dialog.question) SetIntegerList(S, "p", dialog.p, 5);
      if (dialog.info) {
        lua_pushboolean(S, 1);       /* entry true */
        lua_setfield(S, -2, "info"); /* entry */
        SetTextField(S, "a", dialog.textA);
        SetTextField(S, "b", dialog.textB);
      }
    });
    return 1;
  }

  int Answer(lua_State* L) {
    const bool ok = lua_toboolean(L, 1) != 0;
    lua_pushboolean(L, m_host.Recorder().AnswerOldestDialog(ok));
    return 1;
  }

  // Built by hand because PushTableList would wrap each line in a table of its own.
  int Logs(lua_State* L) {
    const std::vector<std::string> lines = m_host.Recorder().TakeLogs();
    lua_createtable(L, static_cast<int>(lines.size()), 0); /* list */
    int n = 0;
    for (const std::string& line : lines) {
      PushBytes(L, line);      /* list line */
      lua_rawseti(L, -2, ++n); /* list */
    }
    return 1;
  }

  int Modules(lua_State* L) {
    std::vector<IModule*> modules = m_host.Group().Modules();
    PushTableList(L, modules, [](lua_State* S, IModule* module) {
      SetNumberField(S, "id", module->GetID());
      const char* name = module->GetName();
      // A null name must not reach SetTextField, whose string_view would be built from a null
      // pointer.
      SetTextField(S, "name", name != nullptr ? name : "");
    });
    return 1;
  }

  int Logging(lua_State* L) {
    // Here nil is a value: logging(nil) switches the log off, while logging() just reports the
    // state.
    if (!lua_isnone(L, 1)) m_host.Kernel().SetLogEnabled(lua_toboolean(L, 1) != 0);
    lua_pushboolean(L, m_host.Kernel().LogEnabled());
    return 1;
  }

 private:
  // Not owned: the host must outlive the Lua functions that reach it through this object.
  CModuleHost& m_host;
};

using HostCall = int (CHostCalls::*)(lua_State*);

struct HostCallEntry {
  const char* name;
  HostCall call;
};

constexpr HostCallEntry kHostCalls[] = {
    {"start", &CHostCalls::Start},       {"stop", &CHostCalls::Stop},
    {"recv", &CHostCalls::Recv},         {"event", &CHostCalls::Event},
    {"frame", &CHostCalls::Frame},       {"frames", &CHostCalls::Frames},
    {"sent", &CHostCalls::Sent},         {"fired", &CHostCalls::Fired},
    {"uievents", &CHostCalls::UIEvents}, {"reminders", &CHostCalls::Reminders},
    {"dialogs", &CHostCalls::Dialogs},   {"answer", &CHostCalls::Answer},
    {"logs", &CHostCalls::Logs},         {"modules", &CHostCalls::Modules},
    {"logging", &CHostCalls::Logging},
};

struct PlainCallEntry {
  const char* name;
  lua_CFunction call;
};

constexpr PlainCallEntry kPlainCalls[] = {
    {"clock", &Clock},   {"seed", &Seed}, {"pack", &Pack},
    {"unpack", &Unpack}, {"utf8", &Utf8}, {"gbk", &Gbk},
};

}  // namespace

void InstallHostTable(CModuleHost& host) {
  CLuaRuntime& lua = host.Lua();
  lua_State* L = lua.State();
  // Each closure made from kHostCalls holds a share, so the object lives on after this function
  // returns, until the last of them is gone.
  auto calls = std::make_shared<CHostCalls>(host);
  lua_createtable(L, 0, static_cast<int>(std::size(kHostCalls) + std::size(kPlainCalls)));
  /* host */
  for (const HostCallEntry& entry : kHostCalls) {
    const HostCall call = entry.call;
    lua.PushFunction(HostCallName(entry.name),
                     [calls, call](lua_State* S) { return ((*calls).*call)(S); });
    lua_setfield(L, -2, entry.name); /* host */
  }
  for (const PlainCallEntry& entry : kPlainCalls) {
    lua.PushFunction(HostCallName(entry.name), entry.call);
    lua_setfield(L, -2, entry.name); /* host */
  }
  AddUiCalls(lua, host.Ui(), host.Recorder());              /* host */
  world::AddWorldCalls(lua, host.World(), host.Recorder()); /* host */
  AddPetCalls(host);                                        /* host */
  // Pops the table, so it must come after everything that adds to it, and leaves the stack as it
  // was on entry.
  lua_setfield(L, LUA_GLOBALSINDEX, "host");                /* -- */
}

}  // namespace host
