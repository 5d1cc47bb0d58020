// Loading, checking and searching metalib images.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "metalib_view.h"
#include "vex_internal.h"

using namespace vex_format;

namespace {

// Checks every area, record, offset, count and name that the library reads against the image,
// so that the lookups and the XML input can trust them afterwards. Sizes and offsets that count
// inside a data instance are checked later, against the caller's buffer.
class ImageChecker {
 public:
  // Needs at least kHeaderSize bytes: the subtraction is unsigned, so a smaller size would wrap to
  // a huge length. CheckImage rules that out first. Stored offsets count from the byte after the
  // header, which is why data_ and length_ leave the header out.
  ImageChecker(const unsigned char* image, std::size_t size)
      : header_(Load<Header>(image)),
        data_(image + kHeaderSize),
        length_(static_cast<std::int64_t>(size - kHeaderSize)) {}

  // The order matters. CheckMetaTable fills meta_offsets_, and the entries come last because an
  // entry may name a meta that stands later in the table. The macro names are checked before any
  // group that points at them. A table with a count of 0 is skipped, so its offset may hold
  // anything.
  bool Check() {
    if (header_.meta_count < 0 || header_.macro_count < 0) return false;
    if (header_.macro_count > 0 && !CheckMacros()) return false;
    if (header_.meta_count > 0 && !CheckMetaTable()) return false;
    if (header_.meta_count > 0 && !CheckNameIndex()) return false;
    for (std::int32_t offset : meta_offsets_) {
      if (!CheckEntries(offset)) return false;
    }
    return true;
  }

 private:
  // Subtracts instead of adding, so a huge offset plus length cannot overflow and slip through.
  // With length_ 100, offset 90 and length 10 pass, length 11 fails, and offset 100 passes only
  // with length 0.
  bool InArea(std::int64_t offset, std::int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= length_ && length <= length_ - offset;
  }

  // The caller must already have placed the whole field inside the data area, since memchr may
  // read all of it. A terminator inside the field is what lets later strcmp calls stop there.
  bool NameEnds(std::int64_t offset, std::size_t field) const {
    return std::memchr(data_ + offset, '\0', field) != nullptr;
  }

  bool CheckMacros() const {
    const std::int64_t count = header_.macro_count;
    // The count is widened to 64 bits before multiplying, so a large 32-bit count cannot wrap to a
    // small table length.
    if (!InArea(header_.macro_offset, count * static_cast<std::int64_t>(sizeof(MacroRecord)))) {
      return false;
    }
    for (std::int64_t i = 0; i < count; ++i) {
      if (!NameEnds(header_.macro_offset + i * sizeof(MacroRecord), sizeof(MacroRecord::name))) {
        return false;
      }
    }
    return true;
  }

  bool CheckMetaTable() {
    const std::int64_t count = header_.meta_count;
    if (!InArea(header_.meta_table_offset, count * sizeof(MetaTableRecord))) return false;
    for (std::int64_t i = 0; i < count; ++i) {
      const auto record =
          Load<MetaTableRecord>(data_ + header_.meta_table_offset + i * sizeof(MetaTableRecord));
      // Several rows may share one meta, which is then checked once. An offset enters the set only
      // after its meta has passed, so membership later stands for a checked meta header.
      if (!meta_offsets_.count(record.offset) && !CheckMeta(record.offset)) return false;
      meta_offsets_.insert(record.offset);
    }
    return true;
  }

  bool CheckMeta(std::int32_t offset) const {
    // Two steps: the fixed header must fit before entry_count can be read, and only then can the
    // space for the entries be worked out from it.
    if (!InArea(offset, kMetaHeaderSize)) return false;
    const auto meta = Load<MetaHeader>(data_ + offset);
    if (meta.entry_count < 0) return false;
    // Every reader asks whether a meta is a union or a struct; a third answer has no reading.
    if (meta.kind != kMetaUnion && meta.kind != kMetaStruct) return false;
    if (!InArea(offset,
                kMetaHeaderSize + static_cast<std::int64_t>(meta.entry_count) * kEntrySize)) {
      return false;
    }
    // The image's start is found from a meta through this field.
    if (meta.self_offset != offset) return false;
    return NameEnds(offset + offsetof(MetaHeader, name), sizeof(MetaHeader::name));
  }

  bool CheckNameIndex() const {
    const std::int64_t count = header_.meta_count;
    if (!InArea(header_.name_index_offset, count * sizeof(NameIndexRecord))) return false;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::int64_t at = header_.name_index_offset + i * sizeof(NameIndexRecord);
      if (!NameEnds(at, sizeof(NameIndexRecord::name))) return false;
      const auto record = Load<NameIndexRecord>(data_ + at);
      // meta_index is a row of the meta table, not an offset. vex_get_meta_by_name hands it to
      // meta_at without a range check of its own.
      if (record.meta_index < 0 || record.meta_index >= header_.meta_count) return false;
    }
    return true;
  }

