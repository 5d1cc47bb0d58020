// Fuzzes the XML data input under a fixed metalib: the document, its format, the cut-off version
// and the buffer's capacity come from the input. Each document is also read by a tree parser kept
// to the forced GBK encoding: the input's parser, which reads with Expat's ISO-8859-1 decoder
// where it can, must give the same tree or the same error at the same place.
//
// Input: byte 0 the format, byte 1 the cut-off, byte 2 the top meta, byte 3 the capacity, then
// the document.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_metalibs.h"
#include "vex_internal.h"

namespace {

const vex_metalib* Lib() {
  static const std::vector<std::uint8_t> image = vex_fuzz::Records().Build();
  static vex_metalib* lib = [] {
    vex_metalib* loaded = nullptr;
    if (vex_load_metalib_memory(&loaded, image.data(), image.size()) != 0) std::abort();
    return loaded;
  }();
  return lib;
}

struct Reading {
  vex_xml_parser* parser;
  int loaded;
  vex_xml_tree* tree;
};

Reading Read(const char* data, std::size_t size, bool shortcut) {
  vex_xml_parser* parser = vex_xml_create_parser();
  if (parser == nullptr) std::abort();
  if (!shortcut) vex_xml_parser_force_encoding(parser, "GBK", vex_xml_gbk_encoding_handler, 0);
  const int loaded = vex_xml_parser_load_buffer(parser, data, size);
  return {parser, loaded, loaded != 0 ? vex_xml_parser_take_tree(parser) : nullptr};
}

bool SameText(const char* a, const char* b) {
  return a == nullptr ? b == nullptr : b != nullptr && std::strcmp(a, b) == 0;
}

// The two trees element by element, in document order, without recursion.
bool SameTree(const vex_xml_element* a, const vex_xml_element* b) {
  while (a != nullptr || b != nullptr) {
    if (a == nullptr || b == nullptr) return false;
    if (!SameText(vex_xml_element_name(a), vex_xml_element_name(b)) ||
        !SameText(vex_xml_element_contents(a), vex_xml_element_contents(b))) {
      return false;
    }
    const vex_xml_attribute* x = vex_xml_attribute_next(a, nullptr);
    const vex_xml_attribute* y = vex_xml_attribute_next(b, nullptr);
    for (; x != nullptr && y != nullptr;
         x = vex_xml_attribute_next(a, x), y = vex_xml_attribute_next(b, y)) {
      if (!SameText(vex_xml_attribute_name(x), vex_xml_attribute_name(y)) ||
          !SameText(vex_xml_attribute_value(x), vex_xml_attribute_value(y))) {
        return false;
      }
    }
    if (x != nullptr || y != nullptr) return false;
    if (vex_xml_element_by_index(a, 0) != nullptr || vex_xml_element_by_index(b, 0) != nullptr) {
      a = vex_xml_element_by_index(a, 0);
      b = vex_xml_element_by_index(b, 0);
      continue;
    }
    // Up to the nearest level with a next sibling.
    while (a != nullptr && b != nullptr) {
      const vex_xml_element* a_next = vex_xml_element_next(vex_xml_element_parent(a), a);
      const vex_xml_element* b_next = vex_xml_element_next(vex_xml_element_parent(b), b);
      if ((a_next == nullptr) != (b_next == nullptr)) return false;
      if (a_next != nullptr) {
        a = a_next;
        b = b_next;
        break;
      }
      a = vex_xml_element_parent(a);
      b = vex_xml_element_parent(b);
      if ((a == nullptr) != (b == nullptr)) return false;
    }
  }
  return true;
}

void CompareDecoders(const char* data, std::size_t size) {
  const Reading fast = Read(data, size, true);
  const int fast_error = vex_xml_error_code();
  const Reading forced = Read(data, size, false);
  if (fast.loaded != forced.loaded || fast_error != vex_xml_error_code()) std::abort();
  if (fast.loaded == 0) {
    XML_Parser a = vex_xml_parser_expat(fast.parser);
    XML_Parser b = vex_xml_parser_expat(forced.parser);
    if (XML_GetErrorCode(a) != XML_GetErrorCode(b) ||
        XML_GetCurrentLineNumber(a) != XML_GetCurrentLineNumber(b) ||
        XML_GetCurrentColumnNumber(a) != XML_GetCurrentColumnNumber(b)) {
      std::abort();
    }
  } else if (!SameText(vex_xml_tree_xml_version(fast.tree),
                       vex_xml_tree_xml_version(forced.tree)) ||
             !SameText(vex_xml_tree_encoding(fast.tree), vex_xml_tree_encoding(forced.tree)) ||
             vex_xml_tree_standalone(fast.tree) != vex_xml_tree_standalone(forced.tree) ||
             !SameTree(vex_xml_tree_root(fast.tree), vex_xml_tree_root(forced.tree))) {
    std::abort();
  }
  for (const Reading& reading : {fast, forced}) {
    vex_xml_tree_free(reading.tree);
    vex_xml_parser_free(reading.parser);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int formats[] = {1, 2, 3, 0};
  const int format = formats[data[0] % 4];
  const int cutoff = data[1] % 5;
  const char* meta_name = data[2] % 2 == 0 ? "Rec" : "Ordered";
  const vex_meta* meta = vex_get_meta_by_name(Lib(), meta_name);
  const int full = vex_get_meta_size(meta);
  const int capacity = data[3] % 2 == 0 ? full : 1 + data[3] % full;

  CompareDecoders(reinterpret_cast<const char*>(data + 4), size - 4);

  vex_xml_tree* tree = nullptr;
  if (vex_xml_parse_memory(&tree, reinterpret_cast<const char*>(data + 4), size - 4, "fuzz",
                           nullptr) != 0) {
    return 0;
  }
  // Exactly the capacity, so that any write past it is caught.
  std::vector<char> buffer(static_cast<std::size_t>(capacity));
  vex_host_data host{buffer.data(), capacity};
  vex_input_tree(meta, &host, vex_xml_tree_root(tree), cutoff, format);
  if (host.size < 0 || host.size > capacity) std::abort();
  vex_xml_tree_free(tree);
  return 0;
}
