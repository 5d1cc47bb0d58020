/*
 * Records what the modules do towards the host, such as requests, fired events, reminders, dialogs
 * and log lines, and writes each as a transcript line when a sink is set. The two outputs are
 * independent: without a sink the records are still kept, but no line is built. The Take methods
 * hand over a list and leave it empty, while DropObservations discards them together. Dialogs that
 * expect an answer also put their callback in a queue, which AnswerOldestDialog works off from the
 * front.
 */
#include "HostRecorder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "Charset.h"
#include "SharedNumbers.h"

namespace host {
namespace {

struct PointerSlot {
  std::uint32_t category;
  std::uint32_t code;  // 0: every code of the category
  int slot;
};

// The event parameters that carry pointers by their meaning.
constexpr PointerSlot kPointerSlots[] = {
    {kCategoryGame, kCodeCastSkill, 1},  // the cast target actor
    {kCategoryGame, kCodeUICommand, 2},  // the UI command's text
    {kCategoryNetMessage, 0, 1},         // a network message's decoded body
};

// "word" or "word rest": an empty last field leaves no trailing space.
std::string Line(std::string head, const std::string& tail) {
  if (!tail.empty()) {
    head += ' ';
    head += tail;
  }
  return head;
}

}  // namespace

// Zero is never a pointer, and the table decides the known cases. Any other value counts as a
// pointer only when it fits neither a signed nor an unsigned 32-bit integer: 4294967295 and -5 are
// numbers, 4294967296 is a pointer.
bool IsPointerParam(std::uint32_t category, std::uint32_t code, int slot, EventParam value) {
  if (value == 0) return false;
  for (const PointerSlot& known : kPointerSlots) {
    if (known.category == category && (known.code == 0 || known.code == code) && known.slot == slot)
      return true;
  }
  const auto wide = static_cast<std::int64_t>(value);
  return wide < std::numeric_limits<std::int32_t>::min() ||
         wide > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max());
}

