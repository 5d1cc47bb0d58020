// Reading one data instance from an XML element tree into the caller's buffer under a meta.
//
// The machine walks the meta's members with one frame per struct or union instance (at most 32
// deep). Each member takes its value from an element (or, in the attribute format, from an
// attribute of the instance element) or from its default. Every write lands at an offset counted
// from the buffer's start and is checked against the caller's capacity first.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "convert_internal.h"
#include "metalib_view.h"
#include "vex_internal.h"
#include "xml_tree_impl.h"

using vex_format::EntryRecord;
using vex_format::Load;

namespace {

constexpr int kMaxFrames = 32;

enum class Reader { kByTypeName, kByMemberName, kWithAttributes, kInOrderByType, kInOrderByMember };

Reader ChooseReader(const vex_view::Meta& meta, int format) {
  if (format == VEX_XML_FORMAT_ATTRIBUTES) return Reader::kWithAttributes;
  if (meta.header().flags & vex_format::kMetaInOrder) {
    return format == VEX_XML_FORMAT_MEMBER_NAME ? Reader::kInOrderByMember : Reader::kInOrderByType;
  }
  return format == VEX_XML_FORMAT_TYPE_NAME ? Reader::kByTypeName : Reader::kByMemberName;
}

bool SkippedOnInput(const EntryRecord& entry) {
  return (entry.flags & (vex_format::kEntryNoInputA | vex_format::kEntryNoInputB)) != 0 ||
         (entry.io_flags & vex_format::kEntryIoNoInput) != 0;
}

// Types whose every item is an element of its own rather than a token of one text.
bool OneElementPerItem(int type) {
  return type == VEX_TYPE_DATETIME || type == VEX_TYPE_STRING || type == VEX_TYPE_WSTRING;
}

// Struct and union members; every other type id is read as a simple value.
bool IsComposite(int type) { return type == VEX_TYPE_UNION || type == VEX_TYPE_STRUCT; }

// Simple types whose conversion writes nothing (money, void and unknown ids).
bool ConvertsNothing(int type) {
  return type == VEX_TYPE_MONEY || type == VEX_TYPE_VOID || type > VEX_TYPE_VOID || type < 0;
}

bool IsValueSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

class InputMachine {
 public:
  InputMachine(const vex_metalib* lib, vex_host_data* data, int cutoff, Reader reader)
      : lib_(lib),
        data_area_(vex_view::Lib(lib).data()),
        buffer_(reinterpret_cast<unsigned char*>(data->buffer)),
        capacity_(data->size),
        cutoff_(cutoff),
        reader_(reader) {}

  int ReadTop(const vex_meta* meta, const vex_xml_element* element) {
    return ReadInstance(Info(meta), element, 0, -1, 1);
  }

  // The end of the last value written, counted from the buffer's start.
  std::int64_t last_end() const { return last_end_; }

 private:
  // A meta with its entry records decoded once per read.
  struct MetaInfo {
    explicit MetaInfo(const vex_meta* meta) : view(meta) {
      records.reserve(static_cast<std::size_t>(std::max(view.entry_count(), 0)));
      for (int i = 0; i < view.entry_count(); ++i) {
        records.push_back(view.record(i));
        name_keys.push_back(vex_xml_store::NameKey(records.back().name));
      }
    }
    bool is_union() const { return view.is_union(); }
    int entry_count() const { return view.entry_count(); }
    const vex_entry* entry(int i) const { return view.entry(i); }
    const EntryRecord& record(int i) const { return records[static_cast<std::size_t>(i)]; }
    std::uint64_t name_key(int i) const { return name_keys[static_cast<std::size_t>(i)]; }

    vex_view::Meta view;
    std::vector<EntryRecord> records;
    std::vector<std::uint64_t> name_keys;  // of the member names, for element searches
  };

  const MetaInfo& Info(const vex_meta* meta) {
    std::unique_ptr<MetaInfo>& info = metas_[meta];
    if (info == nullptr) info = std::make_unique<MetaInfo>(meta);
    return *info;
  }

  struct Frame {
    const MetaInfo& meta;
    const vex_xml_element* element;  // holds the instance
    std::int64_t base;               // where the instance lies in the buffer
    int selected;                    // the member to read of a union instance
    int depth;
    const vex_xml_element* last_matched;  // search position among the element's children
  };

  bool by_type_name() const {
    return reader_ == Reader::kByTypeName || reader_ == Reader::kInOrderByType;
  }
  bool in_order() const {
    return reader_ == Reader::kInOrderByType || reader_ == Reader::kInOrderByMember;
  }

