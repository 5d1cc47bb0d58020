/*
 * Converts between Lua tables of named values and the bytes of a row, guided by a RowLayout.
 * ReadLayout builds the layout from a Lua description and checks each field against the row's
 * size; the packing and unpacking code checks no offsets of its own. PackRow sizes the buffer,
 * then PackInto, PackField and PackElement go down from table to list to single value, and back to
 * PackInto for a sub-record. PushRow and PushElement take the opposite way. Mistakes are thrown as
 * std::invalid_argument, with a path built up on the way down, such as row.field[2].
 */
#include "RowLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace host::world {
namespace {

// Layouts and rows stay far below this; anything larger is a mistake.
constexpr std::size_t kMaxLayoutSize = std::size_t{1} << 20;
constexpr int kMaxArrayCount = 1 << 16;

// Code that pushes values needs this first, since each push changes what a negative index refers
// to. Pseudo-indices pass through unchanged.
int AbsoluteIndex(lua_State* L, int index) {
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

[[noreturn]] void Fail(const std::string& message) { throw std::invalid_argument(message); }

std::string FieldNameAt(lua_State* L, int index, const std::string& where) {
  // PackInto calls this on the live key of a lua_next walk. Refusing a number key before
  // lua_tolstring matters there, as the conversion would change the key in place and upset the
  // walk.
  if (lua_type(L, index) != LUA_TSTRING) Fail(where + ": field names are texts");
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return std::string(text, length);
}

// An optional integer field of the table at `table`; `fallback` when nil.
std::int64_t OptionalInteger(lua_State* L, int table, const char* key, std::int64_t fallback,
                             const std::string& what) {
  lua_getfield(L, table, key); /* value */
  const std::int64_t value = lua_isnil(L, -1) ? fallback : IntegerAt(L, -1, what + "." + key);
  lua_pop(L, 1); /* -- */
  return value;
}

// The order of reading counts: the name comes first so that later messages can carry it, and the
// type comes before the stride, whose default is the element size.
RowField ReadField(lua_State* L, int entry, const std::string& layoutName, std::size_t size,
                   const LayoutLookup& lookup) {
  const std::string where = layoutName + " field";
  if (!lua_istable(L, entry)) Fail(where + ": each field is {name, offset, type}");
  RowField field;
  lua_rawgeti(L, entry, 1); /* name */
  field.name = FieldNameAt(L, -1, where);
  lua_pop(L, 1); /* -- */
  const std::string what = layoutName + "." + field.name;
  lua_rawgeti(L, entry, 2); /* offset */
  const std::int64_t offset = IntegerAt(L, -1, what + " offset");
  lua_pop(L, 1); /* -- */
  // Only the start of the field is checked here; its end depends on type, count and stride and is
  // checked last.
  if (offset < 0 || static_cast<std::size_t>(offset) >= size)
    Fail(what + ": offset out of the row");
  field.offset = static_cast<std::size_t>(offset);
  lua_rawgeti(L, entry, 3); /* type */
  if (lua_type(L, -1) != LUA_TSTRING) Fail(what + ": the type is a text");
  const std::string type = lua_tostring(L, -1);
  lua_pop(L, 1); /* -- */
  // Layout names are tried before pack formats, so a layout wins over a format spelt the same. An
  // empty lookup goes straight to the formats.
  if (auto sub = lookup ? lookup(type) : nullptr) {
    field.sub = std::move(sub);
  } else {
    std::vector<PackItem> items;
    try {
      items = ParsePackFormat(type);
    } catch (const std::invalid_argument& e) {
      Fail(what + ": unknown type '" + type + "' (" + e.what() + ")");
    }
    // PackElement and PushElement handle one item per field, so a format of several items, or of
    // one that takes no value, is refused.
    if (items.size() != 1 || !items[0].TakesValue()) Fail(what + ": one integer or text type");
    field.item = items[0];
  }
  const std::int64_t count = OptionalInteger(L, entry, "count", 0, what);
  if (count < 0 || count > kMaxArrayCount) Fail(what + ": count out of range");
  field.count = static_cast<int>(count);
  // Without a stride the elements lie back to back. A larger one leaves gaps: 4-byte elements with
  // stride 8 have 4 bytes between them that packing does not touch. A smaller one would make
  // elements overlap.
  const std::int64_t stride =
      OptionalInteger(L, entry, "stride", static_cast<std::int64_t>(field.ElementSize()), what);
  if (stride < static_cast<std::int64_t>(field.ElementSize())) Fail(what + ": stride too small");
  field.stride = static_cast<std::size_t>(stride);
  if (field.End() > size)
    Fail(what + ": reaches beyond the row's " + std::to_string(size) + " bytes");
  return field;
}

// Declared ahead because PackElement and PackInto call each other for sub-records.
void PackInto(lua_State* L, int index, const RowLayout& layout, char* base,
              const std::set<std::string>* ignore, const std::string& path);

void PackElement(lua_State* L, int value, const RowField& field, char* at,
                 const std::string& what) {
  if (field.sub != nullptr) {
    if (!lua_istable(L, value)) Fail(what + ": a table of fields expected");
    // The ignore set is not handed down, so ignored names apply to the outermost table only.
    PackInto(L, value, *field.sub, at, nullptr, what);
    return;
  }
  std::string packed;
  if (field.item.IsText()) {
    if (lua_type(L, value) != LUA_TSTRING) Fail(what + ": text expected");
    size_t length = 0;
    const char* text = lua_tolstring(L, value, &length);
    // Equal length is refused too, as the NUL needs a byte: a width of 14 takes at most 13 bytes
    // of text.
    if (length >= field.item.width)
      Fail(what + ": text of " + std::to_string(length) + " bytes leaves no room for its NUL in " +
           std::to_string(field.item.width) + " bytes");
    PackText(field.item, std::string_view(text, length), &packed);
  } else {
    // The error is caught only to put the field's path in front of its message.
    try {
      PackInteger(field.item, IntegerAt(L, value, what), &packed);
    } catch (const std::invalid_argument& e) {
      Fail(what + ": " + e.what());
    }
  }
  std::memcpy(at, packed.data(), packed.size());
}

void PackField(lua_State* L, int value, const RowField& field, char* base,
               const std::string& what) {
  // A count of 0 takes a bare value, while a count of 1 still takes a list, of one value.
  if (field.count == 0) {
    PackElement(L, value, field, base + field.offset, what);
    return;
  }
  if (!lua_istable(L, value))
    Fail(what + ": a list of " + std::to_string(field.count) + " values expected");
  const int n = static_cast<int>(lua_objlen(L, value));
  if (n > field.count)
    Fail(what + ": " + std::to_string(n) + " values, room for " + std::to_string(field.count));
  // A list shorter than the field leaves the remaining elements' bytes as they were. A nil within
  // the length reaches PackElement and is refused there as a wrong type.
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, value, i); /* element */
    // Lua counts from 1 and the bytes from 0, so element 3 starts two strides after the field's
    // offset.
    PackElement(L, lua_gettop(L), field, base + field.offset + (i - 1) * field.stride,
                what + "[" + std::to_string(i) + "]");
    lua_pop(L, 1); /* -- */
  }
}

