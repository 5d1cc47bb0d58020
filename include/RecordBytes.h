// Byte-level access to the packed records that cross the host, the wire and
// the library's modules.
//
// Rules:
//  - Records are byte-packed, little-endian overlays: a struct of this
//    project describes the bytes exactly, so copying a record is copying its
//    bytes. Reserved bytes are carried unchanged.
//  - Bytes that come from outside are copied into a record with ReadRecord,
//    which refuses a buffer shorter than the record; single fields of a buffer
//    are read and written with LoadField / StoreField (memcpy, so alignment
//    never matters).
//  - A text field is a fixed number of bytes ended by a NUL inside the field.
//    FieldText never reads past the field, also when the NUL is missing;
//    SetFieldText always leaves a NUL and fills the rest of the field with NULs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the packed records are little-endian overlays");

// The value of type T stored at `offset` bytes into `base`.
template <class T>
T LoadField(const void* base, std::size_t offset) {
  static_assert(std::is_trivially_copyable_v<T>, "fields are plain bytes");
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
  return value;
}

// Stores `value` at `offset` bytes into `base`, in exactly sizeof(T) bytes.
template <class T>
void StoreField(void* base, std::size_t offset, T value) {
  static_assert(std::is_trivially_copyable_v<T>, "fields are plain bytes");
  std::memcpy(static_cast<unsigned char*>(base) + offset, &value, sizeof value);
}

// Copies a whole record out of `size` bytes. False, with *out untouched, for a
// null buffer or one shorter than the record.
template <class TRecord>
bool ReadRecord(const void* bytes, std::size_t size, TRecord* out) {
  static_assert(std::is_trivially_copyable_v<TRecord>, "records are plain bytes");
  if (bytes == nullptr || out == nullptr || size < sizeof(TRecord)) return false;
  std::memcpy(out, bytes, sizeof(TRecord));
  return true;
}

// The text of a fixed field: the bytes before its first NUL, or all N bytes
// when the field holds none.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  const void* nul = std::memchr(field, 0, N);
  const std::size_t length =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : N;
  return std::string_view(field, length);
}

// Writes `text` into a fixed field: at most N - 1 bytes (a longer text is cut
// there), then NULs to the end. True when the whole text fit.
template <std::size_t N>
bool SetFieldText(char (&field)[N], std::string_view text) {
  static_assert(N > 0, "a text field has room for its NUL");
  const std::size_t length = std::min(text.size(), N - 1);
  std::memset(field, 0, N);
  if (length > 0) std::memcpy(field, text.data(), length);
  return length == text.size();
}
