/*
 * Turns the server's pet messages into typed listener calls. A handler wraps the event's data with
 * BodyOf, copies records out of it, cuts the wire counts to the entries that fit and publishes to
 * the list of the matching interface. Some results are then announced to the host through
 * FireResult, after the listeners have run. Where two handlers share a message, an answer of 0
 * passes it on and 1 ends it. Message structures handed out by pointer are local copies, so a
 * listener must not keep the pointer.
 */
#include "PetProtocolHandlerEventPublisher.h"

#include <algorithm>
#include <cstring>

#include "Exports.h"
#include "HostService.h"
#include "IPetPackLogic.h"
#include "SharedNumbers.h"

// A received body and the bound of every read from it. Bytes past the bound
// read as zero, as if the host had padded the body to its full size.
class CPetProtocolHandlerEventPublisher::BoundedBody {
 public:
  // A null pointer forces the size to 0, so the bounds tests alone keep reads away from it.
  BoundedBody(const std::uint8_t* data, std::size_t size)
      : m_data(data), m_size(data != nullptr ? size : 0) {}

  // Tells whether there was a pointer, not whether there are bytes: a body of size 0 over real
  // data is present and reads as zeros. The handlers of messages 23 and 24 use this to tell a null
  // message from an empty one.
  bool Present() const { return m_data != nullptr; }
  std::size_t Size() const { return m_size; }

  template <class T>
  T Read(std::size_t offset) const {
    static_assert(std::is_trivially_copyable_v<T>, "wire records are plain bytes");
    T value;
    // The zeros must come first, because CopyOut may write fewer bytes than T has, or none.
    // Copying into a local also allows reads at odd offsets, such as the 32-bit bag index at byte
    // 1 of a list option.
    std::memset(&value, 0, sizeof value);
    CopyOut(offset, &value, sizeof value);
    return value;
  }

  // The part of the body from `offset`, at most `size` bytes of it.
  BoundedBody Sub(std::size_t offset, std::size_t size) const {
    // This test must precede the subtraction, which is unsigned and would wrap to a huge size.
    // Past the end the result is present but empty.
    if (offset >= m_size) return BoundedBody(m_data, 0);
    return BoundedBody(m_data + offset, std::min(size, m_size - offset));
  }

  // Entries of `entrySize` bytes from `offset` that lie wholly in the body.
  std::size_t WholeEntries(std::size_t offset, std::size_t entrySize) const {
    // Rounds down: with 10 bytes, offset 4 and 4-byte entries, 6 bytes remain and 1 entry counts.
    return offset < m_size ? (m_size - offset) / entrySize : 0;
  }

  // Entries of `entrySize` bytes from `offset` that begin in the body; the
  // last one may be cut short, and its missing bytes read as zero.
  std::size_t StartedEntries(std::size_t offset, std::size_t entrySize) const {
    // Rounds up: the same 10 bytes, offset 4 and 4-byte entries give (6 + 3) / 4 = 2, the second
    // entry having 2 received bytes and 2 zeros.
    return offset < m_size ? (m_size - offset + entrySize - 1) / entrySize : 0;
  }

 private:
  void CopyOut(std::size_t offset, void* out, std::size_t size) const {
    if (offset >= m_size) return;
    std::memcpy(out, m_data + offset, std::min(size, m_size - offset));
  }

  const std::uint8_t* m_data;
  std::size_t m_size;
};

