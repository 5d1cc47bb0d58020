#include "LuaRuntime.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "HostScriptArgs.h"

namespace host {
namespace {

// Registry key of the traceback function, kept aside so that a script that
// replaces debug.traceback cannot break error reports.
const char kTracebackKey[] = "host.traceback";

// The function's name in front of its message, unless the message already
// starts with it ("host.item: no container 0", "host.hero.name: ...").
std::string NamedMessage(const std::string& name, const std::string& message) {
  const bool named = message.compare(0, name.size(), name) == 0 && message.size() > name.size() &&
                     (message[name.size()] == ':' || message[name.size()] == '.');
  return named ? message : name + ": " + message;
}

}  // namespace

CLuaRuntime::CLuaRuntime() : m_state(luaL_newstate()) {
  if (m_state == nullptr) throw std::bad_alloc();
  luaL_openlibs(m_state);
  lua_getfield(m_state, LUA_GLOBALSINDEX, "debug"); /* debug */
  if (lua_istable(m_state, -1)) {
    lua_getfield(m_state, -1, "traceback");                  /* debug traceback */
    lua_setfield(m_state, LUA_REGISTRYINDEX, kTracebackKey); /* debug */
  }
  lua_pop(m_state, 1); /* -- */
}

// The state closes while the slot maps are still alive, so finalizers that Lua runs now can still
// look up their slots.
CLuaRuntime::~CLuaRuntime() { lua_close(m_state); }

int CLuaRuntime::NewSlot(const std::string& name, BoundFunction fn, int ownerId) {
  const int id = m_nextSlot++;
  m_slots[id] = std::make_shared<const Slot>(Slot{name, std::move(fn), ownerId});
  return id;
}

void CLuaRuntime::PushFunction(const std::string& name, BoundFunction fn, int ownerId) {
  const int slot = NewSlot(name, std::move(fn), ownerId);
  lua_pushlightuserdata(m_state, this);                /* self */
  lua_pushinteger(m_state, slot);                      /* self slot */
  lua_pushlstring(m_state, name.data(), name.size());  /* self slot name */
  lua_pushcclosure(m_state, &Trampoline, 3);           /* function */
}

int CLuaRuntime::Invoke(lua_State* L, int slotId, std::string* error) {
  const auto found = m_slots.find(slotId);
  if (found == m_slots.end()) {
    // The function's own name stays with the reference the script kept.
    size_t length = 0;
    const char* name = lua_tolstring(L, lua_upvalueindex(3), &length);
    *error = std::string(name, length) + ": function is no longer registered";
    return -1;
  }
  // Held for the call: the function may unregister itself.
  const std::shared_ptr<const Slot> slot = found->second;
  try {
    return slot->fn(L);
  } catch (const CScriptArgError& e) {
    *error = "bad argument #" + std::to_string(e.Index()) + " to '" + slot->name + "' (" +
             e.what() + ")";
  } catch (const std::exception& e) {
    *error = NamedMessage(slot->name, e.what());
  }
  return -1;
}

int CLuaRuntime::Trampoline(lua_State* L) {
  auto* self = static_cast<CLuaRuntime*>(lua_touserdata(L, lua_upvalueindex(1)));
  // The inner block matters: lua_error does not return and may jump past destructors, so the error
  // text is copied to the Lua stack and the string destroyed first.
  const int slotId = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
  {
    std::string error;
    const int results = self->Invoke(L, slotId, &error);
    if (results >= 0) return results;
    luaL_where(L, 1);                               /* where */
    lua_pushlstring(L, error.data(), error.size()); /* where error */
    lua_concat(L, 2);                               /* message */
  }
  // Every C++ local of the call is gone: raise the error.
  return lua_error(L);
}

// Compares the closure's slot number, since every bound function shares the same C function. The
// stack is left as it was found.
bool CLuaRuntime::GlobalIsSlot(const std::string& name, int slotId) const {
  lua_getfield(m_state, LUA_GLOBALSINDEX, name.c_str()); /* value */
  bool same = false;
  if (lua_tocfunction(m_state, -1) == &Trampoline &&
      lua_getupvalue(m_state, -1, 2) != nullptr) { /* value slot */
    same = lua_tointeger(m_state, -1) == slotId;
    lua_pop(m_state, 1); /* value */
  }
  lua_pop(m_state, 1); /* -- */
  return same;
}

void CLuaRuntime::DropGlobal(const std::string& name) {
  const auto global = m_globals.find(name);
  if (global == m_globals.end()) return;
  if (GlobalIsSlot(name, global->second)) {
    lua_pushnil(m_state);                                  /* nil */
    lua_setfield(m_state, LUA_GLOBALSINDEX, name.c_str()); /* -- */
  }
  m_slots.erase(global->second);
  m_globals.erase(global);
}

bool CLuaRuntime::RegisterGlobal(const std::string& name, BoundFunction fn, int moduleId) {
  if (name.empty() || !fn) return false;
  DropGlobal(name);
  PushFunction(name, std::move(fn), moduleId);           /* function */
  lua_setfield(m_state, LUA_GLOBALSINDEX, name.c_str()); /* -- */
  // The slot number that PushFunction has just used.
  m_globals[name] = m_nextSlot - 1;
  return true;
}

int CLuaRuntime::UnregisterModule(int moduleId) {
  // Most modules that end own no global: one pass over the slots tells so.
  if (std::none_of(m_slots.begin(), m_slots.end(),
                   [moduleId](const auto& slot) { return slot.second->ownerId == moduleId; }))
    return 0;
  std::vector<std::string> names;
  for (const auto& [name, slot] : m_globals)
    if (m_slots.at(slot)->ownerId == moduleId) names.push_back(name);
  for (const std::string& name : names) DropGlobal(name);
  return static_cast<int>(names.size());
}

int CLuaRuntime::OwnerOfGlobal(const std::string& name) const {
  const auto global = m_globals.find(name);
  return global != m_globals.end() ? m_slots.at(global->second)->ownerId : -1;
}

int CLuaRuntime::MessageHandler(lua_State* L) {
  if (!lua_isstring(L, 1)) return 1;                 /* keep a non-string error object intact */
  lua_getfield(L, LUA_REGISTRYINDEX, kTracebackKey); /* message traceback */
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1); /* message */
    return 1;
  }
  lua_pushvalue(L, 1);   /* message traceback message */
  lua_pushinteger(L, 2); /* message traceback message level; skip this handler */
  lua_call(L, 2, 1);     /* message message-with-traceback */
  return 1;
}

// Expects the function and its arguments on top of the stack. On success the results stay there
// for the caller; on failure the stack holds neither results nor message.
CallResult CLuaRuntime::ProtectedCall(int nargs, int nresults) {
  lua_State* L = m_state;
  // With 3 values on the stack and 2 arguments, the function is at 1; the handler is inserted at 1
  // and the function moves to 2.
  const int base = lua_gettop(L) - nargs; /* the function's index */
  lua_pushcfunction(L, &MessageHandler);
  lua_insert(L, base); /* handler below the function and its arguments */
  const int status = lua_pcall(L, nargs, nresults, base);
  lua_remove(L, base); /* the handler */
  CallResult result;
  if (status == 0) return result;
  result.ok = false;
  const char* message = lua_tostring(L, -1);
  // Copied before the pop, after which Lua may collect the string.
  result.message = message != nullptr ? message : "(error object is not a string)";
  lua_pop(L, 1); /* -- */
  return result;
}

}  // namespace host
