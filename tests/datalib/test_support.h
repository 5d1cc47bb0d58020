// Helpers of the data library tests: temporary folders, loaded metalibs and image editing.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "metalib_builder.h"
#include "vex.h"
#include "vex_format.h"
#include "vex_internal.h"

namespace vex_test {

// A folder under /tmp that is removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the real name over the six X in place, so the pattern has to be a writable
    // array; path_ takes a copy before the array goes out of scope.
    char pattern[] = "/tmp/vex_test_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = made;
  }
  ~TempDir() {
    const std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) std::perror("rm");
  }
  // Two copies would both delete the same folder, the first while the second still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream closes when this function is left, so a caller that opens the returned path finds
    // all the bytes flushed.
    return file;
  }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    return Write(name, std::string(bytes.begin(), bytes.end()));
  }

 private:
  std::string path_;
};

struct LibDeleter {
  // vex_free_lib takes the address of a pointer; here that is the by-value parameter, so the
  // pointer kept in the unique_ptr is not touched.
  void operator()(vex_metalib* lib) const { vex_free_lib(&lib); }
};
using LibPtr = std::unique_ptr<vex_metalib, LibDeleter>;

// Loads a built image through the checking loader; null (with a test failure) when refused.
inline LibPtr Load(const std::vector<std::uint8_t>& image) {
  vex_metalib* lib = nullptr;
  const int result = vex_load_metalib_memory(&lib, image.data(), image.size());
  // This check does not stop the test, so a caller has to look for null before it uses the result.
  EXPECT_EQ(result, 0) << "image refused";
  return LibPtr(result == 0 ? lib : nullptr);
}

inline int LoadResult(const std::vector<std::uint8_t>& image) {
  vex_metalib* lib = nullptr;
  const int result = vex_load_metalib_memory(&lib, image.data(), image.size());
  vex_free_lib(&lib);
  return result;
}

// Writes fields of a built image at the positions of its records.
class ImageEditor {
 public:
  explicit ImageEditor(std::vector<std::uint8_t>* image) : image_(image) {}

  // Read from the image on each call, so an offset changed with Set counts in the next call of
  // meta or entry.
  vex_format::Header header() const { return vex_format::Load<vex_format::Header>(image_->data()); }
  // Absolute position of a data-area offset.
  std::size_t data(std::int64_t offset) const {
    return vex_format::kHeaderSize + static_cast<std::size_t>(offset);
  }
  std::size_t meta(int table_index) const {
    // Table records are 8 bytes each: the record of table 2 lies 16 bytes after the first, and the
    // offset in it again counts from the end of the header.
    const auto record = vex_format::Load<vex_format::MetaTableRecord>(
        image_->data() + data(header().meta_table_offset) + 8 * table_index);
    return data(record.offset);
  }
  std::size_t entry(int table_index, int entry_index) const {
    return meta(table_index) + vex_format::kMetaHeaderSize +
           static_cast<std::size_t>(entry_index) * vex_format::kEntrySize;
  }
  vex_format::EntryRecord entry_record(int table_index, int entry_index) const {
    return vex_format::Load<vex_format::EntryRecord>(image_->data() +
                                                     entry(table_index, entry_index));
  }

  template <typename T>
  void Set(std::size_t at, T value) {
    // The position is absolute, as data, meta and entry give it. Exactly sizeof(T) bytes are
    // replaced, so T must have the width of the field.
    std::memcpy(image_->data() + at, &value, sizeof value);
  }
  template <typename T>
  T Get(std::size_t at) const {
    return vex_format::Load<T>(image_->data() + at);
  }

 private:
  std::vector<std::uint8_t>* image_;
};

inline std::string Bytes(const void* data, std::size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

template <typename T>
std::string BytesOf(const T& value) {
  return Bytes(&value, sizeof value);
}

}  // namespace vex_test
