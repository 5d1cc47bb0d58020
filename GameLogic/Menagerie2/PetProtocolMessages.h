// The fixed layouts of the pet messages the game server sends (8, 15, 23, 24
// and 36).
//
// All layouts are little-endian and byte-packed. The host passes a received
// body in p2 of the event (2700, message number) and its length in bytes in
// p3; every reader bounds itself by that length (by the layout's full size
// when the length is 0) and clamps each count to the room its layout has, so
// a count from the wire never leads past the body.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PetRecords.h"

// Received message numbers (the code of the event (2700, n)).
enum PetMessageId : int {
  kPetMsgReply = 8,
  kPetMsgView = 15,
  kPetMsgAttrChange = 23,
  kPetMsgEnterWorld = 24,
  kPetMsgAttrList = 36,
};

// Bare result codes of message 8.
inline constexpr int kPetResultOption15Failed = 21549;
inline constexpr int kPetResultRenameFailed = 21570;
inline constexpr int kPetResultAttrPointCheck = 21596;

// Record types of message 8.
enum PetReplyRecordType : std::uint8_t {
  kPetRecordList = 0x21,
  kPetRecordOption = 0x22,
  kPetRecordListOption = 0x23,
  kPetRecordWear = 0x24,
};

// Kinds of message 15.
inline constexpr std::uint8_t kPetViewKindRecord = 0x1C;
inline constexpr std::uint8_t kPetViewKindLife = 0x21;

#pragma pack(push, 1)

// Message 8: this head, then `recordCount` records of kPetReplyRecordSize.
struct PetReplyMsg {
  std::int16_t result;  // 0, or a bare result code
  std::uint8_t flag;    // records are read only when 0
  std::int8_t recordCount;
};
static_assert(sizeof(PetReplyMsg) == 4, "PetReplyMsg head is 4 bytes");

inline constexpr std::size_t kPetReplyRecordSize = 10750;
inline constexpr std::size_t kPetReplyRecordBodySize = kPetReplyRecordSize - 1;

struct PetReplyRecord {
  std::uint8_t type;  // PetReplyRecordType; other types are skipped
  std::uint8_t body[kPetReplyRecordBodySize];
};
static_assert(sizeof(PetReplyRecord) == kPetReplyRecordSize, "PetReplyRecord is 10,750 bytes");

// Record type 0x21: the pet list.
inline constexpr std::size_t kPetListHeadSize = 9;
inline constexpr std::size_t kPetListRoom =
    (kPetReplyRecordBodySize - kPetListHeadSize) / sizeof(PetRecord);
static_assert(kPetListRoom == 60, "a pet-list record has room for 60 entries");

struct PetListBody {
  std::int8_t count;
  std::uint8_t reserved[8];
  PetRecord entries[kPetListRoom];
};
static_assert(offsetof(PetListBody, entries) == kPetListHeadSize, "pet-list entries at 9");
static_assert(sizeof(PetListBody) <= kPetReplyRecordBodySize, "pet list fits its record");

// Record type 0x22: the result of a pet option.
struct PetOptionResult {
  std::uint8_t subCommand;
  std::int32_t result;  // 1 success; anything else is the failure code
  std::uint8_t reserved[3];
  PetRecord record;
};
static_assert(offsetof(PetOptionResult, result) == 1, "option result at 1");
static_assert(offsetof(PetOptionResult, record) == 8, "option record at 8");
static_assert(sizeof(PetOptionResult) == 187, "PetOptionResult is 187 bytes");

// Record type 0x23: a list option; the sub-command's data from 5.
inline constexpr std::size_t kPetListOptionDataOffset = 5;
struct PetListOptionRecord {
  std::uint8_t subCommand;
  std::int32_t bagIndex;
  std::uint8_t data[kPetReplyRecordBodySize - kPetListOptionDataOffset];
};
static_assert(offsetof(PetListOptionRecord, data) == kPetListOptionDataOffset, "data at 5");
static_assert(sizeof(PetListOptionRecord) == kPetReplyRecordBodySize, "fills its record");

// The field in which list option 2 carries the new name: the 31 bytes a
// rename request can carry and the NUL.
inline constexpr std::size_t kPetRenameFieldSize = 32;
// List option 10 carries a whole PetRecord at 5; its skill grid is the data.
inline constexpr std::size_t kPetListOptionSkillGridOffset =
    kPetListOptionDataOffset + offsetof(PetRecord, data.skillGrid);
static_assert(kPetListOptionSkillGridOffset == 0x8B, "list option 10's grid at 0x8B");

// Record type 0x24: equipment worn or taken off.
struct PetWearEntry {
  PetRecord record;      // equipment record (EquipBonusRecord layout)
  std::int8_t bagIndex;  // the pet that wears it
};
static_assert(sizeof(PetWearEntry) == 180, "PetWearEntry is 180 bytes");

