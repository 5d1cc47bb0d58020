// The host's one Lua 5.1 state, and the two doors between it and C++.
//
// Into Lua: every C++ function that Lua can call goes through one trampoline.
// It calls the function, turns a std::exception into a Lua error (the
// function's name and the script's position in front of the message) after
// the function's locals are gone, and lets Lua's own errors pass. A function
// registered as a global belongs to a module ID and is dropped with
// UnregisterModule; a script that kept a reference to a dropped function gets
// a Lua error, with the function's name, when it calls it. The host keeps
// nothing of a dropped function: its name lives in the Lua function itself
// (an upvalue), and goes with the script's last reference.
//
// Out of Lua: every host-to-Lua call goes through ProtectedCall, which puts a
// message handler below the function (as the stand-alone interpreter does)
// so that an error comes back with its traceback.
//
// The library is Debian's C++ build of Lua 5.1: a Lua error is a C++
// exception that unwinds C++ frames, so no code here catches everything
// around a Lua call.
#pragma once

#include <functional>
#include <lua.hpp>
#include <map>
#include <memory>
#include <string>

namespace host {

using BoundFunction = std::function<int(lua_State*)>;

// The owner of the host's own functions (the `host` table).
constexpr int kHostOwnerId = 0;

struct CallResult {
  bool ok = true;
  std::string message;  // the error with its traceback when not ok
};

class CLuaRuntime {
 public:
  // A fresh state with the standard libraries open. Throws std::bad_alloc
  // when no state can be made.
  CLuaRuntime();
  ~CLuaRuntime();
  CLuaRuntime(const CLuaRuntime&) = delete;
  CLuaRuntime& operator=(const CLuaRuntime&) = delete;

  lua_State* State() const { return m_state; }

  // Pushes a Lua function that calls fn through the trampoline; the name is
  // the one error messages give.
  void PushFunction(const std::string& name, BoundFunction fn, int ownerId = kHostOwnerId);

  // Makes fn the global `name`, owned by the module ID; a function
  // registered earlier under the name is dropped first. Returns false for an
  // empty name or a null function. A plain lua_CFunction converts to fn.
  bool RegisterGlobal(const std::string& name, BoundFunction fn, int moduleId);
  // Drops every global function of the module ID; a global that a script has
  // meanwhile set to something else is left alone. Returns how many were
  // dropped.
  int UnregisterModule(int moduleId);
  // The module ID that owns the global function, or -1.
  int OwnerOfGlobal(const std::string& name) const;

  // Calls the function that stands below nargs arguments on top of the
  // stack, with the traceback handler. On success nresults values are left
  // on the stack; on failure nothing is, and the message is returned.
  CallResult ProtectedCall(int nargs, int nresults);

 private:
  struct Slot {
    std::string name;
    BoundFunction fn;
    int ownerId;
  };

  static int Trampoline(lua_State* L);
  static int MessageHandler(lua_State* L);
  // Runs the slot's function; -1 with *error set when it threw.
  int Invoke(lua_State* L, int slotId, std::string* error);
  int NewSlot(const std::string& name, BoundFunction fn, int ownerId);
  bool GlobalIsSlot(const std::string& name, int slotId) const;
  void DropGlobal(const std::string& name);

  lua_State* m_state;
  std::map<int, std::shared_ptr<const Slot>> m_slots;
  std::map<std::string, int> m_globals;       // global name -> slot
  int m_nextSlot = 1;
};

}  // namespace host