  bool Fits(std::int64_t at, std::int64_t length) const {
    return at >= 0 && length >= 0 && at <= capacity_ && length <= capacity_ - at;
  }

  // ---- writes ----

  int WriteZeros(std::int64_t at, std::int64_t length) {
    if (length == 0) return 0;
    if (!Fits(at, length)) return VEX_ERR_NO_ROOM;
    std::memset(buffer_ + at, 0, static_cast<std::size_t>(length));
    last_end_ = at + length;
    return 0;
  }

  // Zeros for array items that the XML did not provide, cut at the buffer's end.
  void ZeroFillCut(std::int64_t at, std::int64_t length) {
    if (at < 0 || at >= capacity_ || length <= 0) return;
    const std::int64_t cut = std::min(length, capacity_ - at);
    std::memset(buffer_ + at, 0, static_cast<std::size_t>(cut));
    last_end_ = at + cut;
  }

  // The member's default once; the write position moves past the member's whole room.
  int WriteDefault(const EntryRecord& entry, std::int64_t at) {
    if (at < 0 || at > capacity_) return VEX_ERR_NO_ROOM;
    std::int64_t room = entry.explicit_size > 0         ? entry.explicit_size
                        : entry.type == VEX_TYPE_STRING ? capacity_ - at
                                                        : entry.unit_size;
    room = std::min(room, capacity_ - at);
    if (entry.default_length > room) return VEX_ERR_NO_ROOM;
    std::memcpy(buffer_ + at, data_area_ + entry.default_offset,
                static_cast<std::size_t>(entry.default_length));
    last_end_ = at + room;
    return 0;
  }

  // The value of the member's constant record, in the member's unit width.
  int WriteConstant(const EntryRecord& entry, std::int64_t at) {
    const auto constant = Load<vex_format::ConstantRecord>(data_area_ + entry.constant_offset);
    const int width = vex_view::UnitSize(entry);
    if (width != 1 && width != 2 && width != 4 && width != 8) return 0;
    if (!Fits(at, width)) return VEX_ERR_NO_ROOM;
    StoreWidth(at, width, constant.value);
    last_end_ = at + width;
    return 0;
  }

  void StoreWidth(std::int64_t at, int width, std::int64_t value) {
    unsigned char* to = buffer_ + at;
    switch (width) {
      case 1:
        vex_format::Store(to, static_cast<std::uint8_t>(value));
        break;
      case 2:
        vex_format::Store(to, static_cast<std::uint16_t>(value));
        break;
      case 4:
        vex_format::Store(to, static_cast<std::int32_t>(value));
        break;
      default:
        vex_format::Store(to, value);
        break;
    }
  }

  // Zeros of the given number of items, or the default once.
  int FillMember(const EntryRecord& entry, std::int64_t at, std::int64_t items) {
    if (entry.default_offset == -1) return WriteZeros(at, items * vex_view::UnitSize(entry));
    return WriteDefault(entry, at);
  }

  int FillFixedCount(const EntryRecord& entry, std::int64_t at) {
    return FillMember(entry, at, std::max(entry.count, 0));
  }

  // ---- instance-relative reads ----

  // The member's item count: its refer value, or its fixed count. strict refuses a refer value
  // above the fixed count instead of cutting it.
  int ItemCount(const Frame& frame, const EntryRecord& entry, bool strict, std::int64_t* count,
                bool* open_ended) const {
    std::int64_t value = entry.count;
    if (entry.refer_width > 0) {
      const std::int64_t at = frame.base + entry.refer_offset;
      if (!Fits(at, entry.refer_width)) return VEX_ERR_REFER;
      value = LoadWidth(at, entry.refer_width);
    }
    if (value < 0) return VEX_ERR_REFER;
    if (entry.count > 0 && value > entry.count) {
      if (strict) return VEX_ERR_REFER;
      value = entry.count;
    }
    *open_ended = value == 0 && entry.count == 0;
    *count = *open_ended ? vex_format::kMaxCount : std::min<std::int64_t>(value, INT_MAX);
    return 0;
  }

  // Refer and select values: 1 and 2 bytes unsigned, 4 bytes signed, 8 bytes.
  std::int64_t LoadWidth(std::int64_t at, int width) const {
    const unsigned char* from = buffer_ + at;
    switch (width) {
      case 1:
        return Load<std::uint8_t>(from);
      case 2:
        return Load<std::uint16_t>(from);
      case 4:
        return Load<std::int32_t>(from);
      default:
        return Load<std::int64_t>(from);
    }
  }

