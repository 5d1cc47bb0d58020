// The client's log file guard. At construction it keeps the client's log file
// from growing without bound: a file larger than kMaxLogBytes is deleted. It
// never creates, opens for writing or otherwise touches the file again; its
// stream stays closed and its list of lines stays empty.
#pragma once

#include <fstream>
#include <string>
#include <vector>

class CLogFile {
 public:
  static constexpr long kMaxLogBytes = 1048576;
  static constexpr const char* kDefaultPath = "client.log";  // in the working directory

  explicit CLogFile(const char* path = kDefaultPath);
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

 private:
  std::ofstream m_stream;            // never opened
  std::vector<std::string> m_lines;  // never filled
};
