// The printf-style texts of the UI services: formatted whole, whatever their
// length, into a string of their own, so that a caller may reuse its buffers.
#pragma once

#include <cstdarg>
#include <string>

namespace host {

// The text that format and args make; "" for a null format.
std::string FormatText(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// A text that the caller passes as const char*: null counts as "".
inline std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace host
