// Runs the built pet-sandbox as a user would, from a shell, and keeps what it
// printed and how it exited. Shared by the suites that test it end to end.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sandboxrun {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A scratch folder for one run: the script and the two output files.
class CRunFolder {
 public:
  CRunFolder() {
    char pattern[] = "/tmp/pet-sandbox-run-XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_dir = pattern;
  }
  ~CRunFolder() {
    for (const char* name : {"/script.lua", "/out", "/err"}) std::remove((m_dir + name).c_str());
    if (!m_dir.empty()) rmdir(m_dir.c_str());
  }
  CRunFolder(const CRunFolder&) = delete;
  CRunFolder& operator=(const CRunFolder&) = delete;

  bool Ok() const { return !m_dir.empty(); }
  const std::string& Dir() const { return m_dir; }

  // Writes the script text and answers its path.
  std::string Script(const std::string& text) const {
    const std::string path = m_dir + "/script.lua";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs the program with the words; standard output and error are kept.
  RunResult Run(const std::string& program, const std::vector<std::string>& words) const {
    std::string command = Quoted(program);
    for (const std::string& word : words) command += " " + Quoted(word);
    command += " >" + Quoted(m_dir + "/out") + " 2>" + Quoted(m_dir + "/err");
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(m_dir + "/out");
    result.err = ReadFile(m_dir + "/err");
    return result;
  }

 private:
  std::string m_dir;
};

}  // namespace sandboxrun
