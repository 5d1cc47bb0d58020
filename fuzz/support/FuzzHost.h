// What the fuzz drivers of the module libraries share: the trap for a
// driver that lost its footing, what every input's fresh host takes from the
// run (the data set and the library, neither of which a host changes), the
// quiet start of the host with the library, and the server's message-8 body
// around one record.
//
// Every input plays on a host of its own, made for it and gone with it, so
// that no input leaves anything to the next one: a finding replays from its
// input alone, and a run's memory stays what one input needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ModuleHost.h"
#include "ModuleLibrary.h"
#include "PetProtocolMessages.h"
#include "Platform.h"
#include "world/DataSet.h"

namespace fuzzhost {

// A driver whose fixed set-up did not take (a library not loaded, its start
// pets not listed) would fuzz nothing: it stops at once.
[[noreturn]] inline void Broken() { __builtin_trap(); }

// The data set, read once for the whole run: reading it was most of a fresh
// host's cost. Null when it cannot be read (the host then says why).
inline std::shared_ptr<const host::world::DataSet> SharedDataSet() {
  static const std::shared_ptr<const host::world::DataSet> data = [] {
    auto set = std::make_shared<host::world::DataSet>();
    std::string error;
    if (!host::world::LoadDataSet(host::world::DefaultDataFolder(), set.get(), &error)) {
      std::fprintf(stderr, "no data set: %s\n", error.c_str());
      set.reset();
    }
    return std::shared_ptr<const host::world::DataSet>(std::move(set));
  }();
  return data;
}

// The module library at the path, loaded once for the whole run (a driver
// loads one library only).
inline std::shared_ptr<const host::CModuleLibrary> SharedLibrary(const char* path) {
  static const std::shared_ptr<const host::CModuleLibrary> library = [path] {
    std::string error;
    std::shared_ptr<const host::CModuleLibrary> opened = host::CModuleLibrary::Open(path, &error);
    if (opened == nullptr) std::fprintf(stderr, "no library: %s\n", error.c_str());
    return opened;
  }();
  return library;
}

// The clock and the module's random numbers where every input finds them,
// before anything of its host is made.
struct CFixedStart {
  CFixedStart() {
    PlatformSetTickCount(0);
    PlatformSeedRand(1);
  }
};

// A host for one input, on the run's data set. Its session ends as a
// host's does, with the stop event (at the latest when the host goes): the
// library keeps a few values for the life of the process, and its modules
// forget at their stop those that belong to one session.
class CInputHost : private CFixedStart, public host::CModuleHost {
 public:
  CInputHost() : host::CModuleHost(SharedDataSet()) {}
  ~CInputHost() { EndSession(); }
  CInputHost(const CInputHost&) = delete;
  CInputHost& operator=(const CInputHost&) = delete;

  void EndSession() {
    if (m_ended) return;
    m_ended = true;
    Stop();
  }

 private:
  bool m_ended = false;
};

// Gives the host the run's library, makes every module it exports and starts
// them, with no transcript: nothing reads one, and building it costs time.
inline void StartQuietly(host::CModuleHost& host, const char* libraryPath) {
  std::shared_ptr<const host::CModuleLibrary> library = SharedLibrary(libraryPath);
  if (!host.World().Loaded() || library == nullptr) Broken();
  host.UseLibrary(std::move(library));
  host.CreateLibraryModules();
  host.Recorder().SetTranscript(nullptr, false);
  host.Start();
}

using Body = std::vector<std::uint8_t>;

// Message 8 with one record of the given type; the payload is cut to the
// record's room and the rest stays zero.
inline Body Reply(std::uint8_t recordType, const void* payload, std::size_t size) {
  Body body(sizeof(PetReplyMsg) + kPetReplyRecordSize, 0);
  PetReplyMsg head{};
  head.recordCount = 1;
  std::memcpy(body.data(), &head, sizeof head);
  body[sizeof head] = recordType;
  if (size > 0)
    std::memcpy(body.data() + sizeof head + 1, payload, std::min(size, kPetReplyRecordBodySize));
  return body;
}

}  // namespace fuzzhost
