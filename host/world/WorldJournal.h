// The world's transcript lines. Every service of host/world records each
// call that changes something as one line through the host's recorder
// (CHostRecorder::RecordLine): the kind of line as its first word, then the
// numbers, then a text (a name, GBK) when the line carries one. Drawing into
// a control (item icons, cooldowns, progress bars, avatars) goes to the
// display's list of draw calls (host.draws()), which prints a `draw` line
// only while a script traces "draw".
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "DisplayService.h"
#include "HostRecorder.h"

namespace host::world {

class CWorldJournal {
 public:
  explicit CWorldJournal(CHostRecorder& recorder) : m_recorder(recorder) {}

  // The words joined by single spaces, then the text.
  template <class... Words>
  void Line(std::string_view text, const Words&... words) {
    if (m_muted) return;
    CHead head(m_head);
    (head.Append(words), ...);
    m_recorder.RecordLine(head.Text(), text);
  }
  // One draw call into the display's list; nothing without a display.
  void Draw(std::string op, std::vector<DrawField> fields, const char* textName = nullptr,
            std::string text = std::string()) {
    if (m_muted || m_display == nullptr) return;
    m_display->RecordDraw(DrawCall(std::move(op), std::move(fields), textName, std::move(text)));
  }
  void SetDisplay(CDisplayService* display) { m_display = display; }
  // While muted (the host filling its world from the data set) nothing is
  // recorded.
  void SetMuted(bool muted) { m_muted = muted; }
  CHostRecorder& Recorder() { return m_recorder; }

 private:
  // A line's words, written straight into the journal's one buffer, whose
  // room is kept from line to line and grown only for a long line: a line
  // allocates nothing of its own.
  class CHead {
   public:
    explicit CHead(std::string& room) : m_room(room) {
      if (m_room.size() < kHeadRoom) m_room.resize(kHeadRoom);
    }

    template <class T>
    void Append(const T& word) {
      if (m_used != 0) Put(" ");
      if constexpr (std::is_same_v<T, bool>) {
        Put(word ? "1" : "0");
      } else if constexpr (std::is_integral_v<T>) {
        // Digits go straight into the room: no 64-bit integer needs more.
        constexpr std::size_t kDigitRoom = 24;
        MakeRoom(kDigitRoom);
        char* const at = m_room.data() + m_used;
        m_used += static_cast<std::size_t>(std::to_chars(at, at + kDigitRoom, word).ptr - at);
      } else if constexpr (std::is_arithmetic_v<T>) {
        Put(std::to_string(word));
      } else {
        Put(std::string_view(word));
      }
    }

    // The words written, valid until the next line.
    std::string_view Text() const { return std::string_view(m_room.data(), m_used); }

   private:
    void MakeRoom(std::size_t size) {
      if (m_used + size > m_room.size()) m_room.resize(std::max(2 * m_room.size(), m_used + size));
    }
    void Put(std::string_view part) {
      MakeRoom(part.size());
      part.copy(m_room.data() + m_used, part.size());
      m_used += part.size();
    }

    std::string& m_room;
    std::size_t m_used = 0;
  };

  // Most lines' words fit in this much.
  static constexpr std::size_t kHeadRoom = 64;

  CHostRecorder& m_recorder;
  CDisplayService* m_display = nullptr;
  bool m_muted = false;
  std::string m_head;  // the room of the line being written
};

}  // namespace host::world
