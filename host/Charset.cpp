#include "Charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace host {
namespace {

// One iconv descriptor for one direction, opened on first use and kept for
// the life of the process (opening one costs far more than a line of text).
// A descriptor keeps a shift state between calls, so one conversion at a time
// holds it; the host converts on its own thread, and the lock only keeps a
// second thread (a test's, a script's) from mixing into a conversion.
class CConverter {
 public:
  CConverter(const char* to, const char* from, bool fromUtf8)
      : m_cd(iconv_open(to, from)), m_fromUtf8(fromUtf8) {}
  ~CConverter() {
    if (Usable()) iconv_close(m_cd);
  }
  CConverter(const CConverter&) = delete;
  CConverter& operator=(const CConverter&) = delete;

  std::string Convert(std::string_view text) {
    if (!Usable()) return std::string(text);  // no converter installed: pass through
    std::lock_guard<std::mutex> lock(m_mutex);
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
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // the next text starts afresh
    return out;
  }

 private:
  bool Usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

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
  std::mutex m_mutex;
};

// Both encodings write the 7-bit characters as ASCII does: such a text is
// the same in either.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  static CConverter converter("UTF-8", "GBK", false);
  return converter.Convert(gbk);
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  static CConverter converter("GBK", "UTF-8", true);
  return converter.Convert(utf8);
}

}  // namespace host
