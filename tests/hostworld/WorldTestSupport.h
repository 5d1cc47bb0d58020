// Shared helpers of the world tests: a module host without a library (its
// world filled from the default data set), the services as the library
// finds them, Lua chunks run against the `host` table, and the recorded
// lines.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorServices.h"
#include "HostService.h"
#include "ItemServices.h"
#include "ModuleHost.h"
#include "Platform.h"
#include "ResourceServices.h"
#include "ScriptApi.h"

namespace worldtest {

// The service the library finds under the key, as its interface.
template <class TService>
TService* Service(host::CModuleHost& host, const char* key) {
  return ServiceFromModule<TService>(host.Registry().FindModule(key));
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSetTickCount(0);
    ASSERT_TRUE(m_host.World().Loaded()) << m_host.World().LoadError();
  }
  void TearDown() override { PlatformUseRealClock(); }

  host::world::CHostWorld& World() { return m_host.World(); }
  IItemLogic* Items() { return Service<IItemLogic>(m_host, kServiceKeyItemLogic); }
  IActorMgr* Actors() { return Service<IActorMgr>(m_host, kServiceKeyActorMgr); }
  IResourceMgr* Resources() { return Service<IResourceMgr>(m_host, kServiceKeyResourceMgr); }
  IRecordLoader* Records() { return Service<IRecordLoader>(m_host, kServiceKeyRecordLoader); }

  // The lines recorded since the last call.
  std::vector<std::string> Lines() { return m_host.Recorder().TakeLines(); }
  // Whether a line recorded since the last call starts with `head`.
  bool Saw(const std::string& head) {
    for (const std::string& line : Lines())
      if (line.compare(0, head.size(), head) == 0) return true;
    return false;
  }

  // Runs a Lua chunk against the host table; the error text, or "" when it
  // ran. The first call installs the table.
  std::string Run(const std::string& chunk) {
    if (!m_installed) {
      host::InstallHostTable(m_host);
      m_installed = true;
    }
    lua_State* L = m_host.Lua().State();
    if (luaL_loadstring(L, chunk.c_str()) != 0) {
      std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      return error;
    }
    const host::CallResult result = m_host.Lua().ProtectedCall(0, 0);
    return result.ok ? std::string() : result.message;
  }
  // Runs `return EXPRESSION` and answers the number.
  double Number(const std::string& expression) {
    lua_State* L = m_host.Lua().State();
    EXPECT_EQ(Run("result__ = " + expression), "");
    lua_getglobal(L, "result__");
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
  }

  host::CModuleHost m_host;
  bool m_installed = false;
};

}  // namespace worldtest
