/* Operations of the data library below its public table of entry points: metalib streams, macro
 * lookups, text-to-value conversion and the stages of the XML data input. Plain C like vex.h. */
#ifndef VEX_INTERNAL_H
#define VEX_INTERNAL_H

#include <stdbool.h>
#include <stddef.h>
#include <stdio.h>

#include "vex.h"
#include "vex_xml.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- metalibs ---- */

/* Loads a metalib from an open stream (read from its start to its end) and checks it. */
int vex_load_metalib_fp(vex_metalib** out, FILE* stream);
/* Checks a metalib image in memory and copies it into a block owned by the caller. */
int vex_load_metalib_memory(vex_metalib** out, const void* image, size_t size);

int vex_find_macro_index(const vex_metalib* lib, const char* name);
const vex_macro* vex_find_macro_in_group(const vex_metalib* lib, const vex_entry* entry,
                                         const char* name);

/* Small accessors, for tools and tests. */
int vex_get_meta_count(const vex_metalib* lib);
const vex_meta* vex_get_meta_at(const vex_metalib* lib, int tableIndex); /* meta table order */
const char* vex_get_meta_name(const vex_meta* meta);
int vex_get_meta_entry_count(const vex_meta* meta);
const char* vex_get_entry_name(const vex_entry* entry);
int vex_get_entry_type(const vex_entry* entry);
int vex_get_macro_count(const vex_metalib* lib);
const vex_macro* vex_get_macro_at(const vex_metalib* lib, int index);
const char* vex_macro_name(const vex_macro* macro);
int vex_macro_value(const vex_macro* macro);
/* The metalib that a meta of it lies in. */
const vex_metalib* vex_metalib_of_meta(const vex_meta* meta);

/* One row of the type table; the table documents the type ids. */
typedef struct vex_type_info {
  const char* xml_name;
  const char* c_name;
  const char* sql_name; /* null when none */
  int type_id;
  int unit_size;
  const char* prefix;       /* name prefix of a single value */
  const char* array_prefix; /* name prefix of an array */
  int multibyte_numeric;
} vex_type_info;

const vex_type_info* vex_get_type_table(int* count);

/* ---- text-to-value conversion ---- */

/* Converts text into dest by the entry's type. *ioSize: bytes free at dest on entry, bytes the
 * member occupies on success. lib may be null (no macros then). */
int vex_str_to_value(const vex_metalib* lib, const vex_entry* entry, void* dest, int* ioSize,
                     const char* text);
int vex_str_to_int_or_macro(int* value, int* macroIndex, const vex_metalib* lib, const char* text);
int vex_str_to_ip(vex_ip_t* out, const char* text);
int vex_str_to_date(vex_date_t* out, const char* text);
int vex_str_to_time(vex_time_t* out, const char* text);
int vex_str_to_datetime(vex_datetime_t* out, const char* text);
/* GBK text to UTF-16 units. *ioBytes: room at out on entry, bytes used (terminator included) on
 * return; at most maxChars units are written. */
int vex_gbk_to_wstring(vex_wchar_t* out, int* ioBytes, const char* text, int maxChars);
bool vex_is_valid_date(vex_date_t value);
bool vex_is_valid_time(vex_time_t value);
bool vex_is_valid_datetime(vex_datetime_t value);

/* ---- XML data input ---- */

int vex_input_tree(const vex_meta* meta, vex_host_data* data, const vex_xml_element* root,
                   int cutoffVersion, int format);
/* Parses a file as GBK into a folded element tree; messages go to errorStream (may be null). */
int vex_xml_parse_file(vex_xml_tree** out, const char* path, FILE* errorStream);
/* The same on a document in memory; name stands for the path in the messages. */
int vex_xml_parse_memory(vex_xml_tree** out, const char* data, size_t size, const char* name,
                         FILE* errorStream);
const vex_xml_element* vex_xml_find_meta_element(const vex_xml_element* root, const char* metaName);

/* A tree parser with white-space trimming on, GBK forced and every string folded as the tree
 * stores it (vex_xml_fold_string); null when it cannot be made. */
vex_xml_parser* vex_xml_create_parser(void);
/* Sets the unknown-encoding handler and forces the named encoding. */
void vex_xml_use_encoding(vex_xml_parser* parser, const char* encoding);
/* Expat's handler for unknown encodings: the identity map for "GBK" and "GB2312". */
int vex_xml_gbk_encoding_handler(void* data, const char* name, XML_Encoding* info);
/* Folds every name, text and attribute of a tree built without the folding filter back into
 * the file's bytes (a second fold would misread the folded bytes). */
void vex_xml_collapse_tree(vex_xml_tree* tree);
/* Turns the UTF-8 form of code points 0 to 0xFF back into single bytes, in place; any code point
 * above 0xFF becomes one '?'. Returns the new length. */
size_t vex_xml_fold_string(char* s);
/* The same on a string of known length: the tree parser's filter. */
size_t vex_xml_fold_string_of_length(char* s, size_t length);

#ifdef __cplusplus
}
#endif

#endif /* VEX_INTERNAL_H */
