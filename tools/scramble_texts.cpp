// scramble-texts: turns the readable table of the library's fixed texts into a
// header that holds each text only in its stored (scrambled) form.
//
//   scramble-texts [--namespace NAME] TABLE OUTPUT
//
// Each row "Name "text"" of TABLE becomes `inline constexpr char Name[]` in
// namespace NAME (default kStored) of OUTPUT. The table format is described at
// the head of GameLogic/Menagerie2/Texts.table. Errors name the table's line
// and leave OUTPUT untouched; OUTPUT is replaced as a whole, never half written.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TextScheme.h"

namespace {

constexpr std::size_t kMaxPlainBytes = 2047;  // what the decoder's work buffer holds
constexpr std::size_t kSymbolsPerPiece = 76;  // stored symbols per literal piece in the output

struct Row {
  std::string name;
  std::string plain;
  int line;
};

class CParseError {
 public:
  CParseError(int line, std::string message) : m_line(line), m_message(std::move(message)) {}
  int Line() const { return m_line; }
  const std::string& Message() const { return m_message; }

 private:
  int m_line;
  std::string m_message;
};

bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsIdentifier(const std::string& text) {
  if (text.empty() || !IsIdentifierStart(text[0])) return false;
  for (char c : text)
    if (!IsIdentifierChar(c)) return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one row's line. Throws CParseError.
class CLineParser {
 public:
  CLineParser(const std::string& text, int line) : m_text(text), m_line(line) {}

  Row Parse() {
    Row row;
    row.line = m_line;
    row.name = ParseName();
    if (!AtBlank()) Fail("expected white space and a quoted text after the name");
    SkipBlanks();
    if (AtEnd() || Peek() != '"') Fail("expected a quoted text after the name");
    while (!AtEnd() && Peek() == '"') {
      ParseQuoted(row.plain);
      SkipBlanks();
    }
    if (!AtEnd()) Fail("unexpected text after the closing quote");
    if (row.plain.size() > kMaxPlainBytes)
      Fail("text of " + std::to_string(row.plain.size()) + " bytes, more than " +
           std::to_string(kMaxPlainBytes));
    return row;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { throw CParseError(m_line, message); }
  bool AtEnd() const { return m_pos >= m_text.size(); }
  bool AtBlank() const { return !AtEnd() && IsBlank(Peek()); }
  char Peek() const { return m_text[m_pos]; }
  char Next() { return m_text[m_pos++]; }
  void SkipBlanks() {
    while (AtBlank()) ++m_pos;
  }

  std::string ParseName() {
    const std::size_t start = m_pos;
    while (!AtEnd() && IsIdentifierChar(Peek())) ++m_pos;
    std::string name = m_text.substr(start, m_pos - start);
    if (!IsIdentifier(name)) Fail("a row must start with a name (letters, digits, _)");
    return name;
  }

  void ParseQuoted(std::string& plain) {
    Next();  // the opening quote
    for (;;) {
      if (AtEnd()) Fail("missing closing quote");
      const char c = Next();
      if (c == '"') return;
      if (c == '\\') {
        plain += ParseEscape();
        continue;
      }
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte >= 0x7F)
        Fail("raw byte 0x" + ToHex(byte) + " in a text; write it as an escape (\\x" + ToHex(byte) +
             ")");
      plain += c;
    }
  }

  char ParseEscape() {
    if (AtEnd()) Fail("escape at the end of the line");
    const char c = Next();
    switch (c) {
      case '\\':
        return '\\';
      case '"':
        return '"';
      case '\'':
        return '\'';
      case '?':
        return '?';
      case 'a':
        return '\a';
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      case 'v':
        return '\v';
      case 'x':
        return CheckedByte(ParseDigits(16, 2), "\\x needs one or two hex digits");
      default:
        if (c >= '0' && c <= '7') {
          --m_pos;
          return CheckedByte(ParseDigits(8, 3), "");
        }
        Fail(std::string("unknown escape \\") + c);
    }
  }

  // Up to maxDigits digits of the base; -1 when there is none.
  int ParseDigits(int base, int maxDigits) {
    int value = -1;
    for (int i = 0; i < maxDigits && !AtEnd(); ++i) {
      const int digit = HexValue(Peek());
      if (digit < 0 || digit >= base) break;
      value = (value < 0 ? 0 : value * base) + digit;
      ++m_pos;
    }
    return value;
  }

  char CheckedByte(int value, const char* noDigits) {
    if (value < 0) Fail(noDigits);
    if (value > 0xFF) Fail("octal escape above \\377");
    if (value == 0) Fail("a text may not hold a NUL");
    return static_cast<char>(value);
  }

  static std::string ToHex(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
  }

  const std::string& m_text;
  const int m_line;
  std::size_t m_pos = 0;
};

std::vector<Row> ParseTable(std::istream& in) {
  std::vector<Row> rows;
  std::map<std::string, int> seen;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first == text.size() || text[first] == '#') continue;
    if (first != 0) throw CParseError(line, "a row must start at the beginning of the line");
    Row row = CLineParser(text, line).Parse();
    const auto [where, added] = seen.emplace(row.name, line);
    if (!added)
      throw CParseError(
          line, "name " + row.name + " already used on line " + std::to_string(where->second));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RenderHeader(const std::vector<Row>& rows, const std::string& table,
                         const std::string& ns) {
  std::ostringstream out;
  out << "// Generated by scramble-texts from " << BaseName(table) << "; do not edit.\n"
      << "// Every text is stored scrambled; DecodeString gives its plain text.\n"
      << "#pragma once\n\n"
      << "namespace " << ns << " {\n\n";
  for (const Row& row : rows) {
    const std::string stored = textscheme::Scramble(row.plain);
    out << "inline constexpr char " << row.name << "[] =";
    if (stored.empty()) out << " \"\"";
    for (std::size_t at = 0; at < stored.size(); at += kSymbolsPerPiece)
      out << "\n    \"" << stored.substr(at, kSymbolsPerPiece) << '"';
    out << ";\n";
  }
  out << "\n}  // namespace " << ns << "\n";
  return out.str();
}

bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int Usage() {
  std::cerr << "usage: scramble-texts [--namespace NAME] TABLE OUTPUT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string ns = "kStored";
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--namespace" && i + 1 < argc) {
      ns = argv[++i];
      if (!IsIdentifier(ns)) return Usage();
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return Usage();
  const std::string& table = paths[0];
  const std::string& output = paths[1];

  std::ifstream in(table, std::ios::binary);
  if (!in) {
    std::cerr << table << ": error: cannot open the table\n";
    return 1;
  }
  std::vector<Row> rows;
  try {
    rows = ParseTable(in);
  } catch (const CParseError& error) {
    std::cerr << table << ":" << error.Line() << ": error: " << error.Message() << "\n";
    return 1;
  }
  if (!WriteWhole(output, RenderHeader(rows, table, ns))) {
    std::cerr << output << ": error: cannot write the header\n";
    return 1;
  }
  return 0;
}
