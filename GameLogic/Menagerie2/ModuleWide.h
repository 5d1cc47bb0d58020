// The module-wide helpers that every source of the library uses: texts stored
// scrambled, the trace hook, the bounded formatter, the assertion line and
// two small hooks of the pet object.
#pragma once

#include "StoredTexts.h"  // generated from Texts.table: kStored::<Name>
#include "TextDecoder.h"

class IKernel;

// The plain text of the row <name> of Texts.table. To add a text, add a row.
#define TEXT(name) DecodeString(kStored::name)

// The trace hook: returns at once and prints nothing. Call sites pass a format
// stored scrambled (TEXT(...)) and its values, so the format is still
// unscrambled and cached.
void Trace(const char* format, ...);

// Formats into buffer[size] and always ends it with a NUL. Returns 1 when the
// text fit, or when it did not and allowTruncation is non-zero (the buffer then
// holds the first size - 1 characters); 0 when it did not fit otherwise, or for
// a null buffer, a size of 0 or less or a null format (buffer left unchanged).
int FormatBounded(char* buffer, int size, int allowTruncation, const char* format, ...);

// Does nothing; the pet object calls it from one of its handlers.
void EmptyHook();

// Replaces the module-wide tag text (null reads as empty). Nothing reads it.
void SetGlobalTag(const char* text);

// Reports a failed check of a module: with a kernel whose logging is on, one
// line "Assert File:<file> Line:<line>" on the host logger's "StarhavenLog"
// channel. Without a kernel, with logging off or without a logger it writes
// nothing. Execution goes on either way.
void ReportCheckFailed(IKernel* kernel, const char* file, int line);
