// Fuzzes the XML data input under a fixed metalib: the document, its format, the cut-off version
// and the buffer's capacity come from the input.
//
// Input: byte 0 the format, byte 1 the cut-off, byte 2 the top meta, byte 3 the capacity, then
// the document.
#include <cstdio>
#include <cstdlib>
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