namespace {

using OptionEvent = IPetListPetOptionProtocolHandlerEvent;
using ListOptionEvent = IPetListPetListOptionProtocolHandlerEvent;

// The host event (5200, k) fired after each kind of result.
enum ResultEvent : int {
  kResultAttrChanged = 2,
  kResultRenamed = 13,
  kResultRecordUpdated = 14,
  kResultInfoChanged = 15,
  kResultDataUpdated = 18,
  kResultSkillsChanged = 19,
  kResultCastPetSkill = 21,
  kResultWear = 24,
};

// Pet options whose result carries a record on success.
struct OptionRow {
  std::uint8_t subCommand;
  void (OptionEvent::*succeeded)(PetRecord);
  void (OptionEvent::*failed)(int);
  // Fired after either outcome, success or failure.
  int resultEvent;
};

// The last column cannot be computed from the first: 17 fires 12, 18 fires 11 and 19 fires 27. A
// new row needs its own event code.
constexpr OptionRow kOptionRows[] = {
    {2, &OptionEvent::OnOption2Ok, &OptionEvent::OnOption2Failed, 5},
    {3, &OptionEvent::OnOption3Ok, &OptionEvent::OnOption3Failed, 6},
    {13, &OptionEvent::OnOption13Ok, &OptionEvent::OnOption13Failed, 7},
    {14, &OptionEvent::OnOption14Ok, &OptionEvent::OnOption14Failed, 8},
    {15, &OptionEvent::OnOption15Ok, &OptionEvent::OnOption15Failed, 9},
    {16, &OptionEvent::OnOption16Ok, &OptionEvent::OnOption16Failed, 10},
    {17, &OptionEvent::OnOption17Ok, &OptionEvent::OnOption17Failed, 12},
    {18, &OptionEvent::OnOption18Ok, &OptionEvent::OnOption18Failed, 11},
    {19, &OptionEvent::OnOption19Ok, &OptionEvent::OnOption19Failed, 27},
};
// Option 1 succeeds without a record.
constexpr std::uint8_t kOptionWithoutRecord = 1;
constexpr int kOptionWithoutRecordEvent = 25;

// List-option sub-commands (record type 0x23).
enum ListOption : std::uint8_t {
  kListRenamed = 2,
  kListRecordUpdated = 4,
  kListInfoChanged = 5,
  kListStateChanged = 6,
  kListOption7 = 7,
  kListDataUpdated = 9,
  kListSkillsChanged = 10,
  kListOption11 = 11,
  kListCastPetSkill = 12,
};

// A count from the wire, cut to `room`. Negative counts stay as they are:
// they name no entries.
template <class TCount>
TCount ClampCount(TCount count, std::size_t room) {
  // With room for 5, a count of 12 becomes 5, 3 stays 3 and -1 stays -1, which a loop from 0
  // skips. Raising negatives to 0 before the unsigned comparison matters: -1 as a size would
  // exceed the room and come back as 5 entries that were not sent.
  return static_cast<std::size_t>(std::max<int>(count, 0)) > room ? static_cast<TCount>(room)
                                                                  : count;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPetProtocolHandlerEventPublisher)
// Dispatch follows this order and stops at a handler that answers 1: every
// message 8 reaches both of its handlers, and the second handler of message 15
// runs only when the first did not take the body.
ON_EVENT(kCategoryNetMessage, kPetMsgReply, OnPetMessage)
ON_EVENT(kCategoryNetMessage, kPetMsgAttrChange, OnAttrChangeMessage)
ON_EVENT(kCategoryNetMessage, kPetMsgEnterWorld, OnEnterWorldMessage)
ON_EVENT(kCategoryNetMessage, kPetMsgAttrList, OnAttrListMessage)
ON_EVENT(kCategoryNetMessage, kPetMsgView, OnViewPetMessage)
ON_EVENT(kCategoryNetMessage, kPetMsgView, OnOptionMessage)
ON_EVENT(kCategoryNetMessage, kPetMsgReply, OnPetErrorMessage)
END_MESSAGE_MAP(CPetProtocolHandlerEventPublisher)

MENAGERIE2_FACTORY(CreatePetProtocolHandlerEventPublisher) {
  return CreateModuleObject<CPetProtocolHandlerEventPublisher>(kernel, owner, name);
}

// ---------------------------------------------------------------------------
// Listener lists

void CPetProtocolHandlerEventPublisher::AddListener(IEvent* listener, EventParam parameter) {
  // The option, pet-list, enter-world and move lists have no selector of their own, so a listener
  // for them has to come in through the default branch.
  switch (parameter) {
    case kPetListenListOption:
      AddIfImplemented(m_listOptionListeners, listener, parameter);
      return;
    case kPetListenWear:
      AddIfImplemented(m_wearListeners, listener, parameter);
      return;
    case kPetListenAttr:
      AddIfImplemented(m_attrListeners, listener, parameter);
      return;
    default:
      AddIfImplemented(m_optionListeners, listener, parameter);
      AddIfImplemented(m_listOptionListeners, listener, parameter);
      AddIfImplemented(m_petListListeners, listener, parameter);
      AddIfImplemented(m_wearListeners, listener, parameter);
      AddIfImplemented(m_attrListeners, listener, parameter);
      AddIfImplemented(m_enterWorldListeners, listener, parameter);
      AddIfImplemented(m_moveListeners, listener, parameter);
      return;
  }
}

// The selector used when adding is not known here, so all seven lists are tried, and one call also
// undoes several separate additions.
void CPetProtocolHandlerEventPublisher::RemoveListener(IEvent* listener) {
  RemoveIfImplemented(m_optionListeners, listener);
  RemoveIfImplemented(m_listOptionListeners, listener);
  RemoveIfImplemented(m_petListListeners, listener);
  RemoveIfImplemented(m_wearListeners, listener);
  RemoveIfImplemented(m_attrListeners, listener);
  RemoveIfImplemented(m_enterWorldListeners, listener);
  RemoveIfImplemented(m_moveListeners, listener);
}

// The event carries the code and zeros, so a receiver learns the kind of result but not the pet or
// whether it succeeded.
void CPetProtocolHandlerEventPublisher::FireResult(int code) {
  FireEvent(kCategoryProtocolResult, static_cast<std::uint32_t>(code), 0, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// Message 8

int CPetProtocolHandlerEventPublisher::OnPetMessage(CKernelEvent* event) {
  if (event == nullptr) return 0;
  const BoundedBody body = BodyOf(event);
  if (!body.Present()) return 0;
  const PetReplyMsg head = body.Read<PetReplyMsg>(0);

  // Records are read only when both fields are 0; otherwise the result may name a failure to
  // publish.
  if (head.result == 0 && head.flag == 0) {
    const int records =
        ClampCount<int>(head.recordCount, body.StartedEntries(sizeof head, kPetReplyRecordSize));
    for (int i = 0; i < records; ++i) {
      // Byte 0 of a record is its type and the handlers get the bytes after it, limited to this
      // record. A count inside one record therefore cannot lead a read into the next.
      const BoundedBody record = body.Sub(
          sizeof head + kPetReplyRecordSize * static_cast<std::size_t>(i), kPetReplyRecordSize);
      const BoundedBody recordBody = record.Sub(1, kPetReplyRecordBodySize);
      switch (record.Read<std::uint8_t>(0)) {
        case kPetRecordList:
          HandlePetList(recordBody);
          break;
        case kPetRecordOption:
          HandleOptionResult(recordBody);
          break;
        case kPetRecordListOption:
          HandleListOption(recordBody);
          break;
        case kPetRecordWear:
          HandlePetWear(recordBody);
          break;
        default:
          break;  // other record types are skipped
      }
    }
  } else if (head.result == kPetResultOption15Failed) {
    // This failure comes from the message head and fires no host event, whereas an option 15
    // failure inside an option record also fires 9.
    m_optionListeners.Publish(&OptionEvent::OnOption15Failed, kPetResultOption15Failed);
  } else if (head.result == kPetResultRenameFailed) {
    const char* const noName = "";
    m_listOptionListeners.Publish(&ListOptionEvent::OnPetRenamed, -1, noName);
  }
  // Answers 0 even for a handled message, so that OnPetErrorMessage, last in the map, gets its
  // turn with the same body.
  return 0;
}

int CPetProtocolHandlerEventPublisher::OnPetErrorMessage(CKernelEvent* event) {
  if (event == nullptr) return 0;
  const BoundedBody body = BodyOf(event);
  if (!body.Present()) return 0;
  // Other results were left to OnPetMessage, which has already run for this message.
  if (body.Read<PetReplyMsg>(0).result != kPetResultAttrPointCheck) return 0;
  m_optionListeners.Publish(&OptionEvent::OnAttrPointCheckResult, kPetResultAttrPointCheck);
  return 1;
}

void CPetProtocolHandlerEventPublisher::HandlePetList(const BoundedBody& record) {
  // Only whole entries count. A cut entry would be filled up with zeros, and a presence byte of 0
  // means a removal, so a short body could otherwise remove a pet that the server did not name.
  const int count = ClampCount<int>(
      record.Read<std::int8_t>(0),
      std::min(kPetListRoom, record.WholeEntries(kPetListHeadSize, sizeof(PetRecord))));
  for (int i = 0; i < count; ++i) {
    const PetRecord entry =
        record.Read<PetRecord>(kPetListHeadSize + sizeof(PetRecord) * static_cast<std::size_t>(i));
    if (entry.presence == 1)
      m_petListListeners.Publish(&IPetListPetListProtocolHandlerEvent::OnPetListed, entry);
    else
      m_petListListeners.Publish(&IPetListPetListProtocolHandlerEvent::OnPetRemoved, entry);
  }
}

void CPetProtocolHandlerEventPublisher::HandleOptionResult(const BoundedBody& record) {
  const PetOptionResult option = record.Read<PetOptionResult>(0);
  // Any value other than 1, 0 included, is a failure and reaches the failed call as its result
  // code.
  const bool succeeded = option.result == 1;

  // Option 1 stays outside the table because its success call takes no record and so does not fit
  // the row's member pointer.
  if (option.subCommand == kOptionWithoutRecord) {
    if (succeeded)
      m_optionListeners.Publish(&OptionEvent::OnOption1Ok);
    else
      m_optionListeners.Publish(&OptionEvent::OnOption1Failed, static_cast<int>(option.result));
    FireResult(kOptionWithoutRecordEvent);
    return;
  }
  // For example, sub-command 17 with result 0 calls OnOption17Failed(0) and then fires 12.
  for (const OptionRow& row : kOptionRows) {
    if (row.subCommand != option.subCommand) continue;
    if (succeeded)
      m_optionListeners.Publish(row.succeeded, option.record);
    else
      m_optionListeners.Publish(row.failed, static_cast<int>(option.result));
    FireResult(row.resultEvent);
    return;
  }
  // Sub-commands 4 to 12 and unknown ones publish nothing and fire nothing.
}

void CPetProtocolHandlerEventPublisher::HandleListOption(const BoundedBody& record) {
  // Byte 0 is the sub-command and bytes 1 to 4 the bag index. The index is passed on as received,
  // so listeners must check its range themselves.
  const std::uint8_t subCommand = record.Read<std::uint8_t>(0);
  const int bagIndex = record.Read<std::int32_t>(1);
  constexpr std::size_t kData = kPetListOptionDataOffset;

  switch (subCommand) {
    case kListRenamed: {
      // The name is cut to its field and always ends with a NUL.
      char name[kPetRenameFieldSize] = {};
      // One byte less than the field is taken, so the last element of the zeroed array remains the
      // closing NUL even when the name fills the field.
      const BoundedBody field = record.Sub(kData, kPetRenameFieldSize - 1);
      for (std::size_t i = 0; i < field.Size(); ++i) name[i] = field.Read<char>(i);
      m_listOptionListeners.Publish(&ListOptionEvent::OnPetRenamed, bagIndex,
                                    static_cast<const char*>(name));
      FireResult(kResultRenamed);
      break;
    }
    case kListRecordUpdated:
      m_listOptionListeners.Publish(&ListOptionEvent::OnPetRecordUpdated, bagIndex,
                                    record.Read<PetRecord>(kData));
      FireResult(kResultRecordUpdated);
      break;
    case kListInfoChanged:
      m_listOptionListeners.Publish(&ListOptionEvent::OnPetInfoChanged, bagIndex,
                                    record.Read<PetRecord>(kData));
      FireResult(kResultInfoChanged);
      break;
    case kListStateChanged:
      // State changes, like options 7 and 11 below, reach the listeners but fire no host event.
      m_listOptionListeners.Publish(&ListOptionEvent::OnPetStateChanged, bagIndex,
                                    record.Read<std::uint8_t>(kData));
      break;
    case kListOption7:
      m_listOptionListeners.Publish(&ListOptionEvent::OnListOption7,
                                    record.Read<std::uint16_t>(kData));
      break;
    case kListDataUpdated:
      m_listOptionListeners.Publish(&ListOptionEvent::OnPetDataUpdated, bagIndex,
                                    record.Read<PetDataBlock>(kData));
      FireResult(kResultDataUpdated);
      break;
    // The grid is read from an offset of its own, not from kData like the other payloads.
    case kListSkillsChanged:
      m_listOptionListeners.Publish(&ListOptionEvent::OnPetSkillsChanged, bagIndex,
                                    record.Read<SkillGridBlock>(kPetListOptionSkillGridOffset));
      FireResult(kResultSkillsChanged);
      break;
    case kListOption11:
      m_listOptionListeners.Publish(&ListOptionEvent::OnListOption11, bagIndex,
                                    record.Read<std::uint8_t>(kData));
      break;
    case kListCastPetSkill:
      m_listOptionListeners.Publish(&ListOptionEvent::OnCastPetSkill, bagIndex);
      FireResult(kResultCastPetSkill);
      break;
    default:
      break;  // 3, 8 and values outside 2 to 12 are ignored
  }
}

void CPetProtocolHandlerEventPublisher::HandlePetWear(const BoundedBody& record) {
  // Entries not wholly in the body are dropped, so no equipment record is published with a zeroed
  // tail.
  const int count = ClampCount<int>(
      record.Read<std::int8_t>(0),
      std::min(kPetWearRoom,
               record.WholeEntries(offsetof(PetWearBody, entries), sizeof(PetWearEntry))));
  for (int i = 0; i < count; ++i) {
    const PetWearEntry entry = record.Read<PetWearEntry>(
        offsetof(PetWearBody, entries) + sizeof(PetWearEntry) * static_cast<std::size_t>(i));
    m_wearListeners.Publish(&IPetListPetWearProtocolHandlerEvent::OnPetWear,
                            static_cast<int>(entry.bagIndex), entry.record);
  }
  // Fired once for the whole list, after its last entry, and also when the list is empty.
  FireResult(kResultWear);
}

// ---------------------------------------------------------------------------
// Messages 23, 24 and 36: listeners get a bounded copy by pointer.

int CPetProtocolHandlerEventPublisher::OnAttrChangeMessage(CKernelEvent* event) {
  // A null event publishes nothing, yet the host event below is still fired.
  if (event != nullptr) {
    const BoundedBody body = BodyOf(event);
    if (body.Present()) {
      PetAttrChangeMsg message = body.Read<PetAttrChangeMsg>(0);
      // The copy is a full structure with zeros for what was not received. Its count is cut to the
      // smaller of the structure's room and the whole entries received, so a listener can loop up
      // to it.
      message.count = ClampCount(
          message.count,
          std::min(kPetAttrChangeRoom,
                   body.WholeEntries(offsetof(PetAttrChangeMsg, entries), sizeof(PetAttrEntry))));
      m_attrListeners.Publish(&IPetAttrProtocolHandlerEvent::OnAttrChanged,
                              static_cast<const PetAttrChangeMsg*>(&message));
    } else {
      // A message without data still reaches the listeners, as a null pointer that they must test
      // for.
      m_attrListeners.Publish(&IPetAttrProtocolHandlerEvent::OnAttrChanged,
                              static_cast<const PetAttrChangeMsg*>(nullptr));
    }
  }
  FireResult(kResultAttrChanged);
  return 0;
}

int CPetProtocolHandlerEventPublisher::OnEnterWorldMessage(CKernelEvent* event) {
  if (event == nullptr) return 0;
  const BoundedBody body = BodyOf(event);
  if (!body.Present()) {
    // Follows the null rule of message 23, but no host event is fired for message 24 on any path.
    m_enterWorldListeners.Publish(&IPetEnterWorldProtocolHandlerEvent::OnEnterWorld,
                                  static_cast<const PetEnterWorldMsg*>(nullptr));
    return 0;
  }
  PetEnterWorldMsg message = body.Read<PetEnterWorldMsg>(0);
  message.count = ClampCount(
      message.count,
      std::min(kPetEnterWorldRoom,
               body.WholeEntries(offsetof(PetEnterWorldMsg, entries), sizeof(PetAttrEntry))));
  m_enterWorldListeners.Publish(&IPetEnterWorldProtocolHandlerEvent::OnEnterWorld,
                                static_cast<const PetEnterWorldMsg*>(&message));
  return 0;
}

int CPetProtocolHandlerEventPublisher::OnAttrListMessage(CKernelEvent* event) {
  if (event == nullptr) return 0;
  const BoundedBody body = BodyOf(event);
  // Unlike messages 23 and 24, a message without data leads to no call here.
  if (!body.Present()) return 0;
  PetAttrListMsg message = body.Read<PetAttrListMsg>(0);
  // A block that is cut short still counts, because its own list is clamped below and keeps the
  // modifiers that arrived whole.
  message.count = ClampCount(
      message.count,
      std::min(kPetAttrListRoom,
               body.StartedEntries(offsetof(PetAttrListMsg, blocks), sizeof(PetAttrListBlock))));
  // Every block's list is clamped, counted or not, so no reader of the copy
  // can be led past it.
  for (std::size_t i = 0; i < kPetAttrListRoom; ++i) {
    // The window is one block wide, so a list cannot count into the next block. For a block past
    // the end of the body the window is empty, the room is 0 and a positive count falls to 0.
    const BoundedBody block = body.Sub(
        offsetof(PetAttrListMsg, blocks) + sizeof(PetAttrListBlock) * i, sizeof(PetAttrListBlock));
    AttrModList& list = message.blocks[i].list;
    list.count =
        ClampCount(list.count, std::min(static_cast<std::size_t>(AttrModList::kRoom),
                                        block.WholeEntries(offsetof(PetAttrListBlock, list) +
                                                               offsetof(AttrModList, entries),
                                                           sizeof(AttrMod))));
  }
  m_attrListeners.Publish(&IPetAttrProtocolHandlerEvent::OnAttrList,
                          static_cast<const PetAttrListMsg*>(&message));
  return 0;
}

// ---------------------------------------------------------------------------
// Message 15

int CPetProtocolHandlerEventPublisher::OnViewPetMessage(CKernelEvent* event) {
  if (event == nullptr) return 0;
  const BoundedBody body = BodyOf(event);
  // The answer 0 leaves other kinds to OnOptionMessage, the next handler of this message.
  if (!body.Present() || body.Read<std::uint8_t>(0) != kPetViewKindRecord) return 0;

  // The viewed pet always takes index 0, whatever the server sent.
  constexpr std::size_t kIndexByte = kPetViewRecordOffset + offsetof(PetRecord, bagIndex);
  // This clears the byte in the received data itself, which `body` points to, so it must happen
  // before the record is read below for the copy to carry index 0. The test keeps the write inside
  // a body that ends before this byte.
  if (kIndexByte < body.Size()) reinterpret_cast<std::uint8_t*>(event->p2)[kIndexByte] = 0;

  // The pet bag shows the pet, from the bounded copy of the record.
  if (auto* bag = FindService<IPetPackLogic>(menagerie2::kKeyPetPackLogic)) {
    PetRecord record = body.Read<PetRecord>(kPetViewRecordOffset);
    bag->ShowViewedPet(&record);
  }
  // Counts as taken even when no pet bag was found, so OnOptionMessage does not run.
  return 1;
}

int CPetProtocolHandlerEventPublisher::OnOptionMessage(CKernelEvent* event) {
  if (event == nullptr) return 0;
  const BoundedBody body = BodyOf(event);
  if (!body.Present() || body.Read<std::uint8_t>(0) != kPetViewKindLife) return 0;
  // The update starts right after the kind byte; bytes missing from a short body read as 0.
  m_optionListeners.Publish(&OptionEvent::OnPetLifeChanged, body.Read<PetLifeUpdate>(1));
  return 1;
}

CPetProtocolHandlerEventPublisher::BoundedBody CPetProtocolHandlerEventPublisher::BodyOf(
    const CKernelEvent* event) {
  // The caller must have checked the event for null. The data's address is in p2 and its length in
  // p3.
  const auto* data = reinterpret_cast<const std::uint8_t*>(event->p2);
  if (data == nullptr) return BoundedBody(nullptr, 0);
  if (event->p3 > 0) return BoundedBody(data, static_cast<std::size_t>(event->p3));
  // A negative length gives a present body without bytes: message 8 reads as a zero head with no
  // records, and message 23 reaches its listeners as an empty message, not as null.
  if (event->p3 < 0) return BoundedBody(data, 0);
  // No length given: trust the layout. Message 8's size follows its record
  // count, so its 4-byte head is read first.
  const int records = event->code == kPetMsgReply ? static_cast<std::int8_t>(data[3]) : 0;
  // The record count matters for message 8 alone; the other messages pass 0.
  return BoundedBody(data, PetMessageFullSize(static_cast<int>(event->code), records));
}