// Walks the Lua table rather than the layout's fields; that is how an unknown name is noticed and
// how a field left out keeps its bytes.
void PackInto(lua_State* L, int index, const RowLayout& layout, char* base,
              const std::set<std::string>* ignore, const std::string& path) {
  // Each nested sub-record keeps its key and value on the stack while the next level runs, so room
  // is asked for at each level.
  luaL_checkstack(L, 4, "row nested too deep");
  index = AbsoluteIndex(L, index);
  lua_pushnil(L);                   /* key */
  while (lua_next(L, index) != 0) { /* key value */
    const std::string name = FieldNameAt(L, -2, path);
    if (ignore == nullptr || ignore->count(name) == 0) {
      const RowField* field = layout.Find(name);
      if (field == nullptr) {
        // Inside a sub-record the path differs from the layout's name, so the layout is added in
        // brackets to show where the name was looked for.
        const std::string where = path == layout.name ? path : path + " (" + layout.name + ")";
        Fail(where + " has no field '" + name + "'");
      }
      PackField(L, lua_gettop(L), *field, base, path + "." + name);
    }
    lua_pop(L, 1); /* key */
  }
}

// Leaves exactly one value on the stack, which PushRow then stores. The bytes must reach to the
// element's end; PushRow sees to it by padding.
void PushElement(lua_State* L, const RowField& field, std::string_view bytes, std::size_t at) {
  if (field.sub != nullptr) {
    PushRow(L, *field.sub, bytes.substr(at, field.sub->size));
    return;
  }
  std::size_t pos = at;
  if (field.item.IsText()) {
    const std::string text = UnpackText(field.item, bytes, &pos);
    lua_pushlstring(L, text.data(), text.size());
  } else {
    lua_pushnumber(L, static_cast<lua_Number>(UnpackInteger(field.item, bytes, &pos)));
  }
}

}  // namespace

