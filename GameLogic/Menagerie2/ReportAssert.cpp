#include <sstream>

#include "Singleton.h"

namespace {

// The module's assertion stream. Nothing attaches it to a file; its text is
// kept for the life of the library and can be read by a debugger.
std::ostringstream& AssertionStream() {
  static std::ostringstream stream;
  return stream;
}

}  // namespace

void ReportAssert(const char* expression, const char* file, int line) {
  AssertionStream() << "ASSERT Detected:\n  expression is: " << (expression ? expression : "")
                    << "\n  file = " << (file ? file : "") << "\n  line=" << line << "\n\n";
}
