#include "Charset.h"

#include <iconv.h>

#include <cerrno>

namespace host {
namespace {

// One iconv descriptor for the length of one conversion.
class CConverter {
 public:
  CConverter(const char* to, const char* from, bool fromUtf8)
      : m_cd(iconv_open(to, from)), m_fromUtf8(fromUtf8) {}
  ~CConverter() {
    if (Usable()) iconv_close(m_cd);
  }
  CConverter(const CConverter&) = delete;
  CConverter& operator=(const CConverter&) = delete;

  bool Usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view text) {
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;  // the buffer is full: flush and go on
      // EILSEQ or EINVAL (a sequence cut short at the end): one '?' for the
      // offending character, then carry on after it.
      out.push_back('?');
      SkipCharacter(&in, &inLeft);
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    return out;
  }

 private:
  // Skips one byte; in UTF-8 also the continuation bytes that follow it.
  void SkipCharacter(char** in, size_t* inLeft) const {
    ++*in;
    --*inLeft;
    while (m_fromUtf8 && *inLeft > 0 && (static_cast<unsigned char>(**in) & 0xC0) == 0x80) {
      ++*in;
      --*inLeft;
    }
  }

  iconv_t m_cd;
  bool m_fromUtf8;
};

std::string ConvertText(const char* to, const char* from, bool fromUtf8, std::string_view text) {
  CConverter converter(to, from, fromUtf8);
  if (!converter.Usable()) return std::string(text);  // no converter installed: pass through
  return converter.Convert(text);
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return ConvertText("UTF-8", "GBK", false, gbk); }
std::string Utf8ToGbk(std::string_view utf8) { return ConvertText("GBK", "UTF-8", true, utf8); }

}  // namespace host
