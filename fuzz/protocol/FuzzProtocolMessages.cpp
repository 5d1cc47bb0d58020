// Feeds arbitrary bodies of the five received pet messages through the
// protocol publisher, dispatched by the host stand-in, to a listener of all
// seven interfaces that reads everything it is given.
//
// Input: byte 0 picks the message (low three bits, modulo 5) and the length
// the host passes (bit 3 set: no length, the body padded with zeros to the
// message's full layout size); the rest is the body, at its exact length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PublisherHarness.h"

namespace {

constexpr int kMessages[] = {8, 15, 23, 24, 36};

[[noreturn]] void Broken() { __builtin_trap(); }

// Reads every entry a listener may read and checks the promises of the
// bounded copies.
class CReadingListener final : public TPetProtocolHandlerEventHelper,
                               public TEventHelper<IPetListPetListOptionProtocolHandlerEvent, 1>,
                               public TEventHelper<IPetListPetListProtocolHandlerEvent, 1>,
                               public TEventHelper<IPetListPetWearProtocolHandlerEvent, 1>,
                               public TEventHelper<IPetAttrProtocolHandlerEvent, 1>,
                               public TEventHelper<IPetEnterWorldProtocolHandlerEvent, 1> {
 public:
  IEvent* AsEvent() { return static_cast<IPetAttrProtocolHandlerEvent*>(this); }
  std::uint64_t sum = 0;

  void OnPetRenamed(int, const char* name) override {
    if (name == nullptr || std::strlen(name) >= kPetRenameFieldSize) Broken();
    sum += std::strlen(name);
  }
  void OnPetRecordUpdated(int, PetRecord r) override { sum += r.petId; }
  void OnPetInfoChanged(int, PetRecord r) override { sum += r.petId; }
  void OnPetStateChanged(int, std::uint8_t s) override { sum += s; }
  void OnListOption7(std::uint16_t v) override { sum += v; }
  void OnPetDataUpdated(int, PetDataBlock b) override { sum += PetName(b).size(); }
  void OnPetSkillsChanged(int, SkillGridBlock g) override { sum += SkillGridCellCount(g); }
  void OnListOption11(int, std::uint8_t v) override { sum += v; }
  void OnCastPetSkill(int i) override { sum += static_cast<unsigned>(i); }
  void OnPetListed(PetRecord r) override { sum += r.petId; }
  void OnPetRemoved(PetRecord r) override { sum += r.petId; }
  void OnPetWear(int i, PetRecord r) override { sum += r.petId + static_cast<unsigned>(i); }

  void OnAttrChanged(const PetAttrChangeMsg* m) override {
    if (m == nullptr) return;
    if (m->count > static_cast<int>(kPetAttrChangeRoom)) Broken();
    for (int i = 0; i < m->count; ++i) sum += static_cast<unsigned>(m->entries[i].value);
  }
  void OnAttrList(const PetAttrListMsg* m) override {
    if (m == nullptr) Broken();  // message 36 publishes no null body
    if (m->count > static_cast<int>(kPetAttrListRoom)) Broken();
    for (int b = 0; b < m->count; ++b) {
      const AttrModList& list = m->blocks[b].list;
      if (list.count > AttrModList::kRoom) Broken();
      for (int i = 0; i < list.count; ++i) sum += static_cast<unsigned>(list.entries[i].value);
    }
  }
  void OnEnterWorld(const PetEnterWorldMsg* m) override {
    if (m == nullptr) return;
    if (m->count > static_cast<int>(kPetEnterWorldRoom)) Broken();
    for (int i = 0; i < m->count; ++i) sum += static_cast<unsigned>(m->entries[i].value);
    // Each coordinate is widened on its own: any two may sum past int.
    sum += static_cast<std::int64_t>(m->x) + static_cast<std::int64_t>(m->y);
  }
};

struct Harness {
  Harness() { host.events->AddListener(listener.AsEvent(), 0); }
  prototest::CPublisherHost host;
  CReadingListener listener;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness* harness = new Harness();  // lives for the whole run
  if (size == 0) return 0;
  const int message = kMessages[(data[0] & 0x07) % 5];
  const bool noLength = (data[0] & 0x08) != 0;

  // The body at its exact length, so that a read past it is caught.
  std::vector<std::uint8_t> body(data + 1, data + size);
  EventParam length = static_cast<EventParam>(body.size());
  if (noLength) {
    const int records = body.size() > 3 ? static_cast<std::int8_t>(body[3]) : 0;
    body.resize(std::max(body.size(), PetMessageFullSize(message, records)));
    length = 0;
  }
  harness->host.Receive(message, body.empty() ? nullptr : body.data(), length);
  harness->host.log.clear();
  harness->host.Recorder().TakeFired();
  return 0;
}
