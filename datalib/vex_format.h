// The stored metalib image: a 164-byte header followed by the data area. Every offset in the
// image counts from the start of the data area, so an image is used in place. Records sit at
// unaligned offsets and are little-endian: they are always copied out with memcpy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "metalib images are little-endian");

namespace vex_format {

constexpr std::uint16_t kMagic = 0x02D6;
constexpr std::uint16_t kBuild = 8;

// Entry flags (16 bits at entry offset 64).
constexpr std::uint16_t kEntryNoInputA = 0x02;
constexpr std::uint16_t kEntryNoInputB = 0x04;
constexpr std::uint16_t kEntryHasId = 0x08;
constexpr std::uint16_t kEntryConstantDefault = 0x40;
// Bit of the byte at entry offset 108.
constexpr std::uint8_t kEntryIoNoInput = 0x01;
// Meta flag selecting the in-order reading of XML data.
constexpr std::uint32_t kMetaInOrder = 0x10;

constexpr int kMaxCount = 2147483647;

#pragma pack(push, 1)

struct Header {
  std::uint16_t magic;
  std::uint16_t build;
  std::int32_t builder4;
  std::int32_t builder8;
  std::uint32_t size;  // the whole image's length
  std::int32_t builder16[5];
  std::int32_t builder36;
  std::int32_t meta_count;
  std::int32_t builder44;
  std::int32_t macro_count;
  std::int32_t builder52[5];
  std::int32_t macro_offset;
  std::int32_t meta_records_offset;  // 8-byte records, one per meta
  std::int32_t name_index_offset;
  std::int32_t meta_table_offset;
  std::int32_t first_meta_offset;
  std::int32_t strings[10];  // string area offsets and limits
  char name[32];
};
static_assert(sizeof(Header) == 164, "metalib header");
static_assert(offsetof(Header, size) == 12 && offsetof(Header, meta_count) == 40 &&
                  offsetof(Header, macro_count) == 48 && offsetof(Header, macro_offset) == 72 &&
                  offsetof(Header, name_index_offset) == 80 &&
                  offsetof(Header, meta_table_offset) == 84 && offsetof(Header, strings) == 92 &&
                  offsetof(Header, name) == 132,
              "metalib header offsets");

struct MacroRecord {
  char name[64];
  std::int32_t value;
  std::int32_t description;  // offset of a text, -1 none
};
static_assert(sizeof(MacroRecord) == 72 && offsetof(MacroRecord, value) == 64, "macro record");

// A macros group: a count, an array of macro indexes sorted by macro name (at an offset counted
// from the group record itself) and the group's NUL-terminated name.
struct GroupRecord {
  std::int32_t count;
  std::int32_t builder4;
  std::int32_t builder8;
  std::int32_t index_offset;
  std::int32_t builder16;
};
static_assert(sizeof(GroupRecord) == 20 && offsetof(GroupRecord, index_offset) == 12,
              "group record");
constexpr std::size_t kGroupNameOffset = 20;

struct NameIndexRecord {
  char name[32];
  std::int32_t meta_index;
};
static_assert(sizeof(NameIndexRecord) == 36 && offsetof(NameIndexRecord, meta_index) == 32,
              "name index record");

struct MetaTableRecord {
  std::int32_t offset;
  std::int32_t length;
};
static_assert(sizeof(MetaTableRecord) == 8, "meta table record");

// The two kinds of meta.
constexpr std::int32_t kMetaUnion = 0;
constexpr std::int32_t kMetaStruct = 1;

struct MetaHeader {
  std::uint32_t flags;
  std::int32_t builder4;
  std::int32_t base_version;
  std::int32_t current_version;
  std::int32_t kind;  // kMetaUnion or kMetaStruct; no other value is valid
  std::int32_t length;
  std::int32_t packed_size;
  std::int32_t host_size;
  std::int32_t explicit_size;
  std::int32_t builder36;
  std::int32_t builder40;
  std::int32_t entry_count;
  std::int32_t self_offset;  // where this record lies in the data area
  std::int32_t builder52[17];
  char name[32];
  std::int32_t description;
  std::int32_t builder156[8];
};
static_assert(sizeof(MetaHeader) == 188, "meta header");
static_assert(offsetof(MetaHeader, kind) == 16 && offsetof(MetaHeader, host_size) == 28 &&
                  offsetof(MetaHeader, entry_count) == 44 &&
                  offsetof(MetaHeader, self_offset) == 48 && offsetof(MetaHeader, name) == 120 &&
                  offsetof(MetaHeader, description) == 152,
              "meta header offsets");

struct EntryRecord {
  std::int32_t id;
  std::int32_t version;
  std::int32_t type;
  std::int32_t builder12;
  std::int32_t builder16;
  std::int32_t unit_size;
  std::int32_t builder24;
  std::int32_t explicit_size;
  std::int32_t count;
  std::int32_t packed_offset;
  std::int32_t host_offset;
  std::int32_t builder44[5];
  std::uint16_t flags;
  std::uint8_t builder66[18];
  std::int32_t refer_width;
  std::int32_t refer_offset;
  std::int32_t constant_offset;
  std::int32_t select_width;
  std::int32_t select_offset;
  std::int32_t builder104;
  std::uint8_t io_flags;
  std::uint8_t builder109[7];
  std::int32_t meta_offset;
  std::int32_t max_id;
  std::int32_t min_id;
  std::int32_t builder128[2];
  char name[32];
  std::int32_t default_length;
  std::int32_t description;
  std::int32_t builder176;
  std::int32_t default_offset;  // -1: no default
  std::int32_t group_offset;    // -1: no macros group
  std::int32_t builder188;
};
static_assert(sizeof(EntryRecord) == 192, "entry record");
static_assert(
    offsetof(EntryRecord, unit_size) == 20 && offsetof(EntryRecord, count) == 32 &&
        offsetof(EntryRecord, host_offset) == 40 && offsetof(EntryRecord, flags) == 64 &&
        offsetof(EntryRecord, refer_width) == 84 && offsetof(EntryRecord, constant_offset) == 92 &&
        offsetof(EntryRecord, select_width) == 96 && offsetof(EntryRecord, io_flags) == 108 &&
        offsetof(EntryRecord, meta_offset) == 116 && offsetof(EntryRecord, max_id) == 120 &&
        offsetof(EntryRecord, min_id) == 124 && offsetof(EntryRecord, name) == 136 &&
        offsetof(EntryRecord, default_length) == 168 &&
        offsetof(EntryRecord, default_offset) == 180 && offsetof(EntryRecord, group_offset) == 184,
    "entry record offsets");

struct ConstantRecord {
  char name[32];
  std::int32_t value;
};
static_assert(sizeof(ConstantRecord) == 36 && offsetof(ConstantRecord, value) == 32,
              "constant record");

#pragma pack(pop)

constexpr std::size_t kHeaderSize = sizeof(Header);
constexpr std::size_t kMetaHeaderSize = sizeof(MetaHeader);
constexpr std::size_t kEntrySize = sizeof(EntryRecord);

template <typename T>
inline T Load(const void* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
inline void Store(void* at, const T& value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace vex_format