inline constexpr std::size_t kPetWearRoom = (kPetReplyRecordBodySize - 1) / sizeof(PetWearEntry);
static_assert(kPetWearRoom == 59, "a wear record has room for 59 entries");

struct PetWearBody {
  std::int8_t count;
  PetWearEntry entries[kPetWearRoom];
};
static_assert(offsetof(PetWearBody, entries) == 1, "wear entries at 1");

// Message 15, kind 0x21 (from byte 1): a pet's new lifespan.
struct PetLifeUpdate {
  std::int8_t bagIndex;
  std::int32_t life;  // the new value of PetRecord::life
};
static_assert(sizeof(PetLifeUpdate) == 5, "PetLifeUpdate is 5 bytes");

// Message 15, kind 0x1C: the viewed pet's record from byte 5.
inline constexpr std::size_t kPetViewRecordOffset = 5;
inline constexpr std::size_t kPetViewMsgSize = kPetViewRecordOffset + sizeof(PetRecord);
static_assert(kPetViewMsgSize == 184, "message 15 is at most 184 bytes");

// One {attribute id; value} entry of messages 23 and 24.
struct PetAttrEntry {
  std::int16_t attrId;  // PetAttrId
  std::int32_t value;
};
static_assert(sizeof(PetAttrEntry) == 6, "PetAttrEntry is 6 bytes");

// Message 23. The count is clamped to the whole entries the body holds and to
// the layout's room of 128, so a listener may read count entries.
inline constexpr std::size_t kPetAttrChangeRoom = 128;
struct PetAttrChangeMsg {
  std::int16_t result;  // 0 = valid
  std::int8_t bagIndex;
  std::int16_t count;
  PetAttrEntry entries[kPetAttrChangeRoom];
};
static_assert(offsetof(PetAttrChangeMsg, bagIndex) == 2, "message 23 bag index at 2");
static_assert(offsetof(PetAttrChangeMsg, count) == 3, "message 23 count at 3");
static_assert(offsetof(PetAttrChangeMsg, entries) == 5, "message 23 entries at 5");
static_assert(sizeof(PetAttrChangeMsg) == 773, "message 23 is at most 773 bytes");

// Message 24: a pet entered the world.
inline constexpr std::size_t kPetEnterWorldRoom = 128;
struct PetEnterWorldMsg {
  std::uint32_t actorId;
  std::int8_t bagIndex;
  std::uint8_t reserved[3];
  std::int16_t count;  // clamped to 128 and to the entries the body holds
  PetAttrEntry entries[kPetEnterWorldRoom];
  std::int32_t x;
  std::int32_t y;
};
static_assert(offsetof(PetEnterWorldMsg, bagIndex) == 4, "message 24 bag index at 4");
static_assert(offsetof(PetEnterWorldMsg, count) == 8, "message 24 count at 8");
static_assert(offsetof(PetEnterWorldMsg, entries) == 10, "message 24 entries at 10");
static_assert(offsetof(PetEnterWorldMsg, x) == 778, "message 24 x at 778");
static_assert(offsetof(PetEnterWorldMsg, y) == 782, "message 24 y at 782");
static_assert(sizeof(PetEnterWorldMsg) == 786, "message 24 is 786 bytes");

// Message 36: attribute lists, one block per pet.
struct PetAttrListBlock {
  std::int8_t bagIndex;
  AttrModList list;  // its count clamped to 256 and to the mods the body holds
};
static_assert(sizeof(PetAttrListBlock) == 1797, "a message 36 block is 1,797 bytes");

inline constexpr std::size_t kPetAttrListRoom = 5;
struct PetAttrListMsg {
  std::int16_t result;  // 0 = valid
  std::int8_t count;    // 1 to 5; clamped to 5 and to the blocks the body holds
  PetAttrListBlock blocks[kPetAttrListRoom];
};
static_assert(offsetof(PetAttrListMsg, count) == 2, "message 36 count at 2");
static_assert(offsetof(PetAttrListMsg, blocks) == 3, "message 36 blocks at 3");
static_assert(sizeof(PetAttrListMsg) == 8988, "message 36 is at most 8,988 bytes");

#pragma pack(pop)

// The full decoded size of a received message: the bound of its reads when
// the host passes no length, and the size to which a host pads a body. For
// message 8 it depends on the record count in the body's byte 3 (pass the
// count; it is ignored for the other messages). 0 for other messages.
constexpr std::size_t PetMessageFullSize(int message, int recordCount = 0) {
  switch (message) {
    case kPetMsgReply:
      return sizeof(PetReplyMsg) +
             kPetReplyRecordSize * static_cast<std::size_t>(recordCount > 0 ? recordCount : 0);
    case kPetMsgView:
      return kPetViewMsgSize;
    case kPetMsgAttrChange:
      return sizeof(PetAttrChangeMsg);
    case kPetMsgEnterWorld:
      return sizeof(PetEnterWorldMsg);
    case kPetMsgAttrList:
      return sizeof(PetAttrListMsg);
    default:
      return 0;
  }
}
