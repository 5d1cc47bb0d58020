#include "ModuleWide.h"

#include <cstdarg>
#include <cstdio>

void Trace(const char*, ...) {}

int FormatBounded(char* buffer, int size, int allowTruncation, const char* format, ...) {
  if (buffer == nullptr || size <= 0 || format == nullptr) return 0;
  buffer[size - 1] = '\0';
  va_list args;
  va_start(args, format);
  const int needed = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
  va_end(args);
  if (needed < 0) {
    // The format could not be applied (for example an invalid wide character):
    // there is no text to keep, truncated or not.
    buffer[0] = '\0';
    return 0;
  }
  if (needed >= size) return allowTruncation != 0 ? 1 : 0;  // holds the first size - 1
  return 1;
}

void EmptyHook() {}
