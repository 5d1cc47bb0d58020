// A small builder of metalib images: macros, macros groups and struct and union metas with
// their members, laid out as a C compiler lays out the matching native structs (natural
// alignment), serialized in the stored image form that the data library loads.
//
//   vex_build::MetalibBuilder lib("Shapes");
//   auto& point = lib.Struct("Point");
//   point.Add("x", VEX_TYPE_INT);
//   point.Add("y", VEX_TYPE_INT);
//   auto& path = lib.Struct("Path");
//   path.Add("count", VEX_TYPE_INT);
//   path.Add("points", "Point").Count(8).Refer("count");
//   std::vector<std::uint8_t> image = lib.Build();
//
// A nested meta must be declared before the member that uses it. Build throws
// std::invalid_argument for a description it cannot lay out.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vex.h"

namespace vex_build {

class MemberDecl {
 public:
  MemberDecl& Count(int count);      // 1 single value, above 1 fixed array, 0 variable array
  MemberDecl& Size(int bytes);       // explicit size (strings: the reserved bytes)
  MemberDecl& Version(int version);  // version in which the member was added
  MemberDecl& Id(int id);            // struct member id, or the one id selecting a union member
  MemberDecl& IdRange(int lowest, int highest);  // ids selecting a union member
  MemberDecl& Refer(std::string member);         // member holding the item count
  MemberDecl& Select(std::string member);        // member selecting a union member's branch
  MemberDecl& Flags(std::uint16_t flags);        // further entry flags (0x02, 0x04: not read)
  MemberDecl& IoFlags(std::uint8_t flags);       // the byte at entry offset 108
  MemberDecl& Default(std::vector<std::uint8_t> bytes);
  MemberDecl& DefaultText(const std::string& text);            // converted by the member's type
  MemberDecl& Constant(std::string name, std::int32_t value);  // default from a constant
  MemberDecl& Group(std::string name);                         // bound macros group
  MemberDecl& Description(std::string text);
  MemberDecl& Offset(int host_offset);  // replaces the computed host offset
  MemberDecl& UnitSize(int bytes);      // replaces the computed unit size

 private:
  friend class MetalibBuilder;
  friend class MetaDecl;
  MemberDecl(std::string name, int type, std::string meta_name);

  std::string name_;
  int type_;
  std::string meta_name_;  // composite members
  int count_ = 1;
  int explicit_size_ = 0;
  int version_ = 0;  // 0: the meta's base version
  int id_ = 0;
  bool has_id_ = false;
  int min_id_ = 0;
  int max_id_ = -1;
  std::string refer_;
  std::string select_;
  std::uint16_t flags_ = 0;
  std::uint8_t io_flags_ = 0;
  std::optional<std::vector<std::uint8_t>> default_;
  std::optional<std::string> default_text_;
  std::optional<std::pair<std::string, std::int32_t>> constant_;
  std::string group_;
  std::string description_;
  std::optional<int> offset_;
  std::optional<int> unit_size_;
};

class MetaDecl {
 public:
  MemberDecl& Add(std::string name, int type);                 // a simple member
  MemberDecl& Add(std::string name, const std::string& meta);  // a struct or union member
  MetaDecl& Flags(std::uint32_t flags);
  MetaDecl& BaseVersion(int version);
  MetaDecl& Size(int bytes);  // explicit size attribute
  MetaDecl& PackedSize(int bytes);
  MetaDecl& Description(std::string text);

 private:
  friend class MetalibBuilder;
  MetaDecl(std::string name, bool is_union);

  std::string name_;
  bool union_;
  std::uint32_t flags_ = 0;
  int base_version_ = 1;
  int explicit_size_ = 0;
  std::optional<int> packed_size_;
  std::string description_;
  std::deque<MemberDecl> members_;
};

class MetalibBuilder {
 public:
  explicit MetalibBuilder(std::string name);

  MetalibBuilder& Macro(std::string name, std::int32_t value, std::string description = "");
  MetalibBuilder& MacrosGroup(std::string name, std::vector<std::string> macros);
  MetaDecl& Struct(std::string name);
  MetaDecl& Union(std::string name);

  std::vector<std::uint8_t> Build() const;

 private:
  struct MacroDecl {
    std::string name;
    std::int32_t value;
    std::string description;
  };
  struct GroupDecl {
    std::string name;
    std::vector<std::string> macros;
  };

  std::string name_;
  std::vector<MacroDecl> macros_;
  std::vector<GroupDecl> groups_;
  std::deque<MetaDecl> metas_;
};

}  // namespace vex_build
