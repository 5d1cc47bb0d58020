// Shared helpers of the host tests: a host with the fixture library loaded,
// the fixture's own lines, and its test-helper exports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleHost.h"

namespace hosttest {

constexpr const char kSystemKey[] = "Menagerie2.PetSystemLogic";
constexpr const char kActivedPetKey[] = "Menagerie2.ActivedPet";
constexpr const char kPublisherKey[] = "Menagerie2.PetProtocolHandlerEventPublisher";

// The lines the fixture's modules wrote through the logger since the last
// call, without their channel.
inline std::vector<std::string> FixtureLines(host::CModuleHost& host) {
  static const std::string kChannel = "Fixture ";
  std::vector<std::string> lines;
  for (const std::string& line : host.Recorder().TakeLogs())
    if (line.compare(0, kChannel.size(), kChannel) == 0)
      lines.push_back(line.substr(kChannel.size()));
  return lines;
}

// A test-helper export of the fixture library.
template <class Function>
Function FixtureExport(const host::CModuleLibrary& library, const char* name) {
  void* symbol = library.Symbol(name);
  EXPECT_NE(symbol, nullptr) << name;
  return reinterpret_cast<Function>(symbol);
}

inline int FixtureLiveObjects(const host::CModuleLibrary& library) {
  return FixtureExport<int (*)()>(library, "FixtureLiveObjects")();
}

// A host with the fixture library loaded and, unless told otherwise, every
// module it exports created.
class FixtureHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_host.LoadLibrary(FIXTURE_LIBRARY, &error)) << error;
    m_created = m_host.CreateLibraryModules();
  }

  IModule* Module(const char* key) { return m_host.Registry().FindModule(key); }
  int Id(const char* key) { return Module(key)->GetID(); }
  std::vector<std::string> Said() { return FixtureLines(m_host); }
  const host::CModuleLibrary& Library() { return *m_host.Library(); }

  host::CModuleHost m_host;
  std::vector<IModule*> m_created;
};

}  // namespace hosttest