std::size_t RowField::ElementSize() const { return sub != nullptr ? sub->size : item.width; }

// The last element counts with its size, not its stride: offset 8, count 3, stride 8 and 4-byte
// elements end at 8 + 2 * 8 + 4 = 28.
std::size_t RowField::End() const {
  return count == 0 ? offset + ElementSize()
                    : offset + (static_cast<std::size_t>(count) - 1) * stride + ElementSize();
}

// The pointer leads into the fields vector and holds only until that vector changes.
const RowField* RowLayout::Find(std::string_view fieldName) const {
  for (const RowField& field : fields)
    if (field.name == fieldName) return &field;
  return nullptr;
}

std::int64_t IntegerAt(lua_State* L, int index, const std::string& what) {
  if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index);
  // Checking the type first refuses numeric texts such as "12", which lua_tonumber would convert.
  if (lua_type(L, index) != LUA_TNUMBER) Fail(what + ": integer expected");
  const lua_Number n = lua_tonumber(L, index);
  constexpr lua_Number kLimit = 9223372036854775808.0;  // 2^63
  // NaN fails the first test because it is unequal to itself; infinity passes that and fails the
  // range. The upper bound is exclusive since 2^63 itself does not fit an int64.
  if (n != std::floor(n) || !(n >= -kLimit && n < kLimit)) Fail(what + ": integer expected");
  return static_cast<std::int64_t>(n);
}

std::shared_ptr<RowLayout> ReadLayout(lua_State* L, int index, const std::string& name,
                                      const LayoutLookup& lookup) {
  luaL_checkstack(L, 6, "layout nested too deep");
  index = AbsoluteIndex(L, index);
  if (!lua_istable(L, index)) Fail("layout " + name + " is not a table");
  auto layout = std::make_shared<RowLayout>();
  layout->name = name;
  // Read before the key and the fields, which are both checked against it. A missing size reads as
  // 0 and is refused.
  const std::int64_t size = OptionalInteger(L, index, "size", 0, name);
  if (size <= 0 || static_cast<std::size_t>(size) > kMaxLayoutSize)
    Fail(name + ": size out of range");
  layout->size = static_cast<std::size_t>(size);
  const std::int64_t key = OptionalInteger(L, index, "key", 0, name);
  if (key != 0 && key != 1 && key != 2 && key != 4) Fail(name + ": key width is 1, 2 or 4");
  if (static_cast<std::size_t>(key) > layout->size) Fail(name + ": key wider than the row");
  layout->keyWidth = static_cast<int>(key);
  lua_getfield(L, index, "fields"); /* fields */
  if (!lua_istable(L, -1)) Fail(name + ": fields is a list");
  const int fields = lua_gettop(L);
  const int n = static_cast<int>(lua_objlen(L, fields));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, fields, i); /* fields entry */
    RowField field = ReadField(L, lua_gettop(L), name, layout->size, lookup);
    lua_pop(L, 1); /* fields */
    // Compared before the field is added, so that it does not find itself.
    if (layout->Find(field.name) != nullptr) Fail(name + ": field '" + field.name + "' twice");
    layout->fields.push_back(std::move(field));
  }
  lua_pop(L, 1); /* -- */
  return layout;
}

