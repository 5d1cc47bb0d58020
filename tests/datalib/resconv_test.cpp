// The compiled-in "ResConv" metalib describing the resource-file header.
#include "test_support.h"

using vex_format::EntryRecord;
using vex_format::Header;
using vex_format::Load;
using vex_format::MacroRecord;
using vex_format::MetaHeader;

namespace {

// Mirrors the host layout that the metalib describes: four ints take bytes 0 to 15, the hash 16 to
// 51 and ResVersion 52 to 55. Both 16 and 52 are multiples of 4, so no padding is added. The
// reader fills this struct through a plain char pointer, so its layout must agree with the entry
// offsets checked below.
struct QPakHead {
  std::int32_t Magic;
  std::int32_t Version;
  std::int32_t Unit;
  std::int32_t Count;
  char MetalibHash[36];
  std::int32_t ResVersion;
};
static_assert(sizeof(QPakHead) == 56, "QPakHead");

const unsigned char* Image() {
  return reinterpret_cast<const unsigned char*>(vex_resconv_metalib());
}
// Offsets stored in the image's records count from the end of the header, so they are added to
// this pointer and not to Image().
const unsigned char* Data() { return Image() + vex_format::kHeaderSize; }

TEST(ResConv, ImageHeader) {
  // The size is asserted first because the reads below, and the load from memory at the end, rely
  // on it.
  ASSERT_EQ(vex_resconv_metalib_size(), 2010);
  const auto header = Load<Header>(Image());
  EXPECT_EQ(header.magic, 0x02D6);
  EXPECT_EQ(header.build, 8);
  EXPECT_EQ(header.size, 2010u);
  EXPECT_EQ(header.builder4, -1);
  EXPECT_EQ(header.builder8, 1);
  EXPECT_EQ(header.builder36, 1);
  EXPECT_EQ(header.meta_count, 1);
  EXPECT_EQ(header.builder44, 3);
  EXPECT_EQ(header.macro_count, 3);
  const std::int32_t builder52[5] = {0, 0, 0, 0, 3};
  // The arrays hold nothing but 32-bit integers and so have no padding, which makes a byte
  // comparison exact.
  EXPECT_EQ(std::memcmp(header.builder52, builder52, sizeof builder52), 0);
  for (std::int32_t field : header.builder16) EXPECT_EQ(field, 0);
  const std::int32_t strings[10] = {0x648, 0, 0x648, 0x736, 0x736, 0x736, 0, -1, -1, 0};
  EXPECT_EQ(std::memcmp(header.strings, strings, sizeof strings), 0);
  EXPECT_STREQ(header.name, "ResConv");
  EXPECT_EQ(Load<std::int32_t>(Data() + header.meta_records_offset), -1);
  EXPECT_EQ(Load<std::int32_t>(Data() + header.meta_records_offset + 4), 0);
  // The image passes the loader's checks like a stored one.
  vex_metalib* copy = nullptr;
  EXPECT_EQ(vex_load_metalib_memory(&copy, Image(), 2010), 0);
  vex_free_lib(&copy);
}

TEST(ResConv, Macros) {
  const vex_metalib* lib = vex_resconv_metalib();
  ASSERT_EQ(vex_get_macro_count(lib), 3);
  EXPECT_STREQ(vex_macro_name(vex_get_macro_at(lib, 0)), "QPAK_FILE_MAGIC");
  // The value is stored as a number; the last test shows that its bytes spell "MSES" in memory.
  EXPECT_EQ(vex_macro_value(vex_get_macro_at(lib, 0)), 0x5345534D);
  EXPECT_STREQ(vex_macro_name(vex_get_macro_at(lib, 1)), "QPAK_TRANSLATE_VERSION");
  EXPECT_EQ(vex_macro_value(vex_get_macro_at(lib, 1)), 3);
  EXPECT_STREQ(vex_macro_name(vex_get_macro_at(lib, 2)), "QPAK_TRANSLATE_METALIB_HASH_LEN");
  // This is the same 36 as the length of the MetalibHash array and the explicit size of that
  // entry.
  EXPECT_EQ(vex_macro_value(vex_get_macro_at(lib, 2)), 36);
  // The expected text is given as byte escapes, so the encoding of the source file cannot alter
  // it. The escape before "hash" ends where it should because h is not a hex digit.
  const auto with_text = Load<MacroRecord>(vex_get_macro_at(lib, 2));
  // "length of the metalib's hash value"
  EXPECT_STREQ(reinterpret_cast<const char*>(Data() + with_text.description),
               "\xD4\xAA\xCA\xFD\xBE\xDD\xBF\xE2hash\xD6\xB5\xB5\xC4\xB3\xA4\xB6\xC8");
  // A description offset of -1 marks a macro without a description, so it must be tested before it
  // is added to Data().
  EXPECT_EQ(Load<MacroRecord>(vex_get_macro_at(lib, 0)).description, -1);
}

TEST(ResConv, QPakHeadMeta) {
  const vex_meta* meta = vex_get_meta_by_name(vex_resconv_metalib(), "QPakHead");
  ASSERT_NE(meta, nullptr);
  const auto header = Load<MetaHeader>(meta);
  EXPECT_EQ(header.flags, 4u);
  EXPECT_EQ(header.base_version, 1);
  // The current version equals the highest member version, the 3 of ResVersion.
  EXPECT_EQ(header.current_version, 3);
  EXPECT_EQ(header.kind, 1);
  EXPECT_EQ(header.host_size, 56);
  EXPECT_EQ(header.packed_size, 21);
  EXPECT_EQ(header.entry_count, 6);
  EXPECT_STREQ(reinterpret_cast<const char*>(Data() + header.description),
               "struct of the Head of Resource File");
  EXPECT_EQ(vex_get_meta_size(meta), 56);
  EXPECT_EQ(vex_get_meta_current_version(meta), 3);

  struct Row {
    const char* name;
    int type;
    int offset;
    int size;
    int version;
    const char* description;
  };
  // Each offset is the previous offset plus the previous size, as in 16 + 36 = 52. The version
  // column decides which members the cutoffs in the next test leave out.
  const Row rows[] = {
      {"Magic", VEX_TYPE_INT, 0, 4, 1, "Magic number of Resource file"},
      {"Version", VEX_TYPE_INT, 4, 4, 1, "version of the Resource file"},
      {"Unit", VEX_TYPE_INT, 8, 4, 1, "size of each resource calced by Byte"},
      {"Count", VEX_TYPE_INT, 12, 4, 1, "total count of resources"},
      {"MetalibHash", VEX_TYPE_STRING, 16, 36, 2, "hash of the resource metalib"},
      {"ResVersion", VEX_TYPE_INT, 52, 4, 3, "version of the Resource struct"},
  };
  for (int i = 0; i < 6; ++i) {
    const vex_entry* entry = vex_get_entry_by_index(meta, i);
    ASSERT_NE(entry, nullptr);
    const auto record = Load<EntryRecord>(entry);
    EXPECT_STREQ(record.name, rows[i].name);
    EXPECT_EQ(record.type, rows[i].type) << rows[i].name;
    EXPECT_EQ(record.host_offset, rows[i].offset) << rows[i].name;
    // Host and packed offsets are both compared with the same column, as they coincide for every
    // member of this struct.
    EXPECT_EQ(record.packed_offset, rows[i].offset) << rows[i].name;
    EXPECT_EQ(vex_get_entry_unit_size(entry), rows[i].size) << rows[i].name;
    EXPECT_EQ(record.version, rows[i].version) << rows[i].name;
    EXPECT_EQ(record.count, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(Data() + record.description), rows[i].description);
  }
  EXPECT_EQ(Load<EntryRecord>(vex_get_entry_by_index(meta, 4)).explicit_size, 36);
}

TEST(ResConv, ReadsAHeaderAtEachVersion) {
  const vex_test::TempDir dir;
  const std::string path =
      dir.Write("head.xml",
                "<QPakHead><Magic>QPAK_FILE_MAGIC</Magic><Version>QPAK_TRANSLATE_VERSION</Version>"
                "<Unit>64</Unit><Count>10</Count><MetalibHash>0123456789abcdef</MetalibHash>"
                "<ResVersion>7</ResVersion></QPakHead>");
  const vex_meta* meta = vex_get_meta_by_name(vex_resconv_metalib(), "QPakHead");
  // A cutoff leaves out members of a higher version: 1 drops the hash and ResVersion, 2 drops only
  // ResVersion and 3 drops nothing. 0 sets no limit, so it reads everything as well.
  for (const int cutoff : {1, 2, 3, 0}) {
    QPakHead head;
    // The fill is not zero, so members found to be zero afterwards must have been cleared by the
    // reader.
    std::memset(&head, 0x5A, sizeof head);
    vex_host_data data{reinterpret_cast<char*>(&head), sizeof head};
    ASSERT_EQ(vex_input_file(meta, &data, path.c_str(), cutoff, VEX_XML_FORMAT_MEMBER_NAME), 0);
    EXPECT_EQ(data.size, 56);
    // The file gives Magic and Version as macro names, and the reader turns them into the macros'
    // values.
    EXPECT_EQ(head.Magic, 0x5345534D);
    // In little-endian order 0x5345534D is stored as 4D 53 45 53.
    EXPECT_EQ(std::memcmp(&head.Magic, "MSES", 4), 0);
    EXPECT_EQ(head.Version, 3);
    EXPECT_EQ(head.Unit, 64);
    EXPECT_EQ(head.Count, 10);
    if (cutoff == 1) {
      // All 36 bytes are compared, not just the first, so no byte of the 0x5A fill may remain in a
      // member that was left out.
      EXPECT_EQ(vex_test::BytesOf(head.MetalibHash), std::string(36, '\0'));
    } else {
      EXPECT_STREQ(head.MetalibHash, "0123456789abcdef");
    }
    EXPECT_EQ(head.ResVersion, cutoff == 1 || cutoff == 2 ? 0 : 7) << cutoff;
  }
}

}  // namespace