  int WriteRefer(const Frame& frame, const EntryRecord& entry, std::int64_t items) {
    if (entry.refer_width <= 0) return 0;
    const std::int64_t at = frame.base + entry.refer_offset;
    if (!Fits(at, entry.refer_width)) return VEX_ERR_NO_ROOM;
    StoreWidth(at, entry.refer_width, items);
    return 0;
  }

  // ---- elements ----

  // The next child of the frame's element with the name, after the search position.
  static const vex_xml_element* NextChild(const Frame& frame, const char* name) {
    return NextChild(frame, name, vex_xml_store::NameKey(name));
  }

  static const vex_xml_element* NextChild(const Frame& frame, const char* name, std::uint64_t key) {
    const vex_xml_element* child = frame.last_matched != nullptr ? frame.last_matched->next_sibling
                                                                 : frame.element->first_child;
    for (; child != nullptr; child = child->next_sibling) {
      if (vex_xml_store::HasName(*child, name, key)) return child;
    }
    return nullptr;
  }

  // ---- values ----

  int ConvertAt(const vex_entry* entry, const EntryRecord& record, std::int64_t at,
                const char* text, std::int64_t* advance) {
    if (at < 0 || at > capacity_) return VEX_ERR_NO_ROOM;
    int size = static_cast<int>(capacity_ - at);
    const int result = vex_internal::StrToValue(lib_, entry, record, buffer_ + at, &size, text);
    if (result < 0) return result;
    if (ConvertsNothing(record.type)) {
      // Nothing was written: step over the member's own width, not over the whole free room.
      *advance = std::max(vex_view::UnitSize(record), 0);
      return 0;
    }
    *advance = size;
    last_end_ = at + size;
    return 0;
  }

  int ReadNoElement(const EntryRecord& entry, std::int64_t at, std::int64_t count,
                    bool open_ended) {
    if ((entry.flags & vex_format::kEntryConstantDefault) && !OneElementPerItem(entry.type)) {
      return WriteConstant(entry, at);
    }
    return FillMember(entry, at, open_ended ? 0 : count);
  }

  // A NUL-terminated copy of a token: short ones (all numbers) in a fixed buffer.
  const char* TokenCopy(const char* token, std::size_t length) {
    if (length < sizeof short_token_) {
      vex_xml_store::CopyBytes(short_token_, token, length);
      short_token_[length] = '\0';
      return short_token_;
    }
    scratch_.assign(token, length);
    return scratch_.c_str();
  }

  int ReadValues(Frame& frame, int index, std::int64_t at, std::int64_t count, bool open_ended,
                 std::int64_t* found) {
    const vex_entry* entry = frame.meta.entry(index);
    const EntryRecord& record = frame.meta.record(index);
    const std::uint64_t key = frame.meta.name_key(index);
    const vex_xml_element* child = NextChild(frame, record.name, key);
    if (child == nullptr) return ReadNoElement(record, at, count, open_ended);
    std::int64_t items = 0;
    std::int64_t position = at;
    std::int64_t advance = 0;
    if (OneElementPerItem(record.type)) {
      while (child != nullptr && items < count) {
        frame.last_matched = child;
        const char* text = vex_xml_element_contents(child);
        const int result = ConvertAt(entry, record, position, text ? text : "", &advance);
        if (result < 0) return result;
        position += advance;
        ++items;
        if (items < count) child = NextChild(frame, record.name, key);
      }
    } else {
      frame.last_matched = child;
      const char* cursor = child->text != nullptr ? child->text : "";
      while (items < count) {
        while (IsValueSpace(*cursor)) ++cursor;
        if (*cursor == '\0') break;
        const char* token = cursor;
        while (*cursor != '\0' && !IsValueSpace(*cursor)) ++cursor;
        // A token that ends the text is converted where it stands; others get a copy with its
        // own terminator (the tree is not cut up).
        if (*cursor != '\0') token = TokenCopy(token, static_cast<std::size_t>(cursor - token));
        const int result = ConvertAt(entry, record, position, token, &advance);
        if (result < 0) return result;
        position += advance;
        ++items;
      }
    }
    *found = items;
    // An open-ended array stops after the values found.
    if (items < count && !open_ended) return FillMember(record, position, count - items);
    return 0;
  }

