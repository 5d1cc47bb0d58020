// Row layouts of the host's tables: named fields at byte offsets, each a
// little-endian integer, a text in a fixed field, or an array of integers or
// of sub-records. The data set describes every table's row with a layout,
// and the host packs the rows it serves from Lua tables of field values, so
// a data file or a script writes `{type_id = 1001, name = "Cub"}` and the
// module reads the exact bytes.
//
// Rules:
//  - Packing starts from the bytes given (zeros for a new row) and writes the
//    fields the Lua table names; a missing field keeps its bytes. A name that
//    is not a field of the layout, a value out of its field's range, a text
//    that leaves no room for its NUL or an array longer than its field is an
//    error (std::invalid_argument), so that a typing mistake in a data file
//    never passes unseen.
//  - The leading key of a row is the integer in its first keyWidth bytes,
//    read as signed, as IResTable::GetRow compares it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <lua.hpp>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BytePack.h"

namespace host::world {

struct RowLayout;

struct RowField {
  std::string name;
  std::size_t offset = 0;
  PackItem item{'B', 1};                 // the element, when sub is null
  std::shared_ptr<const RowLayout> sub;  // the element is a sub-record
  int count = 0;                         // 0: one plain value; n: an array of n
  std::size_t stride = 0;                // bytes from one array element to the next
  std::size_t ElementSize() const;
  std::size_t End() const;
};

struct RowLayout {
  std::string name;
  std::size_t size = 0;
  int keyWidth = 0;  // 1, 2 or 4; 0 for a layout that is no table row
  std::vector<RowField> fields;
  const RowField* Find(std::string_view fieldName) const;
};

using LayoutLookup = std::function<std::shared_ptr<const RowLayout>(const std::string& name)>;

// The layout described by the Lua table at `index`:
//   { size = N, key = 1|2|4, fields = { {"name", offset, "i"|"z14"|"layout",
//     count = n, stride = s}, ... } }
// A type that names a layout known to `lookup` is a sub-record of it.
std::shared_ptr<RowLayout> ReadLayout(lua_State* L, int index, const std::string& name,
                                      const LayoutLookup& lookup);

// Writes the fields of the Lua table at `index` into *bytes, which is first
// made layout.size bytes long (zeros added). Keys in `ignore` are skipped.
void PackRow(lua_State* L, int index, const RowLayout& layout, std::string* bytes,
             const std::set<std::string>* ignore = nullptr);

// Pushes a table of every field of the row (bytes beyond the row read as 0).
void PushRow(lua_State* L, const RowLayout& layout, std::string_view bytes);

// The row's leading key; false when the row is shorter than the width or the
// width is not 1, 2 or 4.
bool LeadingKey(std::string_view row, int width, std::int64_t* key);
// Writes the leading key (cut to the width).
void StoreLeadingKey(std::string* row, int width, std::int64_t key);

// The integral number at the index (booleans count as 0 and 1); an error
// naming `what` otherwise.
std::int64_t IntegerAt(lua_State* L, int index, const std::string& what);

}  // namespace host::world
