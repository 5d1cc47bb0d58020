// Conversion helpers shared inside the library.
#pragma once

#include "vex.h"
#include "vex_format.h"

namespace vex_internal {

// vex_str_to_value with the entry's record already decoded.
int StrToValue(const vex_metalib* lib, const vex_entry* entry,
               const vex_format::EntryRecord& record, void* dest, int* ioSize, const char* text);

// GBK text to UTF-16LE units at out, which may lie at any address. *ioBytes: room at out on
// entry, bytes written on return (a terminating 0 unit is written when it fits within maxChars
// units). At most maxChars units are written and never more than the room holds.
int GbkToWideBytes(unsigned char* out, int* ioBytes, const char* text, int maxChars);

}  // namespace vex_internal
