// A private folder under /tmp for one test, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class CTempFolder {
 public:
  CTempFolder() {
    char pattern[] = "/tmp/menagerie-test-XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_path = pattern;
  }
  ~CTempFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

  // Writes a file of exactly `bytes` bytes (sparse, so large sizes are cheap).
  void MakeFileOfSize(const std::string& name, std::uintmax_t bytes) const {
    std::ofstream(File(name), std::ios::binary).put('x');
    std::filesystem::resize_file(File(name), bytes);
  }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(File(name), std::ios::binary) << content;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::string m_path;
};
