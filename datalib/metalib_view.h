// Read-only views of a checked metalib image, shared by the lookups, the conversion and the XML
// input. The image has passed the load-time checks, so offsets and counts inside it are trusted.
#pragma once

#include <cstdint>

#include "vex.h"
#include "vex_format.h"

namespace vex_view {

inline int UnitSize(const vex_format::EntryRecord& entry) {
  return entry.explicit_size > 0 ? entry.explicit_size : entry.unit_size;
}

class Lib {
 public:
  explicit Lib(const vex_metalib* lib) : image_(reinterpret_cast<const unsigned char*>(lib)) {}

  // Header fields are read one by one: lookups on hot paths need only one or two of them.
  std::int32_t meta_count() const { return Field(offsetof(vex_format::Header, meta_count)); }
  std::int32_t macro_count() const { return Field(offsetof(vex_format::Header, macro_count)); }
  const unsigned char* data() const { return image_ + vex_format::kHeaderSize; }

  vex_format::NameIndexRecord name_index(int i) const {
    return vex_format::Load<vex_format::NameIndexRecord>(
        data() + Field(offsetof(vex_format::Header, name_index_offset)) +
        i * sizeof(vex_format::NameIndexRecord));
  }
  const vex_meta* meta_at(int table_index) const {
    const auto record = vex_format::Load<vex_format::MetaTableRecord>(
        data() + Field(offsetof(vex_format::Header, meta_table_offset)) +
        table_index * sizeof(vex_format::MetaTableRecord));
    return reinterpret_cast<const vex_meta*>(data() + record.offset);
  }
  const vex_meta* meta_at_offset(std::int32_t offset) const {
    return reinterpret_cast<const vex_meta*>(data() + offset);
  }
  const vex_macro* macro(int i) const {
    return reinterpret_cast<const vex_macro*>(data() +
                                              Field(offsetof(vex_format::Header, macro_offset)) +
                                              i * sizeof(vex_format::MacroRecord));
  }
  const char* macro_name(int i) const { return reinterpret_cast<const char*>(macro(i)); }
  std::int32_t macro_value(int i) const {
    return vex_format::Load<vex_format::MacroRecord>(macro(i)).value;
  }

 private:
  std::int32_t Field(std::size_t offset) const {
    return vex_format::Load<std::int32_t>(image_ + offset);
  }

  const unsigned char* image_;
};

class Meta {
 public:
  explicit Meta(const vex_meta* meta)
      : bytes_(reinterpret_cast<const unsigned char*>(meta)),
        header_(vex_format::Load<vex_format::MetaHeader>(bytes_)) {}

  const vex_format::MetaHeader& header() const { return header_; }
  const char* name() const {
    return reinterpret_cast<const char*>(bytes_) + offsetof(vex_format::MetaHeader, name);
  }
  // A meta of any other kind is neither: readers refuse it instead of guessing.
  bool is_union() const { return header_.kind == vex_format::kMetaUnion; }
  bool is_struct() const { return header_.kind == vex_format::kMetaStruct; }
  int size() const { return header_.explicit_size > 0 ? header_.explicit_size : header_.host_size; }
  int entry_count() const { return header_.entry_count; }
  const vex_entry* entry(int i) const {
    return reinterpret_cast<const vex_entry*>(bytes_ + vex_format::kMetaHeaderSize +
                                              static_cast<std::size_t>(i) * vex_format::kEntrySize);
  }
  vex_format::EntryRecord record(int i) const {
    return vex_format::Load<vex_format::EntryRecord>(entry(i));
  }
  const vex_metalib* lib() const {
    return reinterpret_cast<const vex_metalib*>(bytes_ - header_.self_offset -
                                                vex_format::kHeaderSize);
  }

  // The first struct member that carries the id; -1 when none.
  int FindStructEntryById(int id) const {
    for (int i = 0; i < header_.entry_count; ++i) {
      const auto entry = record(i);
      if ((entry.flags & vex_format::kEntryHasId) && entry.id == id) return i;
    }
    return -1;
  }

  // The union member whose id range holds id; when none, 0 if the first member's range is empty
  // (that member is the union's default), else -1. A union without members selects nothing.
  int SelectUnionEntry(int id) const {
    const int count = header_.entry_count;
    if (count <= 0) return -1;
    const auto first = record(0);
    const int fallback = first.min_id > first.max_id ? 0 : -1;
    const std::int64_t probe = static_cast<std::int64_t>(id) - first.min_id;
    if (probe >= 0 && probe < count) {
      const auto entry = record(static_cast<int>(probe));
      if (entry.min_id == id && id <= entry.max_id) return static_cast<int>(probe);
    }
    if (count < 16) {
      for (int i = 0; i < count; ++i) {
        const auto entry = record(i);
        if (entry.min_id <= id && id <= entry.max_id) return i;
      }
      return fallback;
    }
    int low = 0;
    int high = count - 1;
    while (low <= high) {
      const int middle = low + (high - low) / 2;
      const auto entry = record(middle);
      if (entry.min_id > entry.max_id || id > entry.max_id) {
        low = middle + 1;
      } else if (id < entry.min_id) {
        high = middle - 1;
      } else {
        return middle;
      }
    }
    return fallback;
  }

 private:
  const unsigned char* bytes_;
  vex_format::MetaHeader header_;
};

}  // namespace vex_view
