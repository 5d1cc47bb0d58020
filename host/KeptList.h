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

}  // namespace host
