#include "UiFormat.h"

#include <cstdio>
#include <cstring>

namespace host {

std::string FormatText(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  // A text without a conversion (most, "" among them) is its own result.
  if (std::strchr(format, '%') == nullptr) return std::string(format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace host
