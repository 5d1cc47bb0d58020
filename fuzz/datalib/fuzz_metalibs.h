// The fixed metalibs that the data library's fuzz targets read under.
#pragma once

#include <cstdint>
#include <vector>

#include "metalib_builder.h"
#include "vex.h"

namespace vex_fuzz {

// Every simple type once, with macros and a bound group.
inline vex_build::MetalibBuilder AllTypes() {
  vex_build::MetalibBuilder lib("AllTypes");
  lib.Macro("ONE", 1).Macro("COLOR_red", 10).Macro("blue", 20).Macro("NEG", -1);
  // ONE stays outside the group, so entries bound to it also meet a library macro that is not
  // theirs.
  lib.MacrosGroup("color", {"COLOR_red", "blue", "NEG"});
  auto& s = lib.Struct("Types");
  // The order matters: the text conversion target picks an entry by its first byte modulo the
  // entry count. With these 23 entries, byte 27 gives index 4, which is "i"; inserting or moving a
  // line makes stored inputs test other types.
  s.Add("c", VEX_TYPE_TINYINT).Group("color");
  s.Add("uc", VEX_TYPE_TINYUINT);
  s.Add("s", VEX_TYPE_SMALLINT);
  s.Add("us", VEX_TYPE_SMALLUINT);
  s.Add("i", VEX_TYPE_INT).Group("color");
  s.Add("ui", VEX_TYPE_UINT).Group("color");
  s.Add("l", VEX_TYPE_LONG);
  s.Add("ul", VEX_TYPE_ULONG);
  s.Add("ll", VEX_TYPE_BIGINT);
  s.Add("ull", VEX_TYPE_BIGUINT);
  s.Add("date", VEX_TYPE_DATE);
  s.Add("time", VEX_TYPE_TIME);
  s.Add("datetime", VEX_TYPE_DATETIME);
  s.Add("money", VEX_TYPE_MONEY);
  s.Add("f", VEX_TYPE_FLOAT);
  s.Add("d", VEX_TYPE_DOUBLE);
  s.Add("ip", VEX_TYPE_IP);
  s.Add("wc", VEX_TYPE_WCHAR);
  s.Add("str", VEX_TYPE_STRING).Size(12);
  s.Add("anystr", VEX_TYPE_STRING);
  s.Add("ws", VEX_TYPE_WSTRING).Size(12);
  s.Add("anyws", VEX_TYPE_WSTRING);
  s.Add("v", VEX_TYPE_VOID);
  return lib;
}

// Nested structs, a union with its select member, arrays with refer members, defaults,
// constants, open-ended arrays and an in-order meta.
inline vex_build::MetalibBuilder Records() {
  vex_build::MetalibBuilder lib("Records");
  lib.Macro("RED", 1).Macro("GREEN", 2).Macro("MAXN", 4);
  lib.MacrosGroup("colour", {"RED", "GREEN"});
  auto& point = lib.Struct("Point");
  point.Add("x", VEX_TYPE_INT);
  point.Add("y", VEX_TYPE_SMALLINT).DefaultText("-1");
  // The XML input target passes cut-off versions 0 to 4, so version 2 here and version 3 on
  // "label" have cut-offs on both sides.
  point.Add("tag", VEX_TYPE_STRING).Size(6).Version(2);
  auto& body = lib.Union("Body");
  // The lower bound lies above the upper one, so no id falls within this range.
  body.Add("none", VEX_TYPE_INT).IdRange(1, 0);
  body.Add("point", "Point").Id(1);
  body.Add("radius", VEX_TYPE_DOUBLE).IdRange(2, 5);
  body.Add("label", VEX_TYPE_WSTRING).Size(10).Id(6).Version(3);
  auto& rec = lib.Struct("Rec");
  rec.Add("kind", VEX_TYPE_TINYUINT).Group("colour");
  // The value of "kind" picks the union member by id: RED is 1 and matches "point", GREEN is 2 and
  // falls in the range of "radius".
  rec.Add("body", "Body").Select("kind");
  rec.Add("n", VEX_TYPE_SMALLINT);
  // "n" is signed and comes from the document, so it may be negative or exceed the four elements.
  rec.Add("vals", VEX_TYPE_INT).Count(4).Refer("n").DefaultText("7");
  rec.Add("m", VEX_TYPE_TINYINT);
  rec.Add("points", "Point").Count(3).Refer("m");
  rec.Add("when", VEX_TYPE_DATETIME).Count(2);
  rec.Add("names", VEX_TYPE_STRING).Size(5).Count(2).DefaultText("??");
  rec.Add("limit", VEX_TYPE_SMALLINT).Constant("LIMIT", 99);
  rec.Add("hidden", VEX_TYPE_INT).Flags(0x02);
  rec.Add("rest", VEX_TYPE_INT).Count(0);
  auto& ordered = lib.Struct("Ordered");
  ordered.Flags(0x10).BaseVersion(1);
  ordered.Add("a", VEX_TYPE_INT);
  ordered.Add("p", "Point").Count(2);
  ordered.Add("b", VEX_TYPE_UINT).Version(2);
  // This selector is a signed int, so it can offer negative ids and ids above 255, which the
  // unsigned byte in Rec cannot.
  ordered.Add("body", "Body").Select("a");
  return lib;
}

}  // namespace vex_fuzz
