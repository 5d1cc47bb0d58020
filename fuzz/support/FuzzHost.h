// What the fuzz drivers of the real module library share: the trap for a
// driver that lost its footing, the quiet start of the host with the library,
// and the server's message-8 body around one record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleHost.h"
#include "PetProtocolMessages.h"

namespace fuzzhost {

// A driver whose fixed set-up did not take (a library not loaded, its start
// pets not listed) would fuzz nothing: it stops at once.
[[noreturn]] inline void Broken() { __builtin_trap(); }

// Loads the library into the host, makes every module it exports and starts
// them, with no transcript: nothing reads one, and building it costs time.
inline void StartQuietly(host::CModuleHost& host) {
  std::string error;
  if (!host.World().Loaded() || !host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) Broken();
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