  // The byte widths accepted for a union's select value and for a refer value.
  static bool IsWidth(std::int32_t width) {
    return width == 1 || width == 2 || width == 4 || width == 8;
  }

  // The entries follow the meta header directly, and CheckMeta has already shown that all of them
  // lie inside the data area.
  bool CheckEntries(std::int32_t meta_offset) {
    const auto meta = Load<MetaHeader>(data_ + meta_offset);
    for (std::int32_t i = 0; i < meta.entry_count; ++i) {
      const std::int64_t at =
          meta_offset + kMetaHeaderSize + static_cast<std::int64_t>(i) * kEntrySize;
      if (!CheckEntry(at)) return false;
    }
    return true;
  }

  bool CheckEntry(std::int64_t at) {
    if (!NameEnds(at + offsetof(EntryRecord, name), sizeof(EntryRecord::name))) return false;
    const auto entry = Load<EntryRecord>(data_ + at);
    if (entry.type == VEX_TYPE_UNION || entry.type == VEX_TYPE_STRUCT) {
      // Membership must be tested before the load below: it proves that the offset leads to a
      // complete meta header and not to arbitrary bytes.
      if (!meta_offsets_.count(entry.meta_offset)) return false;
      const auto sub = Load<MetaHeader>(data_ + entry.meta_offset);
      // The entry's type and the kind of the meta it names must agree, so code that branches on
      // either one reaches the same reading.
      if (sub.kind != (entry.type == VEX_TYPE_UNION ? kMetaUnion : kMetaStruct)) return false;
      if (entry.type == VEX_TYPE_UNION && !IsWidth(entry.select_width)) return false;
    }
    if (entry.refer_width > 0 && !IsWidth(entry.refer_width)) return false;
    if (entry.flags & kEntryConstantDefault) {
      if (!InArea(entry.constant_offset, sizeof(ConstantRecord))) return false;
      if (!NameEnds(entry.constant_offset, sizeof(ConstantRecord::name))) return false;
    }
    // An offset of -1 means there is no default. Other negative offsets, and a negative length,
    // fail in InArea.
    if (entry.default_offset != -1 && !InArea(entry.default_offset, entry.default_length)) {
      return false;
    }
    if (entry.group_offset != -1 && !CheckGroup(entry.group_offset)) return false;
    return true;
  }

  // Entries may share a group, so a group that has passed is remembered and its index list is not
  // walked again for each entry.
  bool CheckGroup(std::int32_t offset) {
    if (checked_groups_.count(offset)) return true;
    if (!InArea(offset, sizeof(GroupRecord) + 1)) return false;
    const std::int64_t name_at = offset + kGroupNameOffset;
    // The group name has no fixed field width; its terminator may stand anywhere up to the end of
    // the data area.
    if (!NameEnds(name_at, static_cast<std::size_t>(length_ - name_at))) return false;
    const auto group = Load<GroupRecord>(data_ + offset);
    // index_offset counts from the group's own start, not from the start of the data area. The sum
    // is taken in 64 bits so that two large 32-bit values cannot wrap.
    const std::int64_t indexes = static_cast<std::int64_t>(offset) + group.index_offset;
    if (group.count < 0 || !InArea(indexes, static_cast<std::int64_t>(group.count) * 4)) {
      return false;
    }
    for (std::int32_t i = 0; i < group.count; ++i) {
      const auto index = Load<std::int32_t>(data_ + indexes + 4 * static_cast<std::int64_t>(i));
      // Each index is a row of the macro table; vex_find_macro_in_group uses it without a further
      // range check.
      if (index < 0 || index >= header_.macro_count) return false;
    }
    checked_groups_.insert(offset);
    return true;
  }

  const Header header_;
  const unsigned char* const data_;
  const std::int64_t length_;
  // Offsets of the metas that passed CheckMeta. The set is complete once CheckMetaTable succeeds
  // and is only read after that.
  std::unordered_set<std::int32_t> meta_offsets_;
  std::unordered_set<std::int32_t> checked_groups_;
};

// The three checks of a stored image in their order, then the deep check.
int CheckImage(const unsigned char* image, std::size_t size) {
  // Must come first, because loading the header reads kHeaderSize bytes. The size has to match
  // exactly, so both a truncated image and one with trailing bytes are refused before magic and
  // build are compared.
  if (size < kHeaderSize) return VEX_ERR_BAD_METALIB;
  const auto header = Load<Header>(image);
  if (header.size != size) return VEX_ERR_BAD_METALIB;
  if (header.magic != kMagic || header.build != kBuild) return VEX_ERR_BUILD_MISMATCH;
  return ImageChecker(image, size).Check() ? 0 : VEX_ERR_BAD_METALIB;
}