  // Reads the attributes of an instance element into its single simple members.
  int ReadAttributes(const Frame& frame) {
    const int first = frame.meta.is_union() ? frame.selected : 0;
    const int last = frame.meta.is_union() ? frame.selected + 1 : frame.meta.entry_count();
    for (int i = std::max(first, 0); i < last; ++i) {
      const EntryRecord& record = frame.meta.record(i);
      if (record.version > cutoff_ || SkippedOnInput(record)) continue;
      if (IsComposite(record.type) || record.count != 1) continue;
      std::int64_t count = 0;
      bool open_ended = false;
      int result = ItemCount(frame, record, true, &count, &open_ended);
      if (result < 0) return result;
      if (count == 0) continue;
      const std::int64_t at = frame.base + record.host_offset;
      const vex_xml_attribute* attribute = vex_xml_attribute_by_name(frame.element, record.name);
      if (attribute != nullptr) {
        std::int64_t advance = 0;
        result = ConvertAt(frame.meta.entry(i), record, at, attribute->value, &advance);
      } else if (record.flags & vex_format::kEntryConstantDefault) {
        result = WriteConstant(record, at);
      } else if (record.default_offset == -1) {
        result = WriteZeros(at, vex_view::UnitSize(record));
      } else {
        result = WriteDefault(record, at);
      }
      if (result < 0) return result;
    }
    return 0;
  }

  // ---- composite members ----

  int ReadComposite(Frame& frame, const EntryRecord& record, std::int64_t at, std::int64_t count,
                    bool open_ended) {
    if (frame.depth >= kMaxFrames) return VEX_ERR_NESTING;
    const MetaInfo& sub = Info(vex_view::Lib(lib_).meta_at_offset(record.meta_offset));
    int selected = -1;
    if (sub.is_union()) {
      const std::int64_t select_at = frame.base + record.select_offset;
      if (!Fits(select_at, record.select_width)) return VEX_ERR_NO_ROOM;
      selected =
          sub.view.SelectUnionEntry(static_cast<int>(LoadWidth(select_at, record.select_width)));
      if (selected < 0 || sub.record(selected).version > cutoff_) return 0;
    }

    // The element of the first instance, and the name under which further items follow.
    const vex_xml_element* element = nullptr;
    const char* next_name = nullptr;
    std::string selected_type_name;
    if (by_type_name()) {
      if (sub.is_union()) {
        // A union has no element of its own: it is read from the enclosing element.
        element = frame.element;
        const EntryRecord& chosen = sub.record(selected);
        selected_type_name =
            chosen.type == VEX_TYPE_STRUCT
                ? vex_view::Meta(vex_view::Lib(lib_).meta_at_offset(chosen.meta_offset)).name()
                : chosen.name;
        next_name = selected_type_name.c_str();
      } else {
        element = NextChild(frame, sub.view.name());
        next_name = sub.view.name();
      }
    } else {
      next_name = record.name;
      if (in_order()) {
        element = NextChild(frame, record.name);
      } else {
        element = vex_xml_element_by_name(frame.element, record.name);
      }
    }
    if (element == nullptr) {
      const int result = WriteRefer(frame, record, 0);
      if (result < 0) return result;
      return FillFixedCount(record, at);
    }

    const std::int64_t item_size = vex_view::UnitSize(record);
    std::int64_t items = 0;
    std::int64_t position = at;
    while (element != nullptr && items < count) {
      const int result = ReadInstance(sub, element, position, selected, frame.depth + 1);
      if (result < 0) return result;
      if (element->parent == frame.element) frame.last_matched = element;
      ++items;
      position += item_size;
      if (items < count) element = vex_xml_element_next_by_name(element, next_name);
    }
    if (items < count && !open_ended) ZeroFillCut(position, (count - items) * item_size);
    return WriteRefer(frame, record, items);
  }

  // ---- members and instances ----

  int ReadMember(Frame& frame, int index) {
    const EntryRecord& record = frame.meta.record(index);
    if (SkippedOnInput(record)) return 0;
    std::int64_t count = 0;
    bool open_ended = false;
    const int result = ItemCount(frame, record, false, &count, &open_ended);
    if (result < 0) return result;
    const std::int64_t at = frame.base + record.host_offset;
    if (record.version > cutoff_) return FillFixedCount(record, at);
    if (!frame.meta.is_union() && !in_order()) frame.last_matched = nullptr;
    if (IsComposite(record.type)) return ReadComposite(frame, record, at, count, open_ended);
    // In the attribute format single simple members came from the attributes already.
    if (reader_ == Reader::kWithAttributes && record.count == 1) return 0;
    std::int64_t found = 0;
    const int read = ReadValues(frame, index, at, count, open_ended, &found);
    if (read < 0) return read;
    return WriteRefer(frame, record, found);
  }

