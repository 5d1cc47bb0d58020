// The world's transcript lines. Every service of host/world records each
// call that changes something as one line through the host's recorder
// (CHostRecorder::RecordLine): the kind of line as its first word, then the
// numbers, then a text (a name, GBK) when the line carries one. Drawing into
// a control (item icons, cooldowns, progress bars, avatars) goes to the
// display's list of draw calls (host.draws()), which prints a `draw` line
// only while a script traces "draw".
#pragma once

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
    std::string head;
    head.reserve(kHeadRoom);
    (Append(&head, words), ...);
    m_recorder.RecordLine(std::move(head), text);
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
  template <class T>
  static void Append(std::string* head, const T& word) {
    if (!head->empty()) head->push_back(' ');
    if constexpr (std::is_same_v<T, bool>) {
      head->append(word ? "1" : "0");
    } else if constexpr (std::is_integral_v<T>) {
      char digits[24];
      const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, word);
      head->append(digits, written.ptr);
    } else if constexpr (std::is_arithmetic_v<T>) {
      head->append(std::to_string(word));
    } else {
      head->append(std::string_view(word));
    }
  }

  // Most lines' words fit in this much, so the head is allocated once.
  static constexpr std::size_t kHeadRoom = 64;

  CHostRecorder& m_recorder;
  CDisplayService* m_display = nullptr;
  bool m_muted = false;
};

}  // namespace host::world
