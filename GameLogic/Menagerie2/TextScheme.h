// The scheme in which the library stores its fixed texts, shared by the
// run-time decoder and the build-time tool that produces the stored forms.
//
// A stored text is a NUL-terminated run of symbols from a 16-symbol
// punctuation alphabet; each pair of symbols is one byte of the plain text
// (first symbol high four bits, second low four bits), and that byte is then
// combined with one entry of a 26-entry mask chosen by the byte's position.
// The alphabet holds neither a quote, a backslash nor a question mark, so a
// stored text can be written into a C++ string literal as it stands.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace textscheme {

// Symbol of each 4-bit value, 0 to 15.
inline constexpr char kAlphabet[] = "%;(!+/&,#)-':*.$";
static_assert(sizeof(kAlphabet) == 17, "sixteen symbols");

// Combined with the byte at output position i through kMask[i % 26].
inline constexpr unsigned char kMask[26] = {0x5A, 0xC3, 0x17, 0x8E, 0x3B, 0xF4, 0x61, 0x2D, 0xA9,
                                            0x70, 0xD6, 0x0C, 0x95, 0x4F, 0xE2, 0x38, 0xB7, 0x13,
                                            0x6A, 0xCD, 0x81, 0x2E, 0xF9, 0x54, 0x07, 0x9B};

// The 4-bit value of every byte; -1 for bytes outside the alphabet.
constexpr std::array<signed char, 256> BuildSymbolValues() {
  std::array<signed char, 256> values{};
  for (auto& value : values) value = -1;
  for (int i = 0; i < 16; ++i)
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return values;
}
inline constexpr std::array<signed char, 256> kSymbolValues = BuildSymbolValues();

// A symbol outside the alphabet reads as 0: stored texts come from the tool,
// so such a symbol can only be a damaged text, which still decodes to
// something of the right length rather than stopping early.
constexpr unsigned SymbolValue(char symbol) {
  const signed char value = kSymbolValues[static_cast<unsigned char>(symbol)];
  return value < 0 ? 0u : static_cast<unsigned>(value);
}

// Unscrambles `stored` into `out`, taking symbols two at a time and stopping at
// the first pair that holds the terminating NUL or after capacity - 1 bytes;
// a trailing odd symbol is ignored. Ends the output with a NUL and returns the
// number of bytes written before it. capacity must be at least 1.
inline std::size_t Unscramble(const char* stored, char* out, std::size_t capacity) {
  std::size_t length = 0;
  while (length + 1 < capacity && stored[0] != '\0' && stored[1] != '\0') {
    const unsigned byte = (SymbolValue(stored[0]) << 4) | SymbolValue(stored[1]);
    out[length] = static_cast<char>(byte ^ kMask[length % 26]);
    ++length;
    stored += 2;
  }
  out[length] = '\0';
  return length;
}

// The stored form of a plain text: two symbols per byte.
inline std::string Scramble(std::string_view plain) {
  std::string stored;
  stored.reserve(plain.size() * 2);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const unsigned byte = static_cast<unsigned char>(plain[i]) ^ kMask[i % 26];
    stored += kAlphabet[byte >> 4];
    stored += kAlphabet[byte & 0x0F];
  }
  return stored;
}

}  // namespace textscheme