std::string TranscriptText(std::string_view text, bool raw) {
  // Printable ASCII (most texts, "" among them) reads the same either way.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
    return std::string(text);
  // Raw text keeps its bytes unconverted. Control characters are escaped below in both modes, so a
  // text can never break its transcript line; bytes from 0x80 up pass through.
  const std::string converted = raw ? std::string(text) : GbkToUtf8(text);
  std::string out;
  out.reserve(converted.size());
  for (const char c : converted) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out.push_back(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      // Room for the backslash, the x, two hex digits and the closing NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out;
}

std::string FormatSendLine(int message, std::string_view body) {
  // Only trailing zeros go: 01 00 a0 00 00 is written as "0100a0". An all-zero body leaves just
  // "send" and the message number.
  size_t used = body.size();
  while (used > 0 && body[used - 1] == '\0') --used;
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(used * 2);
  for (size_t i = 0; i < used; ++i) {
    const auto byte = static_cast<unsigned char>(body[i]);
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return Line("send " + std::to_string(message), hex);
}

std::string FormatFireLine(const FiredEvent& event) {
  std::string line = "fire " + std::to_string(event.category) + " " + std::to_string(event.code);
  for (int i = 0; i < 4; ++i) {
    line += ' ';
    // Addresses change from run to run, so a fixed word stands for them and transcripts stay
    // comparable.
    line += event.isPointer[i] ? std::string("ptr")
                               : std::to_string(static_cast<std::int64_t>(event.params[i]));
  }
  return line;
}

void CHostRecorder::SetTranscript(LineSink sink, bool raw) {
  m_sink = std::move(sink);
  m_raw = raw;
}

void CHostRecorder::Emit(const std::string& line) {
  if (m_sink) m_sink(line);
}

// Takes a function instead of a finished string, so that formatting costs nothing without a sink.
// The function runs before this returns, so callers may capture locals by reference.
template <class BuildLine>
void CHostRecorder::EmitBuilt(BuildLine buildLine) {
  if (m_sink) m_sink(buildLine());
}

void CHostRecorder::RecordSend(int message, const void* body, std::size_t size) {
  const std::string_view bytes =
      body != nullptr ? std::string_view(static_cast<const char*>(body), size) : std::string_view();
  EmitBuilt([&] { return FormatSendLine(message, bytes); });
  // A request body is mostly zeros behind its fields: kept without them.
  const std::size_t used = bytes.find_last_not_of('\0') + 1;  // 0 when all zero
  // The full size is stored beside the shortened body, so that TakeSent can put the zeros back. A
  // null body counts as empty whatever size was passed.
  m_sent.Add(KeptRequest{message, std::string(bytes.substr(0, used)), bytes.size()});
}

void CHostRecorder::RecordFired(const FiredEvent& event) {
  EmitBuilt([&event] { return FormatFireLine(event); });
  m_fired.Add(event);
}

void CHostRecorder::RecordUIEvent(int number, std::string text) {
  if (m_sink) {
    // The prefix takes 8 of the 32 characters, leaving ample room for any int. to_chars writes no
    // NUL, so the length comes from the end pointer it returns.
    char head[32] = "uievent ";
    char* const digits = head + std::strlen(head);
    const char* const end = std::to_chars(digits, head + sizeof head, number).ptr;
    EmitLineOf(std::string_view(head, static_cast<std::size_t>(end - head)), text);
  }
  m_uiEvents.Add({number, std::move(text)});
}

void CHostRecorder::RecordReminder(int number, std::string text, int channel) {
  ReminderRecord reminder;
  reminder.number = number;
  reminder.text = std::move(text);
  reminder.channel = channel;
  RecordReminder(std::move(reminder));
}

// The line is built first because the move below empties the reminder; the other Record methods
// that move their text keep the same order.
void CHostRecorder::RecordReminder(ReminderRecord reminder) {
  EmitBuilt([&] { return Line("remind " + std::to_string(reminder.number), Text(reminder.text)); });
  m_reminders.Add(std::move(reminder));
}

void CHostRecorder::RecordDialog(std::string text, std::string title, DialogAnswer onAnswer) {
  DialogRecord dialog;
  dialog.text = std::move(text);
  dialog.title = std::move(title);
  RecordDialog(std::move(dialog), std::move(onAnswer));
}

void CHostRecorder::RecordDialog(DialogRecord dialog, DialogAnswer onAnswer) {
  EmitBuilt([&] { return Line(Line("dialog", Text(dialog.title)) + " |", Text(dialog.text)); });
  // Must be read before the callback is moved away. A dialog without a callback is recorded as a
  // plain notice and never waits for an answer.
  dialog.question = static_cast<bool>(onAnswer);
  if (dialog.question) m_openQuestions.push_back(std::move(onAnswer));
  m_dialogs.Add(std::move(dialog));
}

void CHostRecorder::RecordLog(std::string line) {
  EmitBuilt([&] { return Line("log", Text(line)); });
  m_logs.Add(std::move(line));
}

// Queues an answer without recording a dialog. Empty callbacks are dropped, so AnswerOldestDialog
// can call whatever it finds.
void CHostRecorder::OpenQuestion(DialogAnswer onAnswer) {
  if (onAnswer) m_openQuestions.push_back(std::move(onAnswer));
}

bool CHostRecorder::IsTraceKind(const std::string& kind) {
  return kind == "attr" || kind == "draw" || kind == "probe" || kind == "table";
}

void CHostRecorder::SetTrace(const std::string& kind, bool on) {
  if (on)
    m_traced.insert(kind);
  else
    m_traced.erase(kind);
}

void CHostRecorder::RecordLine(std::string_view head, std::string_view text) {
  m_lines.Add(head, text);
  if (m_sink) EmitLineOf(head, text);
}

void CHostRecorder::EmitLineOf(std::string_view head, std::string_view text) {
  // Built in one kept string: most lines carry no text, and then the line is
  // the head itself.
  m_lineScratch.assign(head);
  if (!text.empty()) {
    const std::string shown = Text(text);
    if (!shown.empty()) {
      m_lineScratch += ' ';
      m_lineScratch += shown;
    }
  }
  // The sink receives a reference to the scratch string, which the next line overwrites, so it
  // must copy whatever it wants to keep.
  Emit(m_lineScratch);
}

std::vector<SentRequest> CHostRecorder::TakeSent() {
  std::vector<SentRequest> taken;
  for (KeptRequest& kept : m_sent.Take()) {
    // Restores the zeros that RecordSend cut off: a 100-byte body kept as 3 bytes comes back with
    // 100.
    kept.body.resize(kept.size, '\0');
    taken.push_back({kept.message, std::move(kept.body)});
  }
  return taken;
}
std::vector<FiredEvent> CHostRecorder::TakeFired() { return m_fired.Take(); }
std::vector<NumberedText> CHostRecorder::TakeUIEvents() { return m_uiEvents.Take(); }
std::vector<ReminderRecord> CHostRecorder::TakeReminders() { return m_reminders.Take(); }
std::vector<DialogRecord> CHostRecorder::TakeDialogs() { return m_dialogs.Take(); }
std::vector<std::string> CHostRecorder::TakeLogs() { return m_logs.Take(); }
std::vector<std::string> CHostRecorder::TakeLines() { return m_lines.Take(); }

// Open questions, the traced kinds and the sink are left alone, so a dialog whose record was
// dropped can still be answered.
void CHostRecorder::DropObservations() {
  m_sent.Clear();
  m_fired.Clear();
  m_uiEvents.Clear();
  m_reminders.Clear();
  m_dialogs.Clear();
  m_logs.Clear();
  m_lines.Clear();
}

bool CHostRecorder::AnswerOldestDialog(bool ok) {
  if (m_openQuestions.empty()) return false;
  // The callback is moved out and its entry removed before the call. A callback that opens a
  // dialog, or answers the next one, then works on a queue that no longer holds the question being
  // answered.
  DialogAnswer answer = std::move(m_openQuestions.front());
  m_openQuestions.pop_front();
  answer(ok);  // may open further dialogs
  return true;
}

}  // namespace host
