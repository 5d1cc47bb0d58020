// Parsing XML data files as GBK: the bytes of the file reach the tree unchanged.
//
// Expat only knows a few encodings. For "GBK" it asks the unknown-encoding handler, which
// answers with the identity map: byte n stands for code point n. Expat then hands every byte
// 0x80 to 0xFF over as the two-byte UTF-8 form of that code point, and folding the tree's strings
// turns those pairs back into the original bytes. (Since the map is the identity, the tree
// parser reads such documents with Expat's faster ISO-8859-1 decoder where that gives the same.)
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vex_internal.h"
#include "xml_tree_impl.h"

namespace {

const char kCreateFailed[] =
    "\nerror: \t\xB4\xB4\xBD\xA8XML\xBD\xE2\xCE\xF6\xC6\xF7\xCA\xA7\xB0\xDC, error<%d> for %s\n";
const char kLoadFailed[] =
    "\nerror: \t\xBD\xABXML\xCE\xC4\xBC\xFE<%s>\xB5\xC4\xD0\xC5\xCF\xA2\xBC\xD3\xD4\xD8\xB5\xBD"
    "\xBD\xE2\xCE\xF6\xC6\xF7\xCA\xA7\xB0\xDC: %s, \xCE\xBB\xD6\xC3<line:%llu, column:%llu>\n";
const char kNoTree[] =
    "\nerror: \t\xBD\xE2\xCE\xF6\xC6\xF7\xBD\xE2\xCE\xF6XML\xCA\xA7\xB0\xDC: %s\n";

// The text of the last failure: Expat's own when Expat failed, else the tree layer's.
const char* FailureText(vex_xml_parser* parser) {
  const int code = vex_xml_error_code();
  if (code == VEX_XML_EXPAT) {
    const char* text = XML_ErrorString(XML_GetErrorCode(vex_xml_parser_expat(parser)));
    if (text != nullptr) return text;
  }
  return vex_xml_error_string(code);
}

void FoldInPlace(char* s) {
  if (s != nullptr) vex_xml_fold_string(s);
}

// The common tail of parsing: load with the given step and take the tree, whose strings the
// parser has folded as it stored them.
template <typename Load>
int ParseWith(vex_xml_tree** out, const char* name, FILE* errors, Load load) {
  vex_xml_parser* parser = vex_xml_create_parser();
  if (parser == nullptr) {
    const int code = vex_xml_error_code();
    if (errors != nullptr) std::fprintf(errors, kCreateFailed, code, vex_xml_error_string(code));
    return VEX_ERR_XML_PARSE;
  }
  if (!load(parser)) {
    if (errors != nullptr) {
      XML_Parser expat = vex_xml_parser_expat(parser);
      std::fprintf(errors, kLoadFailed, name, FailureText(parser),
                   static_cast<unsigned long long>(XML_GetCurrentLineNumber(expat)),
                   static_cast<unsigned long long>(XML_GetCurrentColumnNumber(expat)));
    }
    vex_xml_parser_free(parser);
    return VEX_ERR_XML_PARSE;
  }
  vex_xml_tree* tree = vex_xml_parser_take_tree(parser);
  if (tree == nullptr) {
    if (errors != nullptr) std::fprintf(errors, kNoTree, FailureText(parser));
    vex_xml_parser_free(parser);
    return VEX_ERR_XML_PARSE;
  }
  vex_xml_parser_free(parser);
  *out = tree;
  return 0;
}

bool NamedIgnoringCase(const vex_xml_element* element, const char* name) {
  return strcasecmp(vex_xml_element_name(element), name) == 0;
}

// Whether the bytes hold one with the high bit set; read a word at a time, the last word
// overlapping the one before it.
bool HasHighByte(const char* s, std::size_t length) {
  std::uint64_t word = 0;
  if (length >= sizeof word) {
    std::uint64_t any = 0;
    for (std::size_t at = 0; at + sizeof word <= length; at += sizeof word) {
      std::memcpy(&word, s + at, sizeof word);
      any |= word;
    }
    std::memcpy(&word, s + length - sizeof word, sizeof word);
    return ((any | word) & 0x8080808080808080ull) != 0;
  }
  // Shorter strings in two overlapping loads of a fixed width.
  if (length >= 4) {
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, s, sizeof head);
    std::memcpy(&tail, s + length - sizeof tail, sizeof tail);
    return ((head | tail) & 0x80808080u) != 0;
  }
  if (length >= 2) {
    std::uint16_t head = 0;
    std::uint16_t tail = 0;
    std::memcpy(&head, s, sizeof head);
    std::memcpy(&tail, s + length - sizeof tail, sizeof tail);
    return ((head | tail) & 0x8080u) != 0;
  }
  return length == 1 && (static_cast<unsigned char>(s[0]) & 0x80) != 0;
}

}  // namespace

