// Fuzzes the metalib loader and every lookup on the images it accepts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vex_format.h"
#include "vex_internal.h"

namespace {

// Loads arbitrary bytes as a metalib and, if the loader accepts them, walks the metas, entries and
// macros through the lookup functions. LLVMFuzzerTestOneInput owns the library and frees it,
// Exercise visits its metas and macros, and ExerciseEntry probes one entry with ids, macro names
// and texts. A broken expectation aborts through Check, which the fuzzer records as a crash. The
// library is new for each input, while the parsed XML document is shared by all of them.
void Check(bool condition) {
  if (!condition) std::abort();
}

// A fixed document that every struct meta of an accepted image is read from.
const vex_xml_element* Document() {
  static vex_xml_tree* tree = [] {
    static const char kXml[] =
        "<dataset><x a='1' b='2'><a>1 2 3</a><b>x</b><c><a>4</a></c><c>5</c></x></dataset>";
    vex_xml_tree* parsed = nullptr;
    // The length leaves out the terminating NUL, which is not part of the document.
    vex_xml_parse_memory(&parsed, kXml, sizeof kXml - 1, "fixed", nullptr);
    return parsed;
  }();
  return vex_xml_tree_root(tree);
}

void ExerciseEntry(const vex_metalib* lib, const vex_meta* meta, const vex_entry* entry) {
  Check(vex_get_entry_unit_size(entry) == vex_get_entry_unit_size(entry));
  const char* name = vex_get_entry_name(entry);
  Check(name != nullptr && std::strlen(name) < 32);
  const auto record = vex_format::Load<vex_format::EntryRecord>(entry);
  // The ids the record itself declares are tried first, then zero and the extremes.
  for (const int id : {record.id, record.min_id, record.max_id, 0, -1, 2147483647}) {
    // Starts negative, so a lookup that reports success without setting the index is caught.
    int index = -2;
    const int result = vex_get_entry_by_id(&index, meta, id);
    Check(result == (index >= 0 ? 0 : -1));
    Check(index < vex_get_meta_entry_count(meta));
  }
  for (int m = 0; m < vex_get_macro_count(lib) && m < 8; ++m) {
    const vex_macro* macro =
        vex_find_macro_in_group(lib, entry, vex_macro_name(vex_get_macro_at(lib, m)));
    Check(macro == nullptr ||
          std::strcmp(vex_macro_name(macro), vex_macro_name(vex_get_macro_at(lib, m))) == 0);
  }
  unsigned char buffer[64];
  for (const char* text : {"1", "RED", "-7", "2010-01-01 10:00:00", "ab"}) {
    // Goes in as the free room and may be changed by the call, so each text starts from 64 again.
    int size = sizeof buffer;
    const int result = vex_str_to_value(lib, entry, buffer, &size, text);
    Check(result < 0 || size <= static_cast<int>(sizeof buffer));
  }
}

void Exercise(const vex_metalib* lib) {
  const int metas = vex_get_meta_count(lib);
  for (int i = 0; i < metas; ++i) {
    const vex_meta* meta = vex_get_meta_at(lib, i);
    Check(meta != nullptr);
    const char* name = vex_get_meta_name(meta);
    // The name index of a damaged image may send a name to another meta; it stays inside the
    // image all the same.
    const vex_meta* found = vex_get_meta_by_name(lib, name);
    if (found != nullptr) vex_get_meta_size(found);
    vex_get_meta_size(meta);
    vex_get_meta_current_version(meta);
    Check(vex_metalib_of_meta(meta) == lib);
    const int entries = vex_get_meta_entry_count(meta);
    // The count is one past the last index, so even a meta without entries must answer null here.
    Check(vex_get_entry_by_index(meta, entries) == nullptr);
    for (int e = 0; e < entries && e < 64; ++e) {
      ExerciseEntry(lib, meta, vex_get_entry_by_index(meta, e));
    }
    unsigned char buffer[256];
    for (const int format : {1, 2, 3}) {
      vex_host_data data{reinterpret_cast<char*>(buffer), sizeof buffer};
      vex_input_tree(meta, &data, Document(), 0, format);
      Check(data.size >= 0 && data.size <= static_cast<int>(sizeof buffer));
    }
  }
  for (int m = 0; m < vex_get_macro_count(lib); ++m) {
    const char* name = vex_macro_name(vex_get_macro_at(lib, m));
    const int index = vex_find_macro_index(lib, name);
    // Names may repeat: if macros 2 and 5 share one, looking up the name of 5 may give 2, but
    // never a later index than 5.
    Check(index >= 0 && index <= m);
  }
  vex_get_meta_by_name(lib, "");
  vex_get_meta_by_name(lib, "\xFF\xFF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vex_metalib* lib = nullptr;
  int result;
  // fmemopen may refuse an empty buffer, so empty input goes to the memory loader instead.
  if (size == 0) {
    result = vex_load_metalib_memory(&lib, data, size);
  } else {
    // Through a stream, as a stored file is read.
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (stream == nullptr) return 0;
    result = vex_load_metalib_fp(&lib, stream);
    std::fclose(stream);
  }
  // Success and a library must come together; a failed load may not leave a pointer behind.
  Check((result == 0) == (lib != nullptr));
  if (lib != nullptr) Exercise(lib);
  vex_free_lib(&lib);
  return 0;
}