int CompareNames(const char* wanted, const char* stored) {
  return std::strcmp(wanted, stored);  // strcmp compares bytes as unsigned values
}

}  // namespace

extern "C" {

int vex_load_metalib(vex_metalib** out, const char* path) {
  if (path == nullptr) return VEX_ERR_BAD_ARGUMENT;
  std::FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) return VEX_ERR_OPEN_READ;
  const int result = vex_load_metalib_fp(out, stream);
  std::fclose(stream);
  return result;
}

// Reads the whole stream from its start, whatever its position, and leaves it open for the caller.
// *out is set only after the image has passed.
int vex_load_metalib_fp(vex_metalib** out, std::FILE* stream) {
  if (out == nullptr || stream == nullptr) return VEX_ERR_BAD_ARGUMENT;
  if (std::fseek(stream, 0, SEEK_END) != 0) return VEX_ERR_BAD_METALIB;
  const long length = std::ftell(stream);
  // Covers both an empty stream (0) and a failed ftell (-1).
  if (length <= 0) return VEX_ERR_BAD_METALIB;
  std::rewind(stream);
  auto* block = static_cast<unsigned char*>(std::calloc(1, static_cast<std::size_t>(length)));
  if (block == nullptr) return VEX_ERR_NO_MEMORY;
  const std::size_t read = std::fread(block, 1, static_cast<std::size_t>(length), stream);
  // Passes the number of bytes really read, so a short read shows up as a mismatch with the size
  // stored in the header.
  const int result = CheckImage(block, read);
  if (result != 0) {
    std::free(block);
    return result;
  }
  *out = reinterpret_cast<vex_metalib*>(block);
  return 0;
}

// Checks the caller's bytes first and then copies them, so the caller may release its own memory
// afterwards. The copy comes from malloc because vex_free_lib releases it with free.
int vex_load_metalib_memory(vex_metalib** out, const void* image, std::size_t size) {
  if (out == nullptr || image == nullptr) return VEX_ERR_BAD_ARGUMENT;
  if (size == 0) return VEX_ERR_BAD_METALIB;
  const int result = CheckImage(static_cast<const unsigned char*>(image), size);
  if (result != 0) return result;
  auto* block = static_cast<unsigned char*>(std::malloc(size));
  if (block == nullptr) return VEX_ERR_NO_MEMORY;
  std::memcpy(block, image, size);
  *out = reinterpret_cast<vex_metalib*>(block);
  return 0;
}

void vex_free_lib(vex_metalib** lib) {
  if (lib == nullptr || *lib == nullptr) return;
  std::free(*lib);
  *lib = nullptr;
}

