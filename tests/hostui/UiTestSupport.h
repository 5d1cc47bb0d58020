// Shared helpers of the UI service tests: a host whose transcript is kept,
// its services found the way a module finds them, and Lua chunks run in the
// host's own state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceDisplay.h"
#include "GameUI.h"
#include "HostService.h"
#include "ModuleHost.h"
#include "ScriptApi.h"

namespace uitest {

class UiHostTest : public ::testing::Test {
 protected:
  UiHostTest() {
    m_host.Recorder().SetTranscript([this](const std::string& line) { m_lines.push_back(line); },
                                    false);
    host::InstallHostTable(m_host);
  }

  template <class TService>
  TService* Find(const char* key) {
    return ServiceFromModule<TService>(m_host.Registry().FindModule(key));
  }
  IGameUI* GameUI() { return Find<IGameUI>(kServiceKeyGameUI); }
  IScript* Script() { return Find<IScript>(kServiceKeyScript); }
  IRemindSystem* Remind() { return Find<IRemindSystem>(kServiceKeyRemindSystem); }
  IInfoSystem* Info() { return Find<IInfoSystem>(kServiceKeyInfoSystem); }
  IDisplay* Display() { return Find<IDisplay>(kServiceKeyDisplay); }

  lua_State* L() { return m_host.Lua().State(); }

  // Runs the chunk; its results are left on the stack. An error fails the
  // test and answers false.
  bool Run(const std::string& chunk, int results = 0) {
    if (luaL_loadstring(L(), chunk.c_str()) != 0) {
      ADD_FAILURE() << lua_tostring(L(), -1);
      lua_pop(L(), 1);
      return false;
    }
    const host::CallResult result = m_host.Lua().ProtectedCall(0, results);
    if (!result.ok) ADD_FAILURE() << result.message;
    return result.ok;
  }
  // Runs the chunk expecting an error; answers its message.
  std::string RunError(const std::string& chunk) {
    if (luaL_loadstring(L(), chunk.c_str()) != 0) {
      const std::string message = lua_tostring(L(), -1);
      lua_pop(L(), 1);
      return message;
    }
    const host::CallResult result = m_host.Lua().ProtectedCall(0, 0);
    EXPECT_FALSE(result.ok) << chunk;
    return result.message;
  }
  // The chunk's one result as a number (it must be one).
  double Number(const std::string& chunk) {
    if (!Run(chunk, 1)) return -1;
    const double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return value;
  }
  bool Boolean(const std::string& chunk) {
    if (!Run(chunk, 1)) return false;
    const bool value = lua_toboolean(L(), -1) != 0;
    lua_pop(L(), 1);
    return value;
  }
  std::string String(const std::string& chunk) {
    if (!Run(chunk, 1)) return std::string();
    size_t size = 0;
    const char* text = lua_tolstring(L(), -1, &size);
    const std::string value = text != nullptr ? std::string(text, size) : std::string("(nil)");
    lua_pop(L(), 1);
    return value;
  }

  // The transcript lines since the last call.
  std::vector<std::string> Lines() {
    std::vector<std::string> taken;
    taken.swap(m_lines);
    return taken;
  }

  // Before the host: modules still write lines while the host ends.
  std::vector<std::string> m_lines;
  host::CModuleHost m_host;
};

}  // namespace uitest
