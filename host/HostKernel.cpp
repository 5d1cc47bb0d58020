/*
 * Turns the modules' logger and log calls into single text lines and hands them to the recorder.
 * Both paths accept null strings and treat them as empty, except that a null format records
 * nothing.
 */
#include "HostKernel.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace host {

void CHostLogger::Log(const char* channel, const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  // Measuring consumes an argument list, so it works on a copy and leaves `args` for the real
  // formatting.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
  }
  va_end(args);
  std::string line = channel != nullptr ? channel : "";
  if (!line.empty() && !text.empty()) line += ' ';
  m_recorder.RecordLog(line + text);
}

void CHostLog::Write(int level, const char* file, int line, const char* text) {
  if (level < m_level) return;
  m_recorder.RecordLog("hostlog " + std::to_string(level) + " " + (file != nullptr ? file : "") +
                       ":" + std::to_string(line) + " " + (text != nullptr ? text : ""));
}

}  // namespace host
