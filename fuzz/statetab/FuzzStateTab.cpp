// Feeds arbitrary bodies of the server's messages 8, 23 and 36 to the real
// module library inside the host stand-in: the pet bag, the pet-system
// module, the summoned pet and the state tab hear them with three pets
// listed, the first of them in the world with its actor.
//
// Input: a sequence of steps. A step's first byte picks what is sent, the
// next two bytes (little-endian) give the length of the bytes that follow
// (cut to what the input still holds), and those bytes are the body:
//   0 message 8 as it stands          4 message 36 as it stands
//   1 message 8, one list option      5 message 8, one pet-list record
//   2 message 8, one wear record      6 message 24 (a pet enters the world)
//   3 message 23 as it stands         7 a selection by the body's first byte
// Steps 1, 2 and 5 put the bytes after the record type of a one-record
// message 8. Every input begins on a fresh host with the same three pets and
// selection.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "HostService.h"
#include "IPet.h"
#include "IPetPackLogic.h"
#include "ModuleHost.h"
#include "PetProtocolMessages.h"
#include "PetRecords.h"

namespace {

using fuzzhost::Body;
using fuzzhost::Broken;
using fuzzhost::Reply;

constexpr int kPetTypes[] = {21100001, 21100002, 21300001};
constexpr std::uint32_t kPetActor = 5001;

class CHarness {
 public:
  // A fresh host with the same three pets, pet 0 in the world and pet 2
  // selected; indices 3 and 4 hold none.
  CHarness() {
    fuzzhost::StartQuietly(m_host, MENAGERIE2_LIBRARY);
    m_bag =
        ServiceFromModule<IPetPackLogic>(m_host.Registry().FindModule("Menagerie2.PetPackLogic"));
    if (m_bag == nullptr) Broken();
    ListStartPets();
  }

  void ListStartPets() {
    PetListBody list{};
    list.count = kPetBagSize;
    for (int i = 0; i < kPetBagSize; ++i) {
      PetRecord& record = list.entries[i];
      record.bagIndex = static_cast<std::int8_t>(i);
      if (i >= 3) continue;
      record.petId = 70000001u + static_cast<unsigned>(i);
      record.typeId = kPetTypes[i];
      record.presence = kPetPresent;
      SetPetName(record.data, "Fuzz");
      record.data.level = static_cast<std::int16_t>(12 + 30 * i);
    }
    Dispatch(kPetMsgReply,
             Reply(kPetRecordList, reinterpret_cast<const std::uint8_t*>(&list), sizeof list));
    EnterWorld(0);
    m_bag->SelectPetByIndex(2);
    // Every input must meet the pets listed, or it tests nothing.
    IPet* inWorld = m_bag->GetPet(0, kPetKindOwn);
    if (inWorld == nullptr || inWorld->GetActor() == nullptr) Broken();
    if (m_bag->GetPet(2, kPetKindOwn) == nullptr || m_bag->GetPet(3, kPetKindOwn) != nullptr)
      Broken();
    Drain();
  }

  void Step(std::uint8_t op, const std::uint8_t* bytes, std::size_t size) {
    switch (op % 8) {
      case 0:
        Dispatch(kPetMsgReply, Body(bytes, bytes + size));
        break;
      case 1:
        Dispatch(kPetMsgReply, Reply(kPetRecordListOption, bytes, size));
        break;
      case 2:
        Dispatch(kPetMsgReply, Reply(kPetRecordWear, bytes, size));
        break;
      case 3:
        Dispatch(kPetMsgAttrChange, Body(bytes, bytes + size));
        break;
      case 4:
        Dispatch(kPetMsgAttrList, Body(bytes, bytes + size));
        break;
      case 5:
        Dispatch(kPetMsgReply, Reply(kPetRecordList, bytes, size));
        break;
      case 6:
        EnterWorld(size > 0 ? static_cast<std::int8_t>(bytes[0]) : 0);
        break;
      default:
        m_bag->SelectPetByIndex(size > 0 ? static_cast<int>(bytes[0] % 7) - 1 : -1);
        break;
    }
    Drain();
  }

 private:
  void Dispatch(int message, Body body) {
    // An empty body comes as a null pointer, as the host passes no body.
    m_host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                    body.empty() ? 0 : reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }

  void EnterWorld(std::int8_t index) {
    Body body(sizeof(PetEnterWorldMsg), 0);
    std::memcpy(body.data(), &kPetActor, sizeof kPetActor);
    body[offsetof(PetEnterWorldMsg, bagIndex)] = static_cast<std::uint8_t>(index);
    Dispatch(kPetMsgEnterWorld, body);
  }

  // Empties the host's lists of what the modules did.
  void Drain() {
    m_host.Recorder().DropObservations();
  }

  fuzzhost::CInputHost m_host;
  IPetPackLogic* m_bag = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CHarness harness;  // this input's own
  std::size_t at = 0;
  for (int steps = 0; at < size && steps < 32; ++steps) {
    const std::uint8_t op = data[at++];
    std::size_t length = 0;
    for (int i = 0; i < 2 && at < size; ++i) length |= std::size_t{data[at++]} << (8 * i);
    length = std::min(length, size - at);
    harness.Step(op, data + at, length);
    at += length;
  }
  return 0;
}