// Binary search that relies on the name index being sorted by unsigned bytes. With A, C, E stored,
// a search for D compares with C, moves low to 2, compares with E, moves high to 1 and ends with
// null. With no metas, high starts at -1 and the loop never runs.
const vex_meta* vex_get_meta_by_name(const vex_metalib* lib, const char* name) {
  if (lib == nullptr || name == nullptr) return nullptr;
  const vex_view::Lib view(lib);
  int low = 0;
  int high = view.meta_count() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const auto record = view.name_index(middle);
    const int order = CompareNames(name, record.name);
    if (order == 0) return view.meta_at(record.meta_index);
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

const vex_entry* vex_get_entry_by_index(const vex_meta* meta, int index) {
  if (meta == nullptr) return nullptr;
  const vex_view::Meta view(meta);
  if (index < 0 || index >= view.header().entry_count) return nullptr;
  return view.entry(index);
}

int vex_get_entry_by_id(int* outIndex, const vex_meta* meta, int id) {
  if (outIndex == nullptr || meta == nullptr) return VEX_ERR_BAD_ARGUMENT;
  const vex_view::Meta view(meta);
  if (!view.is_struct() && !view.is_union()) {
    *outIndex = -1;
    return VEX_ERR_BAD_ARGUMENT;
  }
  // A struct is searched for an equal id, a union for the member whose range holds it. For a union
  // with ranges 1..0 and 5..9, id 7 gives member 1, while id 20 gives member 0, because an empty
  // first range marks the default.
  const int found = view.is_struct() ? view.FindStructEntryById(id) : view.SelectUnionEntry(id);
  *outIndex = found;
  return found >= 0 ? 0 : -1;
}

// The explicit size wins when it is above 0; otherwise the host size stored in the meta is
// returned.
int vex_get_meta_size(const vex_meta* meta) {
  if (meta == nullptr) return -1;
  return vex_view::Meta(meta).size();
}

int vex_get_entry_unit_size(const vex_entry* entry) {
  if (entry == nullptr) return -1;
  return vex_view::UnitSize(Load<EntryRecord>(entry));
}

int vex_get_meta_current_version(const vex_meta* meta) {
  if (meta == nullptr) return -1;
  return vex_view::Meta(meta).header().current_version;
}

// A linear scan, since nothing here relies on the macro table being sorted. The first of several
// equal names wins, and the result is a row that vex_get_macro_at accepts.
int vex_find_macro_index(const vex_metalib* lib, const char* name) {
  if (lib == nullptr || name == nullptr) return -1;
  const vex_view::Lib view(lib);
  for (int i = 0; i < view.macro_count(); ++i) {
    if (std::strcmp(view.macro_name(i), name) == 0) return i;
  }
  return -1;
}

// lib must be the image that holds the entry, because group_offset counts from that image's data
// area. The group's index list must be sorted by macro name: with rows RED, BLUE, GREEN it is 1,
// 2, 0, and a search for RED visits row 2, then row 0.
const vex_macro* vex_find_macro_in_group(const vex_metalib* lib, const vex_entry* entry,
                                         const char* name) {
  if (lib == nullptr || entry == nullptr || name == nullptr) return nullptr;
  const auto record = Load<EntryRecord>(entry);
  if (record.group_offset == -1) return nullptr;
  const vex_view::Lib view(lib);
  const unsigned char* group = view.data() + record.group_offset;
  const auto header = Load<GroupRecord>(group);
  const unsigned char* indexes = group + header.index_offset;
  int low = 0;
  int high = header.count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const auto index = Load<std::int32_t>(indexes + 4 * middle);
    // The stored name comes first here, the reverse of vex_get_meta_by_name, so a negative order
    // means moving up.
    const int order = CompareNames(view.macro_name(index), name);
    if (order == 0) return view.macro(index);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

int vex_get_meta_count(const vex_metalib* lib) {
  return lib == nullptr ? -1 : vex_view::Lib(lib).meta_count();
}

// Counts rows of the meta table, which need not follow name order; two rows may give the same
// meta.
const vex_meta* vex_get_meta_at(const vex_metalib* lib, int tableIndex) {
  if (lib == nullptr) return nullptr;
  const vex_view::Lib view(lib);
  if (tableIndex < 0 || tableIndex >= view.meta_count()) return nullptr;
  return view.meta_at(tableIndex);
}

const char* vex_get_meta_name(const vex_meta* meta) {
  return meta == nullptr ? nullptr : vex_view::Meta(meta).name();
}

int vex_get_meta_entry_count(const vex_meta* meta) {
  return meta == nullptr ? -1 : vex_view::Meta(meta).header().entry_count;
}

const char* vex_get_entry_name(const vex_entry* entry) {
  if (entry == nullptr) return nullptr;
  // Points into the image itself instead of the loaded copy of a record, so the name stays valid
  // after the call.
  return reinterpret_cast<const char*>(entry) + offsetof(EntryRecord, name);
}

int vex_get_entry_type(const vex_entry* entry) {
  return entry == nullptr ? -1 : Load<EntryRecord>(entry).type;
}

int vex_get_macro_count(const vex_metalib* lib) {
  return lib == nullptr ? -1 : vex_view::Lib(lib).macro_count();
}

const vex_macro* vex_get_macro_at(const vex_metalib* lib, int index) {
  if (lib == nullptr) return nullptr;
  const vex_view::Lib view(lib);
  if (index < 0 || index >= view.macro_count()) return nullptr;
  return view.macro(index);
}

const char* vex_macro_name(const vex_macro* macro) {
  // The name stands at the very start of a macro record, so the record's address is also the
  // name's.
  return macro == nullptr ? nullptr : reinterpret_cast<const char*>(macro);
}

// Null gives 0, which a real macro may also hold, so callers that must tell them apart test the
// pointer first.
int vex_macro_value(const vex_macro* macro) {
  return macro == nullptr ? 0 : Load<MacroRecord>(macro).value;
}

// Steps back from the meta by its self_offset and the header size to reach the image's start.
// CheckMeta insists that self_offset is right for this reason.
const vex_metalib* vex_metalib_of_meta(const vex_meta* meta) {
  return meta == nullptr ? nullptr : vex_view::Meta(meta).lib();
}

const vex_api_table* vex_get_api_table(void) {
  // Filled by position, so the order must stay that of the fields in vex_api_table. Every call
  // returns the same static table.
  static const vex_api_table table = {
      vex_input_file,         vex_get_entry_unit_size,
      vex_get_entry_by_index, vex_get_entry_by_id,
      vex_get_meta_by_name,   vex_get_meta_current_version,
      vex_load_metalib,       vex_free_lib,
      vex_get_meta_size,      vex_error_string,
  };
  return &table;
}

}  // extern "C"
