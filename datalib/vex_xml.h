/* A small XML element tree over Expat.
 *
 * A parser builds one tree from one document: elements with a name, an optional text and their
 * attributes in document order, and their children in document order. With white-space trimming
 * on, the surrounding spaces, tabs, carriage returns and line feeds of every element text are
 * removed and an all-white text counts as absent. The Expat parser inside is reachable so that
 * callers can set encodings before loading. No external-entity handler is installed: external
 * entities are never fetched.
 *
 * Strings are Expat's UTF-8 output. Failures are kept as this thread's last error code, with an
 * English text from vex_xml_error_string. */
#ifndef VEX_XML_H
#define VEX_XML_H

#include <expat.h>
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vex_xml_parser vex_xml_parser;
typedef struct vex_xml_tree vex_xml_tree;
typedef struct vex_xml_element vex_xml_element;
typedef struct vex_xml_attribute vex_xml_attribute;

enum vex_xml_error {
  VEX_XML_OK = 0,
  VEX_XML_NO_MEMORY = 1,
  VEX_XML_BAD_ARGUMENT = 2,
  VEX_XML_IO = 3,      /* the file could not be opened or read */
  VEX_XML_EXPAT = 4,   /* Expat reported an error; ask Expat for its code */
  VEX_XML_USED = 5,    /* a parser reads one document only */
  VEX_XML_NO_TREE = 6, /* nothing has been parsed */
  VEX_XML_ERROR_COUNT = 7
};

vex_xml_parser* vex_xml_parser_create(void);
void vex_xml_parser_free(vex_xml_parser* parser);
void vex_xml_parser_ignore_whitespaces(vex_xml_parser* parser, int ignore);
XML_Parser vex_xml_parser_expat(vex_xml_parser* parser);
/* Forces the named encoding on the document, whatever it declares, through handler for the
 * encodings Expat does not know. bytes_are_code_points promises that handler maps every byte of
 * that encoding to the code point of the same value; the parser may then read the document with
 * Expat's own ISO-8859-1 decoder, which gives the same tree, errors and error places for less
 * work (it reads the document again under the forced encoding wherever the two could differ). */
void vex_xml_parser_force_encoding(vex_xml_parser* parser, const char* name,
                                   XML_UnknownEncodingHandler handler, int bytes_are_code_points);
/* A rewrite applied in place to every element name, element text (after trimming) and
 * attribute name and value as the tree stores it, given the string and its length (its NUL
 * lies there); it may only shorten the string and returns its new length. Null (the default)
 * stores the strings as Expat gives them. */
typedef size_t (*vex_xml_string_filter)(char* text, size_t length);
void vex_xml_parser_set_string_filter(vex_xml_parser* parser, vex_xml_string_filter filter);
/* Load one document; 1 on success, 0 on failure (see vex_xml_error_code). Files are read in
 * chunks of VEX_XML_CHUNK_SIZE bytes. */
#define VEX_XML_CHUNK_SIZE 65536
int vex_xml_parser_load_file(vex_xml_parser* parser, const char* path);
int vex_xml_parser_load_stream(vex_xml_parser* parser, FILE* stream);
int vex_xml_parser_load_buffer(vex_xml_parser* parser, const char* data, size_t size);
/* Hands the parsed tree to the caller (null when there is none); free it with
 * vex_xml_tree_free. */
vex_xml_tree* vex_xml_parser_take_tree(vex_xml_parser* parser);

void vex_xml_tree_free(vex_xml_tree* tree);
vex_xml_element* vex_xml_tree_root(const vex_xml_tree* tree);
/* The XML declaration's values; null when the document has none. */
const char* vex_xml_tree_xml_version(const vex_xml_tree* tree);
const char* vex_xml_tree_encoding(const vex_xml_tree* tree);
int vex_xml_tree_standalone(const vex_xml_tree* tree); /* -1 absent, 0 no, 1 yes */

const char* vex_xml_element_name(const vex_xml_element* element);
/* The element's text, null when it has none. */
const char* vex_xml_element_contents(const vex_xml_element* element);
vex_xml_element* vex_xml_element_parent(const vex_xml_element* element);
size_t vex_xml_element_count(const vex_xml_element* element);
vex_xml_element* vex_xml_element_by_index(const vex_xml_element* element, size_t index);
/* The child after child (the first child when child is null); null at the end. */
vex_xml_element* vex_xml_element_next(const vex_xml_element* parent, const vex_xml_element* child);
/* The first child named name (exact), null when none. */
vex_xml_element* vex_xml_element_by_name(const vex_xml_element* parent, const char* name);
/* The next sibling after element with the given name (exact), null when none. */
vex_xml_element* vex_xml_element_next_by_name(const vex_xml_element* element, const char* name);

size_t vex_xml_attribute_count(const vex_xml_element* element);
/* The attribute after attribute (the first when null), in document order. */
vex_xml_attribute* vex_xml_attribute_next(const vex_xml_element* element,
                                          const vex_xml_attribute* attribute);
vex_xml_attribute* vex_xml_attribute_by_name(const vex_xml_element* element, const char* name);
const char* vex_xml_attribute_name(const vex_xml_attribute* attribute);
const char* vex_xml_attribute_value(const vex_xml_attribute* attribute);

/* This thread's last error and its text (never null). */
int vex_xml_error_code(void);
const char* vex_xml_error_string(int code);

#ifdef __cplusplus
}
#endif

#endif /* VEX_XML_H */