  int ReadInstance(const MetaInfo& meta, const vex_xml_element* element, std::int64_t base,
                   int selected, int depth) {
    Frame frame{meta, element, base, selected, depth, nullptr};
    if (reader_ == Reader::kWithAttributes) {
      const int result = ReadAttributes(frame);
      if (result < 0) return result;
    }
    if (meta.is_union()) {
      return selected >= 0 && selected < meta.entry_count() ? ReadMember(frame, selected) : 0;
    }
    for (int i = 0; i < meta.entry_count(); ++i) {
      const int result = ReadMember(frame, i);
      if (result < 0) return result;
    }
    return 0;
  }

  const vex_metalib* const lib_;
  const unsigned char* const data_area_;
  unsigned char* const buffer_;
  const std::int64_t capacity_;
  const int cutoff_;
  const Reader reader_;
  std::int64_t last_end_ = 0;
  char short_token_[64];
  std::string scratch_;  // a longer token
  std::unordered_map<const vex_meta*, std::unique_ptr<MetaInfo>> metas_;
};

int EffectiveCutoff(int cutoff) { return cutoff == 0 ? INT_MAX : cutoff; }

// Whether the top meta is a struct and every struct or union member, at any depth, leads to a
// meta of the member's own kind. The readers know only those two kinds, so anything else is
// refused before a byte is written rather than read as if it were a struct.
bool ReadableMeta(const vex_meta* top) {
  if (!vex_view::Meta(top).is_struct()) return false;
  const vex_view::Lib lib(vex_view::Meta(top).lib());
  std::unordered_set<const vex_meta*> seen{top};
  std::vector<const vex_meta*> pending{top};
  while (!pending.empty()) {
    const vex_view::Meta meta(pending.back());
    pending.pop_back();
    for (int i = 0; i < meta.entry_count(); ++i) {
      const EntryRecord record = meta.record(i);
      if (!IsComposite(record.type)) continue;
      const vex_meta* sub = lib.meta_at_offset(record.meta_offset);
      const vex_view::Meta view(sub);
      if (record.type == VEX_TYPE_UNION ? !view.is_union() : !view.is_struct()) return false;
      if (seen.insert(sub).second) pending.push_back(sub);
    }
  }
  return true;
}

bool UsableBuffer(const vex_host_data* data) {
  return data != nullptr && data->buffer != nullptr && data->size > 0;
}

}  // namespace

extern "C" {

int vex_input_tree(const vex_meta* meta, vex_host_data* data, const vex_xml_element* root,
                   int cutoffVersion, int format) {
  if (meta == nullptr || root == nullptr || !UsableBuffer(data)) return VEX_ERR_BAD_ARGUMENT;
  if (!ReadableMeta(meta)) return VEX_ERR_BAD_ARGUMENT;
  const vex_view::Meta view(meta);
  const vex_xml_element* element = vex_xml_find_meta_element(root, view.name());
  if (element == nullptr) {
    data->size = 0;
    return VEX_ERR_NO_ROOT;
  }
  InputMachine machine(view.lib(), data, EffectiveCutoff(cutoffVersion),
                       ChooseReader(view, format));
  const int result = machine.ReadTop(meta, element);
  data->size = static_cast<std::int32_t>(machine.last_end());
  return result;
}

int vex_input_file(const vex_meta* meta, vex_host_data* data, const char* path, int cutoffVersion,
                   int format) {
  if (meta == nullptr || path == nullptr || !UsableBuffer(data)) return VEX_ERR_BAD_ARGUMENT;
  if (!ReadableMeta(meta)) return VEX_ERR_BAD_ARGUMENT;
  const int cutoff = EffectiveCutoff(cutoffVersion);
  if (vex_view::Meta(meta).header().base_version > cutoff) {
    data->size = 0;
    return VEX_ERR_CUTOFF_VERSION;
  }
  vex_xml_tree* tree = nullptr;
  const int parsed = vex_xml_parse_file(&tree, path, stderr);
  if (parsed != 0) return parsed;
  const vex_xml_element* root = vex_xml_tree_root(tree);
  int result = VEX_ERR_NO_ROOT;
  if (root == nullptr) {
    data->size = 0;
  } else {
    result = vex_input_tree(meta, data, root, cutoff, format);
  }
  vex_xml_tree_free(tree);
  return result;
}

}  // extern "C"
