// The run-time text decoder: the plain text of a text that the library stores
// scrambled (TextScheme.h). Stored texts are generated at build time from the
// readable table Texts.table and reach the code by name: TEXT(Name).
//
// Rules:
//  - Null in, null out.
//  - The result points into a process-wide cache and stays valid until the
//    library is unloaded; the caller never frees or changes it. Equal stored
//    texts give the same pointer, and each text is unscrambled once.
//  - Any thread may call. A caller that cannot take the decoder's lock after
//    1,000 yields gets an empty text and nothing is cached, so a later call
//    tries again.
//  - Plain texts are at most 2,047 bytes; a longer stored text is cut there,
//    and the cut text is what is cached.
#pragma once

const char* DecodeString(const char* stored);