void PackRow(lua_State* L, int index, const RowLayout& layout, std::string* bytes,
             const std::set<std::string>* ignore) {
  if (!lua_istable(L, index)) Fail(layout.name + ": a table of fields expected");
  // Only ever grows the buffer: 40 bytes packed with a 32-byte layout keep their last 8.
  if (bytes->size() < layout.size) bytes->resize(layout.size, '\0');
  PackInto(L, index, layout, bytes->data(), ignore, layout.name);
}

void PushRow(lua_State* L, const RowLayout& layout, std::string_view bytes) {
  luaL_checkstack(L, 6, "row nested too deep");
  // Works on a copy of exactly layout.size bytes, so a short row can be unpacked with the same
  // offsets as a full one.
  std::string padded(bytes.substr(0, std::min(bytes.size(), layout.size)));
  padded.resize(layout.size, '\0');
  lua_createtable(L, 0, static_cast<int>(layout.fields.size())); /* row */
  for (const RowField& field : layout.fields) {
    if (field.count == 0) {
      PushElement(L, field, padded, field.offset); /* row value */
    } else {
      lua_createtable(L, field.count, 0); /* row list */
      // All count elements are pushed, including those never written, so the list's length does
      // not tell how many were given.
      for (int i = 0; i < field.count; ++i) {
        PushElement(L, field, padded, field.offset + static_cast<std::size_t>(i) * field.stride);
        lua_rawseti(L, -2, i + 1); /* row list */
      }
    }
    lua_setfield(L, -2, field.name.c_str()); /* row */
  }
}

// On false, *key is left as it was.
bool LeadingKey(std::string_view row, int width, std::int64_t* key) {
  if ((width != 1 && width != 2 && width != 4) || row.size() < static_cast<std::size_t>(width))
    return false;
  // Every table lookup reads the key of each row it passes: little-endian,
  // signed, read here directly.
  std::uint32_t bits = 0;
  // Goes from the last byte to the first, which puts the little-endian bytes in order: FE FF with
  // width 2 gives 0xFFFE.
  for (int i = width - 1; i >= 0; --i)
    bits = bits << 8 | static_cast<std::uint8_t>(row[static_cast<std::size_t>(i)]);
  // Narrowing to the signed type of the same width brings the sign back: 0xFFFE becomes -2.
  if (width == 1) *key = static_cast<std::int8_t>(bits);
  if (width == 2) *key = static_cast<std::int16_t>(bits);
  if (width == 4) *key = static_cast<std::int32_t>(bits);
  return true;
}

// Writes the lowest byte first: 1001 is 0x3E9, so width 2 stores E9 03. Width 1 keeps only E9,
// which LeadingKey reads as -23. With another width, such as 0 for a layout without a key, or a
// row too short, nothing is written.
void StoreLeadingKey(std::string* row, int width, std::int64_t key) {
  if ((width != 1 && width != 2 && width != 4) || row->size() < static_cast<std::size_t>(width))
    return;
  auto bits = static_cast<std::uint64_t>(key);
  for (int i = 0; i < width; ++i) {
    (*row)[static_cast<std::size_t>(i)] = static_cast<char>(bits & 0xFF);
    bits >>= 8;
  }
}

}  // namespace host::world
