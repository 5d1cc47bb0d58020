// The protocol publisher inside the host stand-in: the host's kernel, root
// registry, "Menagerie2" group, dispatcher and recorder, with the publisher
// made through its exported factory, given an ID and subscribed like every
// module. Received messages go through the host's real dispatch.
//
// CRecordingListener implements all seven published interfaces and writes one
// line per call into a log that it shares with the host's transcript, so a
// test sees typed events and fired host events in the order they happened.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EventDispatcher.h"
#include "Exports.h"
#include "HostKernel.h"
#include "HostRecorder.h"
#include "ModuleRegistry.h"
#include "PetProtocolEvents.h"
#include "PetProtocolHandlerEventPublisher.h"

namespace prototest {

using Log = std::vector<std::string>;

// Names a record by four fields only, so two records that differ elsewhere produce the same line.
// std::to_string has no 8-bit overload, so small integers are promoted and print as numbers: a bag
// index of 2 gives "bag=2".
inline std::string RecordLine(const PetRecord& record) {
  return "id=" + std::to_string(record.petId) + " bag=" + std::to_string(record.bagIndex) +
         " type=" + std::to_string(record.typeId) + " presence=" + std::to_string(record.presence);
}

// Each callback formats its arguments into one line and hands it to Note, so an expected log can
// be compared as plain strings. The payloads that are too large for a line are copied into the
// vectors below as well.
class CRecordingListener final : public TPetProtocolHandlerEventHelper,
                                 public TEventHelper<IPetListPetListOptionProtocolHandlerEvent, 1>,
                                 public TEventHelper<IPetListPetListProtocolHandlerEvent, 1>,
                                 public TEventHelper<IPetListPetWearProtocolHandlerEvent, 1>,
                                 public TEventHelper<IPetAttrProtocolHandlerEvent, 1>,
                                 public TEventHelper<IPetEnterWorldProtocolHandlerEvent, 1>,
                                 public TEventHelper<IPetMoveProtocolHandlerEvent, 1> {
 public:
  // The log is kept by reference and must outlive the listener. The tag goes in front of each
  // line, which lets several listeners share one log and still be told apart.
  CRecordingListener(Log& log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}

  // The listener as a publisher is handed it (through one of its IEvent parts).
  IEvent* AsEvent() { return static_cast<IPetListPetListProtocolHandlerEvent*>(this); }

  // Option results.
  void OnOption1Ok() override { Note("OnOption1Ok"); }
  void OnOption1Failed(int r) override { Note("OnOption1Failed " + std::to_string(r)); }
  // The record arrives by value and is turned into text at once, so nothing in the log refers to
  // it afterwards.
  void OnOption2Ok(PetRecord p) override { Note("OnOption2Ok " + RecordLine(p)); }
  void OnOption2Failed(int r) override { Note("OnOption2Failed " + std::to_string(r)); }
  void OnOption3Ok(PetRecord p) override { Note("OnOption3Ok " + RecordLine(p)); }
  void OnOption3Failed(int r) override { Note("OnOption3Failed " + std::to_string(r)); }
  void OnOption13Ok(PetRecord p) override { Note("OnOption13Ok " + RecordLine(p)); }
  void OnOption13Failed(int r) override { Note("OnOption13Failed " + std::to_string(r)); }
  void OnOption14Ok(PetRecord p) override { Note("OnOption14Ok " + RecordLine(p)); }
  void OnOption14Failed(int r) override { Note("OnOption14Failed " + std::to_string(r)); }
  void OnOption15Ok(PetRecord p) override { Note("OnOption15Ok " + RecordLine(p)); }
  void OnOption15Failed(int r) override { Note("OnOption15Failed " + std::to_string(r)); }
  void OnOption16Ok(PetRecord p) override { Note("OnOption16Ok " + RecordLine(p)); }
  void OnOption16Failed(int r) override { Note("OnOption16Failed " + std::to_string(r)); }
  void OnOption17Ok(PetRecord p) override { Note("OnOption17Ok " + RecordLine(p)); }
  void OnOption17Failed(int r) override { Note("OnOption17Failed " + std::to_string(r)); }
  void OnOption18Ok(PetRecord p) override { Note("OnOption18Ok " + RecordLine(p)); }
  void OnOption18Failed(int r) override { Note("OnOption18Failed " + std::to_string(r)); }
  void OnOption19Ok(PetRecord p) override { Note("OnOption19Ok " + RecordLine(p)); }
  void OnOption19Failed(int r) override { Note("OnOption19Failed " + std::to_string(r)); }
  void OnPetLifeChanged(PetLifeUpdate u) override {
    Note("OnPetLifeChanged bag=" + std::to_string(u.bagIndex) + " life=" + std::to_string(u.life));
  }
  void OnAttrPointCheckResult(int code) override {
    Note("OnAttrPointCheckResult " + std::to_string(code));
  }

  // List options.
  void OnPetRenamed(int bag, const char* name) override {
    // The name is appended as a C string, so it must be non-null and terminated. The quotes make
    // an empty name or trailing spaces visible in a failed comparison.
    Note("OnPetRenamed " + std::to_string(bag) + " '" + name + "'");
  }
  void OnPetRecordUpdated(int bag, PetRecord p) override {
    Note("OnPetRecordUpdated " + std::to_string(bag) + " " + RecordLine(p));
  }
  void OnPetInfoChanged(int bag, PetRecord p) override {
    Note("OnPetInfoChanged " + std::to_string(bag) + " " + RecordLine(p));
  }
  void OnPetStateChanged(int bag, std::uint8_t state) override {
    // The state is an unsigned byte, and std::to_string prints it as a number from 0 to 255, not
    // as a character.
    Note("OnPetStateChanged " + std::to_string(bag) + " " + std::to_string(state));
  }
  void OnListOption7(std::uint16_t value) override {
    Note("OnListOption7 " + std::to_string(value));
  }
  void OnPetDataUpdated(int bag, PetDataBlock block) override {
    Note("OnPetDataUpdated " + std::to_string(bag) + " level=" + std::to_string(block.level) +
         " name='" + std::string(PetName(block)) + "'");
  }
  void OnPetSkillsChanged(int bag, SkillGridBlock grid) override {
    // Cell 0 is printed whatever the count says, so a grid with count 0 still shows the skill ID
    // that its first cell holds.
    Note("OnPetSkillsChanged " + std::to_string(bag) + " count=" + std::to_string(grid.count) +
         " skill0=" + std::to_string(grid.cells[0].skillId));
  }
  void OnListOption11(int bag, std::uint8_t value) override {
    Note("OnListOption11 " + std::to_string(bag) + " " + std::to_string(value));
  }
  void OnCastPetSkill(int bag) override { Note("OnCastPetSkill " + std::to_string(bag)); }

  // Pet list and wear.
  void OnPetListed(PetRecord p) override { Note("OnPetListed " + RecordLine(p)); }
  void OnPetRemoved(PetRecord p) override { Note("OnPetRemoved " + RecordLine(p)); }
  void OnPetWear(int bag, PetRecord e) override {
    Note("OnPetWear " + std::to_string(bag) + " " + RecordLine(e));
  }

  // Messages by pointer: the copies outlive the call.
  void OnAttrChanged(const PetAttrChangeMsg* message) override {
    // A null message gets a line of its own and no copy, so attrChanges can hold fewer entries
    // than there are OnAttrChanged lines in the log.
    Note(message != nullptr ? "OnAttrChanged" : "OnAttrChanged null");
    if (message != nullptr) attrChanges.push_back(*message);
  }
  void OnAttrList(const PetAttrListMsg* message) override {
    Note(message != nullptr ? "OnAttrList" : "OnAttrList null");
    // Each list message is copied into its own heap block. When the vector grows, only the
    // pointers move, and a reference to an earlier copy stays valid.
    if (message != nullptr) attrLists.push_back(std::make_unique<PetAttrListMsg>(*message));
  }
  void OnEnterWorld(const PetEnterWorldMsg* message) override {
    Note(message != nullptr ? "OnEnterWorld" : "OnEnterWorld null");
    if (message != nullptr) enterWorlds.push_back(*message);
  }

  // Copies in order of arrival: the n-th entry belongs to the n-th line of that callback with a
  // non-null message.
  std::vector<PetAttrChangeMsg> attrChanges;
  std::vector<std::unique_ptr<PetAttrListMsg>> attrLists;
  std::vector<PetEnterWorldMsg> enterWorlds;

 private:
  // The single place where the listener writes to the log. With the tag "A" the line "OnOption1Ok"
  // becomes "A OnOption1Ok"; an empty tag adds no leading space.
  void Note(const std::string& line) { m_log.push_back(m_tag.empty() ? line : m_tag + " " + line); }

  Log& m_log;
  std::string m_tag;
};

// Member order matters here. The recorder, dispatcher and kernel are built before the registry
// that is constructed from them, and they are destroyed after it. The public log is declared
// before all of them, so it still exists while they are torn down.
class CPublisherHost {
 public:
  CPublisherHost() {
    // The callback captures this and appends to the member log, so the host object must stay where
    // it was built; a copy's recorder would go on writing to the first object's log.
    m_recorder.SetTranscript([this](const std::string& line) { log.push_back(line); }, false);
    // The registry needs the kernel at construction, so the kernel can only learn of the registry
    // afterwards. This has to come before MakeModule, whose factory receives the kernel.
    m_kernel.SetRegistry(&m_registry);
    host::CModuleGroup& group = m_registry.AddGroup(menagerie2::kModuleGroup);
    module = group.MakeModule(
        [](IKernel* kernel, IModuleRegistry* owner, const char* name) {
          return CreatePetProtocolHandlerEventPublisher(kernel, owner, name);
        },
        menagerie2::kKeyPetProtocolHandlerEventPublisher, true);
    // Both casts give null when the factory returned null or an object of another type. The
    // constructor does not check this, so a test should assert on the pointers before it uses
    // them.
    publisher = dynamic_cast<CPetProtocolHandlerEventPublisher*>(module);
    events = dynamic_cast<IEventPublisher*>(module);
  }