extern "C" {

int vex_xml_gbk_encoding_handler(void*, const char* name, XML_Encoding* info) {
  if (name == nullptr || info == nullptr) return XML_STATUS_ERROR;
  if (strcasecmp(name, "GBK") != 0 && strcasecmp(name, "GB2312") != 0) return XML_STATUS_ERROR;
  for (int i = 0; i < 256; ++i) info->map[i] = i;
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

void vex_xml_use_encoding(vex_xml_parser* parser, const char* encoding) {
  if (vex_xml_parser_expat(parser) == nullptr) return;
  // The names the handler accepts are exactly those it maps byte for byte.
  XML_Encoding probe;
  const bool identity = vex_xml_gbk_encoding_handler(nullptr, encoding, &probe) == XML_STATUS_OK;
  vex_xml_parser_force_encoding(parser, encoding, vex_xml_gbk_encoding_handler, identity ? 1 : 0);
}

vex_xml_parser* vex_xml_create_parser(void) {
  vex_xml_parser* parser = vex_xml_parser_create();
  if (parser == nullptr) return nullptr;
  vex_xml_parser_ignore_whitespaces(parser, 1);
  vex_xml_use_encoding(parser, "GBK");
  // Each string is folded as it is stored, while it is still in the cache: the same result as
  // collapsing the finished tree, without a second walk over all of it.
  vex_xml_parser_set_string_filter(parser, vex_xml_fold_string_of_length);
  return parser;
}

size_t vex_xml_fold_string(char* s) {
  return s == nullptr ? 0 : vex_xml_fold_string_of_length(s, std::strlen(s));
}

size_t vex_xml_fold_string_of_length(char* s, size_t length) {
  if (!HasHighByte(s, length)) return length;  // plain ASCII stays as it is
  std::size_t plain = 0;
  while (static_cast<unsigned char>(s[plain]) < 0x80) ++plain;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(s) + plain;
  char* out = s + plain;
  while (*in != 0) {
    const unsigned lead = *in++;
    if (lead < 0x80) {
      *out++ = static_cast<char>(lead);
      continue;
    }
    // A whole UTF-8 sequence; it never reads past the terminating NUL.
    int trail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    unsigned code = lead & (0x3Fu >> trail);
    bool whole = trail > 0;
    for (; trail > 0; --trail) {
      if ((*in & 0xC0) != 0x80) {
        whole = false;
        break;
      }
      code = (code << 6) | (*in++ & 0x3Fu);
    }
    *out++ = whole && code <= 0xFF ? static_cast<char>(code) : '?';
  }
  *out = '\0';
  return static_cast<size_t>(out - s);
}

void vex_xml_collapse_tree(vex_xml_tree* tree) {
  if (tree == nullptr) return;
  // Element names are shared: each is folded once.
  for (char* name : tree->names) {
    FoldInPlace(name);
    vex_xml_store::SetNameKey(name);
  }
  // The elements are kept in document order, so one pass folds them all without recursion.
  tree->elements.ForEach([](vex_xml_element& element) {
    FoldInPlace(element.text);
    if (element.attributes == nullptr) return;
    for (vex_xml_attribute* attribute = element.attributes; attribute->name != nullptr;
         ++attribute) {
      FoldInPlace(attribute->name);
      FoldInPlace(attribute->value);
    }
  });
}

int vex_xml_parse_file(vex_xml_tree** out, const char* path, FILE* errorStream) {
  if (out == nullptr || path == nullptr) return VEX_ERR_BAD_ARGUMENT;
  return ParseWith(out, path, errorStream, [path](vex_xml_parser* parser) {
    return vex_xml_parser_load_file(parser, path);
  });
}

int vex_xml_parse_memory(vex_xml_tree** out, const char* data, size_t size, const char* name,
                         FILE* errorStream) {
  if (out == nullptr || (data == nullptr && size > 0)) return VEX_ERR_BAD_ARGUMENT;
  return ParseWith(out, name != nullptr ? name : "", errorStream, [=](vex_xml_parser* parser) {
    return vex_xml_parser_load_buffer(parser, data, size);
  });
}

const vex_xml_element* vex_xml_find_meta_element(const vex_xml_element* root,
                                                 const char* metaName) {
  if (root == nullptr || metaName == nullptr) return nullptr;
  if (NamedIgnoringCase(root, "dataset")) {
    const vex_xml_element* child = vex_xml_element_by_name(root, metaName);
    if (child != nullptr) return child;
  }
  if (NamedIgnoringCase(root, metaName)) return root;
  for (const vex_xml_element* child = root->first_child; child != nullptr;
       child = child->next_sibling) {
    if (NamedIgnoringCase(child, metaName)) return child;
    const vex_xml_attribute* type = vex_xml_attribute_by_name(child, "type");
    if (type != nullptr && strcasecmp(type->value, metaName) == 0) return child;
  }
  return nullptr;
}

}  // extern "C"
