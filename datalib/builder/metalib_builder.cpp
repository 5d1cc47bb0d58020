/*
 * Turns metas, members, macros and groups declared in code into the bytes of a binary metalib
 * image. The chained setters only store what they are given; names are resolved and layouts
 * computed in Build. Build first lays out the metas, then fixes the places of the fixed-size
 * tables, appends the variable-length parts behind them, and last fills the tables with the
 * offsets collected on the way. The places of records count from the end of the header, where the
 * data section begins. A meta must be declared before the metas that use it, and a name that
 * cannot be resolved ends Build with std::invalid_argument.
 */
#include "metalib_builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "vex_format.h"

using namespace vex_format;

namespace vex_build {

namespace {

struct NativeType {
  int size;
  int align;
};

// Host size and alignment of one value of a simple type.
NativeType NativeOf(int type) {
  switch (type) {
    case VEX_TYPE_TINYINT:
    case VEX_TYPE_TINYUINT:
    case 4:
    // One character only; Build takes the member's explicit size instead when one is set.
    case VEX_TYPE_STRING:
    case VEX_TYPE_VOID:
      return {1, 1};
    case VEX_TYPE_SMALLINT:
    case VEX_TYPE_SMALLUINT:
    case VEX_TYPE_WCHAR:
    case VEX_TYPE_WSTRING:
      return {2, 2};
    case VEX_TYPE_DATE:
    case VEX_TYPE_TIME:
      // Four bytes but only 2-byte alignment: after a SMALLINT at offset 0 a date starts at 2,
      // with no padding.
      return {4, 2};
    case VEX_TYPE_DATETIME:
      return {8, 2};
    case VEX_TYPE_INT:
    case VEX_TYPE_UINT:
    case VEX_TYPE_LONG:
    case VEX_TYPE_ULONG:
    case VEX_TYPE_MONEY:
    case VEX_TYPE_FLOAT:
    case VEX_TYPE_IP:
      return {4, 4};
    case VEX_TYPE_BIGINT:
    case VEX_TYPE_BIGUINT:
    case VEX_TYPE_DOUBLE:
      return {8, 8};
    default:
      throw std::invalid_argument("unknown simple type id " + std::to_string(type));
  }
}

// Rounds values from 0 on up to a multiple of align: 13 with align 4 gives 16, and 16 stays 16.
std::int64_t AlignUp(std::int64_t value, int align) {
  return align <= 1 ? value : (value + align - 1) / align * align;
}

void CopyName(char* field, std::size_t field_size, const std::string& name, const char* what) {
  // The name must leave room for its final zero, so a field of 32 bytes takes at most 31. The rest
  // of the field is zeroed.
  if (name.size() >= field_size)
    throw std::invalid_argument(std::string(what) + " too long: " + name);
  std::memset(field, 0, field_size);
  std::memcpy(field, name.data(), name.size());
}

template <typename T>
void AppendValue(std::vector<std::uint8_t>* out, T value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  out->insert(out->end(), bytes, bytes + sizeof value);
}

// The bytes of a default value given as text, in the member's native form.
std::vector<std::uint8_t> DefaultBytes(int type, const std::string& text) {
  std::vector<std::uint8_t> bytes;
  switch (type) {
    case VEX_TYPE_FLOAT:
      AppendValue(&bytes, static_cast<float>(std::strtod(text.c_str(), nullptr)));
      return bytes;
    case VEX_TYPE_DOUBLE:
      AppendValue(&bytes, std::strtod(text.c_str(), nullptr));
      return bytes;
    case VEX_TYPE_STRING:
      // The final zero is part of the default: the text abc gives four bytes.
      bytes.assign(text.begin(), text.end());
      bytes.push_back(0);
      return bytes;
    case VEX_TYPE_DATE:
    case VEX_TYPE_TIME:
    case VEX_TYPE_DATETIME:
    case VEX_TYPE_WCHAR:
    case VEX_TYPE_WSTRING:
    case VEX_TYPE_IP:
    case VEX_TYPE_VOID:
      // Taken byte for byte: the text is not parsed and no final zero is added.
      bytes.assign(text.begin(), text.end());
      return bytes;
    default: {
      // Base 0 lets the text choose its notation: 16, 0x10 and 020 all give 16. Text without a
      // number gives 0.
      const long long value = std::strtoll(text.c_str(), nullptr, 0);
      AppendValue(&bytes, value);
      // Cuts the eight bytes to the type's size and keeps the first ones, which are the low ones
      // on a little-endian host: 258 (0x0102) becomes 02 01 for a 2-byte type.
      bytes.resize(static_cast<std::size_t>(NativeOf(type).size));
      return bytes;
    }
  }
}

// A meta's layout as computed from its members.
struct MemberLayout {
  int type;
  int unit_size;
  int host_offset;
  int packed_offset;
  int meta_index;  // composite members
  int align;
};

struct MetaLayout {
  std::vector<MemberLayout> members;
  // Computed from the members and rounded up to align, even when an explicit size is set.
  int host_size = 0;
  int size = 0;  // explicit size when above 0, else the host size
  int align = 1;
  // The members' bytes without alignment padding; for a union, those of its largest member.
  int packed_size = 0;
  int current_version = 0;
};

}  // namespace

// ---- declarations ----

MemberDecl::MemberDecl(std::string name, int type, std::string meta_name)
    : name_(std::move(name)), type_(type), meta_name_(std::move(meta_name)) {}

// The layout reserves room for all count elements, also when a refer member is named; 0 or less
// reserves none.
MemberDecl& MemberDecl::Count(int count) {
  count_ = count;
  return *this;
}
// Changes the layout of string members only; for other types it is just recorded in the entry.
// UnitSize changes the layout for any type.
MemberDecl& MemberDecl::Size(int bytes) {
  explicit_size_ = bytes;
  return *this;
}
MemberDecl& MemberDecl::Version(int version) {
  version_ = version;
  return *this;
}
// A single id is also a range of one, so min and max follow it. Only this setter marks the member
// as having an id; IdRange leaves that mark as it was.
MemberDecl& MemberDecl::Id(int id) {
  id_ = id;
  has_id_ = true;
  min_id_ = id;
  max_id_ = id;
  return *this;
}
MemberDecl& MemberDecl::IdRange(int lowest, int highest) {
  id_ = lowest;
  min_id_ = lowest;
  max_id_ = highest;
  return *this;
}
// The name is looked up in Build, so the member may be declared after this one, but it must be in
// the same meta.
MemberDecl& MemberDecl::Refer(std::string member) {
  refer_ = std::move(member);
  return *this;
}
MemberDecl& MemberDecl::Select(std::string member) {
  select_ = std::move(member);
  return *this;
}
MemberDecl& MemberDecl::Flags(std::uint16_t flags) {
  flags_ = flags;
  return *this;
}
MemberDecl& MemberDecl::IoFlags(std::uint8_t flags) {
  io_flags_ = flags;
  return *this;
}
// Default and DefaultText clear each other, so the later call wins.
MemberDecl& MemberDecl::Default(std::vector<std::uint8_t> bytes) {
  default_ = std::move(bytes);
  default_text_.reset();
  return *this;
}
MemberDecl& MemberDecl::DefaultText(const std::string& text) {
  default_text_ = text;
  default_.reset();
  return *this;
}
MemberDecl& MemberDecl::Constant(std::string name, std::int32_t value) {
  constant_ = std::make_pair(std::move(name), value);
  return *this;
}
MemberDecl& MemberDecl::Group(std::string name) {
  group_ = std::move(name);
  return *this;
}
MemberDecl& MemberDecl::Description(std::string text) {
  description_ = std::move(text);
  return *this;
}
// Places the member without any alignment. In a struct, the next member without an offset of its
// own is placed from this one's end.
MemberDecl& MemberDecl::Offset(int host_offset) {
  offset_ = host_offset;
  return *this;
}
MemberDecl& MemberDecl::UnitSize(int bytes) {
  unit_size_ = bytes;
  return *this;
}

MetaDecl::MetaDecl(std::string name, bool is_union) : name_(std::move(name)), union_(is_union) {}

MemberDecl& MetaDecl::Add(std::string name, int type) {
  if (type == VEX_TYPE_UNION || type == VEX_TYPE_STRUCT) {
    throw std::invalid_argument("composite member " + name + " needs its meta's name");
  }
  return members_.emplace_back(MemberDecl(std::move(name), type, ""));
}
MemberDecl& MetaDecl::Add(std::string name, const std::string& meta) {
  // Recorded as a struct whatever the meta is; Build finds out whether the name belongs to a
  // union.
  return members_.emplace_back(MemberDecl(std::move(name), VEX_TYPE_STRUCT, meta));
}
MetaDecl& MetaDecl::Flags(std::uint32_t flags) {
  flags_ = flags;
  return *this;
}
MetaDecl& MetaDecl::BaseVersion(int version) {
  base_version_ = version;
  return *this;
}
MetaDecl& MetaDecl::Size(int bytes) {
  explicit_size_ = bytes;
  return *this;
}
// Replaces only the packed size in the meta's header. Metas that contain this one go on computing
// with its size.
MetaDecl& MetaDecl::PackedSize(int bytes) {
  packed_size_ = bytes;
  return *this;
}
MetaDecl& MetaDecl::Description(std::string text) {
  description_ = std::move(text);
  return *this;
}

MetalibBuilder::MetalibBuilder(std::string name) : name_(std::move(name)) {}

MetalibBuilder& MetalibBuilder::Macro(std::string name, std::int32_t value,
                                      std::string description) {
  macros_.push_back({std::move(name), value, std::move(description)});
  return *this;
}

// The macro names are looked up in Build, so the macros may be added later.
MetalibBuilder& MetalibBuilder::MacrosGroup(std::string name, std::vector<std::string> macros) {
  groups_.push_back({std::move(name), std::move(macros)});
  return *this;
}

MetaDecl& MetalibBuilder::Struct(std::string name) {
  return metas_.emplace_back(MetaDecl(std::move(name), false));
}

MetaDecl& MetalibBuilder::Union(std::string name) {
  return metas_.emplace_back(MetaDecl(std::move(name), true));
}

// ---- building ----

std::vector<std::uint8_t> MetalibBuilder::Build() const {
  // Names of metas, in declaration order.
  std::map<std::string, int> meta_index;
  for (std::size_t i = 0; i < metas_.size(); ++i) {
    if (!meta_index.emplace(metas_[i].name_, static_cast<int>(i)).second) {
      throw std::invalid_argument("meta declared twice: " + metas_[i].name_);
    }
  }

  // Layouts, each meta after the metas it uses.
  std::vector<MetaLayout> layouts(metas_.size());
  for (std::size_t m = 0; m < metas_.size(); ++m) {
    const MetaDecl& meta = metas_[m];
    MetaLayout& layout = layouts[m];
    layout.current_version = meta.base_version_;
    // end is the first free byte of the host layout, and packed is the same without padding; a
    // union uses both as running maxima.
    std::int64_t end = 0;
    std::int64_t packed = 0;
    for (const MemberDecl& member : meta.members_) {
      MemberLayout out{member.type_, 0, 0, 0, -1, 1};
      if (!member.meta_name_.empty()) {
        const auto found = meta_index.find(member.meta_name_);
        // An index not below m is the meta itself or a later one, whose layout is not computed
        // yet. Refusing it makes one pass enough and also rules out metas that contain each other.
        if (found == meta_index.end() || found->second >= static_cast<int>(m)) {
          throw std::invalid_argument("meta " + member.meta_name_ + " must be declared before " +
                                      meta.name_ + "." + member.name_);
        }
        out.meta_index = found->second;
        out.type = metas_[found->second].union_ ? VEX_TYPE_UNION : VEX_TYPE_STRUCT;
        // This is size and not host_size, so that an explicit size of the inner meta also sets the
        // stride of arrays of it.
        out.unit_size = layouts[found->second].size;
        out.align = layouts[found->second].align;
      } else {
        const NativeType native = NativeOf(member.type_);
        const bool string = member.type_ == VEX_TYPE_STRING || member.type_ == VEX_TYPE_WSTRING;
        out.unit_size = string && member.explicit_size_ > 0 ? member.explicit_size_ : native.size;
        out.align = native.align;
      }
      // Comes last and so overrides the sizes found above, for simple and composite members alike.
      if (member.unit_size_) out.unit_size = *member.unit_size_;
      const std::int64_t bytes =
          static_cast<std::int64_t>(out.unit_size) * std::max(member.count_, 0);
      // An offset of the member's own wins, then 0 in a union, then the next aligned byte. A
      // struct of TINYINT, INT and SMALLINT gets host offsets 0, 4 and 8, and packed offsets 0, 1
      // and 5.
      const std::int64_t offset = member.offset_ ? *member.offset_
                                  : meta.union_  ? 0
                                                 : AlignUp(end, out.align);
      out.host_offset = static_cast<int>(offset);
      out.packed_offset = meta.union_ ? 0 : static_cast<int>(packed);
      end = meta.union_ ? std::max(end, offset + bytes) : offset + bytes;
      packed = meta.union_ ? std::max(packed, bytes) : packed + bytes;
      layout.align = std::max(layout.align, out.align);
      layout.current_version = std::max(layout.current_version, member.version_);
      layout.members.push_back(out);
    }
    // The tail padding keeps every element of an array of this meta aligned: for TINYINT, INT and
    // SMALLINT the end is 10 and the alignment 4, so the size becomes 12, while the packed size is
    // 7.
    layout.host_size = static_cast<int>(AlignUp(end, layout.align));
    layout.size = meta.explicit_size_ > 0 ? meta.explicit_size_ : layout.host_size;
    layout.packed_size = meta.packed_size_ ? *meta.packed_size_ : static_cast<int>(packed);
  }

  // Areas of the data section, in order.
  const std::int64_t meta_count = static_cast<std::int64_t>(metas_.size());
  // The tables follow one another without gaps: macros, one 8-byte record per meta, the name
  // index, the meta table, then the metas with their entries. Each start is the previous start
  // plus the previous table's size.
  const std::int64_t macros_at = 0;
  const std::int64_t records_at = macros_at + macros_.size() * sizeof(MacroRecord);
  const std::int64_t name_index_at = records_at + meta_count * 8;
  const std::int64_t meta_table_at = name_index_at + meta_count * sizeof(NameIndexRecord);
  const std::int64_t first_meta_at = meta_table_at + meta_count * sizeof(MetaTableRecord);
  std::vector<std::int64_t> meta_at(metas_.size());
  std::int64_t cursor = first_meta_at;
  for (std::size_t m = 0; m < metas_.size(); ++m) {
    meta_at[m] = cursor;
    cursor += kMetaHeaderSize + metas_[m].members_.size() * kEntrySize;
  }

  // The tables are reserved as zeros and filled at the end; the variable-length parts are appended
  // behind them. Appending may move the buffer, so places are kept as offsets and not as pointers.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(cursor), 0);
  auto append = [&data](const void* bytes, std::size_t size) {
    const std::int64_t at = static_cast<std::int64_t>(data.size());
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    data.insert(data.end(), from, from + size);
    return at;
  };
  auto pad4 = [&data] {
    while (data.size() % 4 != 0) data.push_back(0);
  };

  // Macros groups: the record, the name, then the indexes sorted by macro name.
  std::map<std::string, int> macro_index;
  // If a macro name is given twice, emplace keeps the first, so groups refer to that one; both
  // still get a record.
  for (std::size_t i = 0; i < macros_.size(); ++i) {
    macro_index.emplace(macros_[i].name, static_cast<int>(i));
  }
  std::map<std::string, std::int64_t> group_at;
  for (const GroupDecl& group : groups_) {
    std::vector<std::int32_t> indexes;
    for (const std::string& name : group.macros) {
      const auto found = macro_index.find(name);
      if (found == macro_index.end()) throw std::invalid_argument("group macro unknown: " + name);
      indexes.push_back(found->second);
    }
    std::sort(indexes.begin(), indexes.end(),
              [this](std::int32_t a, std::int32_t b) { return macros_[a].name < macros_[b].name; });
    pad4();
    GroupRecord record{};
    record.count = static_cast<std::int32_t>(indexes.size());
    std::size_t name_bytes = group.name.size() + 1;
    // Counted from the start of the record, not of the data. The record starts on a multiple of
    // four, so rounding here and the pad4 after the name must come to the same place. A
    // five-letter name takes 6 bytes with its zero and, if it began on a multiple of four, gets 2
    // more.
    record.index_offset = static_cast<std::int32_t>(
        AlignUp(static_cast<std::int64_t>(kGroupNameOffset + name_bytes), 4));
    const std::int64_t at = append(&record, sizeof record);
    data.insert(data.end(), group.name.begin(), group.name.end());
    data.push_back(0);
    pad4();
    append(indexes.data(), indexes.size() * sizeof(std::int32_t));
    group_at[group.name] = at;
  }

  // Constant records and default values of the members.
  std::map<const MemberDecl*, std::int64_t> constant_at;
  // Offset and length of each default. Members serve as keys by their address, which holds because
  // Build changes no declaration.
  std::map<const MemberDecl*, std::pair<std::int64_t, std::int64_t>> default_at;
  for (const MetaDecl& meta : metas_) {
    for (const MemberDecl& member : meta.members_) {
      if (member.constant_) {
        ConstantRecord record{};
        CopyName(record.name, sizeof record.name, member.constant_->first, "constant name");
        record.value = member.constant_->second;
        constant_at[&member] = append(&record, sizeof record);
      }
      if (member.default_ || member.default_text_) {
        const std::vector<std::uint8_t> bytes =
            member.default_ ? *member.default_ : DefaultBytes(member.type_, *member.default_text_);
        default_at[&member] = {append(bytes.data(), bytes.size()),
                               static_cast<std::int64_t>(bytes.size())};
      }
    }
  }

  // The string area: descriptions of the macros, then of each meta and its members.
  const std::int64_t strings_at = static_cast<std::int64_t>(data.size());
  auto add_text = [&](const std::string& text) -> std::int32_t {
    // -1 stands for no text, because 0 is a valid offset.
    if (text.empty()) return -1;
    const std::int64_t at = append(text.c_str(), text.size() + 1);
    return static_cast<std::int32_t>(at);
  };
  std::vector<std::int32_t> macro_texts;
  for (const MacroDecl& macro : macros_) macro_texts.push_back(add_text(macro.description));
  std::vector<std::int32_t> meta_texts;
  std::vector<std::vector<std::int32_t>> member_texts;
  for (const MetaDecl& meta : metas_) {
    meta_texts.push_back(add_text(meta.description_));
    std::vector<std::int32_t> texts;
    for (const MemberDecl& member : meta.members_) texts.push_back(add_text(member.description_));
    member_texts.push_back(std::move(texts));
  }
  // Nothing is appended after this point, so the records can be written in place. Without
  // descriptions strings_end equals strings_at.
  const std::int64_t strings_end = static_cast<std::int64_t>(data.size());

  // Macros.
  for (std::size_t i = 0; i < macros_.size(); ++i) {
    MacroRecord record{};
    CopyName(record.name, sizeof record.name, macros_[i].name, "macro name");
    record.value = macros_[i].value;
    record.description = macro_texts[i];
    Store(&data[macros_at + i * sizeof(MacroRecord)], record);
  }

  // Per-meta records, the name index and the meta table.
  std::vector<int> by_name(metas_.size());
  // by_name lists the meta indexes in the order of their names: metas declared as Table and then
  // Row give {1, 0}.
  for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = static_cast<int>(i);
  std::sort(by_name.begin(), by_name.end(),
            [this](int a, int b) { return metas_[a].name_ < metas_[b].name_; });
  for (std::size_t i = 0; i < metas_.size(); ++i) {
    const std::int32_t pair[2] = {-1, 0};
    std::memcpy(&data[records_at + i * 8], pair, sizeof pair);
    // Slot i means two things here: the name index is in name order and carries the meta's index,
    // while the meta table is in declaration order and describes meta i.
    NameIndexRecord index{};
    CopyName(index.name, sizeof index.name, metas_[by_name[i]].name_, "meta name");
    index.meta_index = by_name[i];
    Store(&data[name_index_at + i * sizeof(NameIndexRecord)], index);
    MetaTableRecord table{};
    table.offset = static_cast<std::int32_t>(meta_at[i]);
    table.length =
        static_cast<std::int32_t>(kMetaHeaderSize + metas_[i].members_.size() * kEntrySize);
    Store(&data[meta_table_at + i * sizeof(MetaTableRecord)], table);
  }

  // Metas and their entries.
  for (std::size_t m = 0; m < metas_.size(); ++m) {
    const MetaDecl& meta = metas_[m];
    const MetaLayout& layout = layouts[m];
    MetaHeader header{};
    header.flags = meta.flags_;
    header.builder4 = -1;
    header.base_version = meta.base_version_;
    header.current_version = layout.current_version;
    header.kind = meta.union_ ? 0 : 1;
    header.length = static_cast<std::int32_t>(kMetaHeaderSize + meta.members_.size() * kEntrySize);
    header.packed_size = layout.packed_size;
    header.host_size = layout.host_size;
    header.explicit_size = meta.explicit_size_;
    header.builder36 = layout.align;
    header.entry_count = static_cast<std::int32_t>(meta.members_.size());
    header.self_offset = static_cast<std::int32_t>(meta_at[m]);
    CopyName(header.name, sizeof header.name, meta.name_, "meta name");
    header.description = meta_texts[m];
    Store(&data[meta_at[m]], header);

    // Searches all members of this meta, and the first of that name wins. The index fits
    // layout.members too, which has the same order.
    auto find_member = [&](const std::string& name) -> std::size_t {
      for (std::size_t i = 0; i < meta.members_.size(); ++i) {
        if (meta.members_[i].name_ == name) return i;
      }
      throw std::invalid_argument("no member " + name + " in " + meta.name_);
    };

    for (std::size_t i = 0; i < meta.members_.size(); ++i) {
      const MemberDecl& member = meta.members_[i];
      const MemberLayout& at = layout.members[i];
      EntryRecord entry{};
      entry.id = member.id_;
      // A member whose version is 0 or less takes the meta's base version.
      entry.version = member.version_ > 0 ? member.version_ : meta.base_version_;
      entry.type = at.type;
      entry.unit_size = at.unit_size;
      entry.explicit_size = member.explicit_size_;
      entry.count = member.count_;
      entry.packed_offset = at.packed_offset;
      entry.host_offset = at.host_offset;
      entry.flags = member.flags_;
      // Members of a union do not get the flag, though their id and its range are still written.
      if (member.has_id_ && !meta.union_) entry.flags |= kEntryHasId;
      entry.io_flags = member.io_flags_;
      entry.constant_offset = -1;
      if (member.constant_) {
        entry.flags |= kEntryConstantDefault;
        entry.constant_offset = static_cast<std::int32_t>(constant_at.at(&member));
      }
      // Width and host offset of the named member, counted from the start of the same meta: a
      // refer to an INT placed first gives 4 and 0. Since 0 is a valid offset, -1 marks a member
      // without a refer.
      if (!member.refer_.empty()) {
        const std::size_t refer = find_member(member.refer_);
        entry.refer_width = layout.members[refer].unit_size;
        entry.refer_offset = layout.members[refer].host_offset;
      } else {
        entry.refer_offset = -1;
      }
      entry.select_offset = -1;
      // at.type is the resolved type, so this catches members whose meta turned out to be a union.
      // A select name on any other member is ignored.
      if (at.type == VEX_TYPE_UNION) {
        if (member.select_.empty()) {
          throw std::invalid_argument("union member " + member.name_ + " needs a select member");
        }
        const std::size_t select = find_member(member.select_);
        entry.select_width = layout.members[select].unit_size;
        entry.select_offset = layout.members[select].host_offset;
      }
      entry.meta_offset =
          at.meta_index >= 0 ? static_cast<std::int32_t>(meta_at[at.meta_index]) : -1;
      entry.max_id = member.max_id_;
      entry.min_id = member.min_id_;
      CopyName(entry.name, sizeof entry.name, member.name_, "member name");
      entry.description = member_texts[m][i];
      entry.default_offset = -1;
      const auto found_default = default_at.find(&member);
      if (found_default != default_at.end()) {
        entry.default_offset = static_cast<std::int32_t>(found_default->second.first);
        entry.default_length = static_cast<std::int32_t>(found_default->second.second);
      }
      entry.group_offset = -1;
      if (!member.group_.empty()) {
        const auto group = group_at.find(member.group_);
        if (group == group_at.end()) throw std::invalid_argument("unknown group " + member.group_);
        entry.group_offset = static_cast<std::int32_t>(group->second);
      }
      // Entries lie in declaration order right behind their meta's header.
      Store(&data[meta_at[m] + kMetaHeaderSize + i * kEntrySize], entry);
    }
  }

  // The header.
  Header header{};
  header.magic = kMagic;
  header.build = kBuild;
  header.builder4 = -1;
  header.builder8 = 1;
  // The whole image, header included, unlike the table offsets below, which count from the start
  // of the data section.
  header.size = static_cast<std::uint32_t>(kHeaderSize + data.size());
  header.builder36 = 1;
  header.meta_count = static_cast<std::int32_t>(meta_count);
  header.builder44 = static_cast<std::int32_t>(macros_.size());
  header.macro_count = static_cast<std::int32_t>(macros_.size());
  header.builder52[4] = static_cast<std::int32_t>(macros_.size());
  header.macro_offset = static_cast<std::int32_t>(macros_at);
  header.meta_records_offset = static_cast<std::int32_t>(records_at);
  header.name_index_offset = static_cast<std::int32_t>(name_index_at);
  header.meta_table_offset = static_cast<std::int32_t>(meta_table_at);
  header.first_meta_offset = static_cast<std::int32_t>(first_meta_at);
  const std::int32_t strings[10] = {static_cast<std::int32_t>(strings_at),
                                    0,
                                    static_cast<std::int32_t>(strings_at),
                                    static_cast<std::int32_t>(strings_end),
                                    static_cast<std::int32_t>(strings_end),
                                    static_cast<std::int32_t>(strings_end),
                                    0,
                                    -1,
                                    -1,
                                    0};
  std::memcpy(header.strings, strings, sizeof strings);
  CopyName(header.name, sizeof header.name, name_, "metalib name");

  // Sized once and filled in place: growing a header-sized vector by the data
  // makes GCC's optimiser see a copy past the header's bounds.
  std::vector<std::uint8_t> image(kHeaderSize + data.size());
  Store(image.data(), header);
  // An offset x in the data becomes byte kHeaderSize + x of the image.
  std::copy(data.begin(), data.end(), image.begin() + kHeaderSize);
  return image;
}

}  // namespace vex_build