  // The server message `message` with the body as it stands: its length goes
  // in p3 (pass `length` to say something else, 0 for none). Returns the
  // number of modules that heard it.
  int Receive(int message, const std::vector<std::uint8_t>& body) {
    // An empty body is sent as a null pointer with length 0, because data() of an empty vector
    // need not be null. Three bytes give their address and length 3.
    return Receive(message, body.empty() ? nullptr : body.data(),
                   static_cast<EventParam>(body.size()));
  }
  int Receive(int message, const std::uint8_t* body, EventParam length) {
    // The body travels as an address inside an integer parameter and is not copied here, so the
    // buffer must live until Deliver returns. The length is passed on unchecked, which lets a test
    // announce more or fewer bytes than it supplies.
    return m_registry.Deliver(2700, static_cast<std::uint32_t>(message), 0,
                              reinterpret_cast<EventParam>(body), length);
  }

  host::CEventDispatcher& Dispatcher() { return m_dispatcher; }
  host::CHostRecorder& Recorder() { return m_recorder; }

  Log log;
  IModule* module = nullptr;
  CPetProtocolHandlerEventPublisher* publisher = nullptr;
  IEventPublisher* events = nullptr;

 private:
  host::CHostRecorder m_recorder;
  host::CEventDispatcher m_dispatcher;
  host::CHostKernel m_kernel{m_recorder};
  host::CRootRegistry m_registry{m_kernel, m_dispatcher, m_recorder};
};

// Little-endian body building: values at offsets, the body growing to hold
// them.
class CBody {
 public:
  // T decides how many bytes are written, so name it when the literal's type is wider than the
  // field. Because of the memcpy, T must be trivially copyable and the byte order is the machine's
  // own.
  template <class T>
  CBody& Put(std::size_t offset, const T& value) {
    // Growth fills the gap with zeroes: a one-byte Put at offset 4 of an empty body gives five
    // bytes, the first four 0. Writing inside the present size overwrites and never shortens.
    if (m_bytes.size() < offset + sizeof value) m_bytes.resize(offset + sizeof value);
    std::memcpy(m_bytes.data() + offset, &value, sizeof value);
    return *this;
  }
  // Sets the exact length, so it also cuts: called after Put it can drop bytes already written,
  // which is how a truncated message is made.
  CBody& Size(std::size_t size) {
    m_bytes.resize(size);
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  // Lets a builder chain be passed straight to Receive. The reference points into this object, so
  // with a temporary it is valid only until the end of the full expression.
  operator const std::vector<std::uint8_t>&() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// The record is value-initialised first, so fields not set here are zero and not leftover stack
// bytes.
inline PetRecord MakePet(std::uint64_t id, std::int8_t bag, std::int32_t type,
                         std::int8_t presence = kPetPresent) {
  PetRecord record{};
  record.petId = id;
  record.bagIndex = bag;
  record.typeId = type;
  record.presence = presence;
  return record;
}

// Message 8 offsets of record i and of its body.
constexpr std::size_t RecordAt(std::size_t i) {
  return sizeof(PetReplyMsg) + kPetReplyRecordSize * i;
}
// Skips the one byte that stands in front of each record's body. For record 0 that is one byte
// past the message head.
constexpr std::size_t RecordBodyAt(std::size_t i) { return RecordAt(i) + 1; }

// A message 8 head with result 0, flag 0 and `records` records.
inline CBody ReplyHead(std::int8_t records, std::int16_t result = 0, std::uint8_t flag = 0) {
  // Writes four bytes: result at 0 and 1, flag at 2, count at 3. ReplyHead(2, 5) gives 05 00 00
  // 02. Only the head is built; the caller adds the records at RecordAt(i), and a count without
  // them describes records that are not in the body.
  CBody body;
  body.Put<std::int16_t>(0, result).Put<std::uint8_t>(2, flag).Put<std::int8_t>(3, records);
  return body;
}

}  // namespace prototest
