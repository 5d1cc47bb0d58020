// Test fixture bytes, laid out by hand from a format's offset table: every
// value is written byte by byte, little-endian, at the offset the table gives,
// so the fixtures never depend on the structs they check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class FixtureBytes {
 public:
  explicit FixtureBytes(std::size_t size, std::uint8_t fill = 0) : bytes_(size, fill) {}

  // Writes the low `width` bytes of `value` at `offset`, low byte first.
  FixtureBytes& Put(std::size_t offset, int width, std::uint64_t value) {
    for (int i = 0; i < width; ++i)
      bytes_.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return *this;
  }
  FixtureBytes& PutSigned(std::size_t offset, int width, std::int64_t value) {
    return Put(offset, width, static_cast<std::uint64_t>(value));
  }
  // Writes the text's bytes as they are (no NUL added).
  FixtureBytes& PutText(std::size_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      bytes_.at(offset + i) = static_cast<std::uint8_t>(text[i]);
    return *this;
  }
  FixtureBytes& Fill(std::size_t offset, std::size_t count, std::uint8_t value) {
    for (std::size_t i = 0; i < count; ++i) bytes_.at(offset + i) = value;
    return *this;
  }

  std::uint8_t operator[](std::size_t offset) const { return bytes_.at(offset); }
  std::size_t size() const { return bytes_.size(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // The fixture as a record (bytes beyond the fixture stay zero).
  template <class TRecord>
  TRecord As() const {
    TRecord record{};
    std::memcpy(&record, bytes_.data(),
                sizeof record < bytes_.size() ? sizeof record : bytes_.size());
    return record;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A field of a packed record as a plain value. The test macros take their
// arguments by reference, and a packed field must never be bound to one.
template <class T>
constexpr T Val(T value) {
  return value;
}

template <class TRecord>
std::vector<std::uint8_t> BytesOf(const TRecord& record) {
  std::vector<std::uint8_t> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}
