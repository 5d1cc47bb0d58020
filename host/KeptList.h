// A list of observations that the host keeps for its reader (a script's
// host.sent(), host.lines(), ...) until the reader takes them.
//
// A reader that never comes must not make the host grow for the life of the
// process: the list holds the latest kKeptEntries observations and drops the
// oldest one for each further observation.
#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// How many observations of one kind a list keeps between two takes.
inline constexpr std::size_t kKeptEntries = 10000;

template <class T>
class CKeptList {
 public:
  void Add(T entry) {
    if (m_entries.size() == kKeptEntries) m_entries.pop_front();
    m_entries.push_back(std::move(entry));
  }

  // The observations since the last take (at most kKeptEntries, the
  // latest), oldest first; the list is empty afterwards.
  std::vector<T> Take() {
    std::vector<T> taken(std::make_move_iterator(m_entries.begin()),
                         std::make_move_iterator(m_entries.end()));
    m_entries.clear();
    return taken;
  }

  void Clear() { m_entries.clear(); }
  std::size_t Size() const { return m_entries.size(); }

 private:
  std::deque<T> m_entries;
};

// The transcript lines for host.lines(), under the same bound: end to end in
// one text with the end of each, so that a line costs no allocation of its
// own until a reader takes it. Lines dropped for the bound stay in the text
// until as many have been dropped as the list keeps; then the text is
// compacted once, so each line is moved at most once.
class CKeptLines {
 public:
  void Add(std::string_view head, std::string_view text) {
    if (m_ends.size() - m_first == kKeptEntries) ++m_first;
    if (m_first == kKeptEntries) Compact();
    m_text.append(head);
    if (!text.empty()) {
      m_text += ' ';
      m_text.append(text);
    }
    m_ends.push_back(m_text.size());
  }

  // The lines since the last take (at most kKeptEntries, the latest),
  // oldest first; the list is empty afterwards.
  std::vector<std::string> Take() {
    std::vector<std::string> lines;
    lines.reserve(m_ends.size() - m_first);
    std::size_t start = StartOf(m_first);
    for (std::size_t i = m_first; i < m_ends.size(); ++i) {
      lines.emplace_back(m_text, start, m_ends[i] - start);
      start = m_ends[i];
    }
    Clear();
    return lines;
  }

  void Clear() {
    m_text.clear();
    m_ends.clear();
    m_first = 0;
  }
  std::size_t Size() const { return m_ends.size() - m_first; }

 private:
  std::size_t StartOf(std::size_t line) const { return line == 0 ? 0 : m_ends[line - 1]; }

  void Compact() {
    const std::size_t dead = StartOf(m_first);
    m_text.erase(0, dead);
    m_ends.erase(m_ends.begin(), m_ends.begin() + static_cast<std::ptrdiff_t>(m_first));
    for (std::size_t& end : m_ends) end -= dead;
    m_first = 0;
  }

  std::string m_text;
  std::vector<std::size_t> m_ends;
  std::size_t m_first = 0;  // the oldest kept line
};

}  // namespace host
