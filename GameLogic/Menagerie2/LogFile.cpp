#include "LogFile.h"

#include <cstdio>
#include <memory>

#include "ModuleWide.h"
#include "Platform.h"

namespace {

// The file's size in bytes, or -1 when it cannot be opened for reading.
long FileSize(const char* path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (file == nullptr || std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
  return std::ftell(file.get());
}

}  // namespace

CLogFile::CLogFile(const char* path) {
  if (path == nullptr) return;
  const long size = FileSize(path);
  if (size <= kMaxLogBytes) return;
  const BOOL deleted = DeleteFileA(path);
  Trace(TEXT(TraceLogFileDeleted), path, size, deleted);
}
