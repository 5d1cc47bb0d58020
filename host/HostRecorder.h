// The host's record of everything the modules do that a player or a server
// would see: requests sent to the server, host events sent or fired, UI script
// events, reminders, dialogs and logger lines.
//
// Each service of the host stand-in feeds this recorder and nothing else. The
// recorder keeps one list per kind for scripts and tests (taken and emptied
// by the Take operations) and writes every observation, as it happens, as one
// transcript line to the sink. Lists keep the raw bytes; only the transcript
// turns GBK texts into UTF-8 (unless it is raw). Without a sink no transcript
// line is built at all: the lists alone cost little.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KeptList.h"
#include "Module.h"

namespace host {

// A host event that a module sent (IModuleRegistry::SendEvent, five values)
// or fired (IModuleRegistry::FireEvent, four values).
struct FiredEvent {
  int senderId = -1;
  bool sent = false;
  std::uint32_t category = 0;
  std::uint32_t code = 0;
  EventParam params[5] = {};
  bool isPointer[5] = {};
};

struct SentRequest {
  int message = 0;
  std::string body;
};

// A UI script event or a reminder: its number and its text ("" when none).
struct NumberedText {
  int number = 0;
  std::string text;
};

struct DialogRecord {
  std::string text;
  std::string title;
  bool question = false;  // a question waits for host.answer
  int style = 0;          // the message box's or the information dialog's style
  int p[5] = {};          // p1 to p5 of a message-box question
  bool info = false;      // an information dialog (IInfoSystem::ShowInfo)
  std::string textA;      // its texts A and B
  std::string textB;
};

// A reminder: its number, its text ("" for a plain one), the channel of a
// formatted reminder (0 for the others) and the two tags of one that asks
// for confirmation.
struct ReminderRecord {
  int number = 0;
  std::string text;
  int channel = 0;
  bool confirm = false;
  int tags[2] = {};
};

// True when the value in parameter slot (0 for p1) of (category, code) is a
// pointer: the slots known to carry one (p2 of (2600, 1503) and of every
// (2700, n), p3 of (2600, 1301)) when not null, and any value that no 32-bit
// integer can hold.
bool IsPointerParam(std::uint32_t category, std::uint32_t code, int slot, EventParam value);

// Transcript forms. Text fields are GBK turned into UTF-8 unless raw, with
// control bytes written as \n, \r, \t or \xHH so that a line stays one line.
std::string TranscriptText(std::string_view text, bool raw);
std::string FormatSendLine(int message, std::string_view body);
std::string FormatFireLine(const FiredEvent& event);

class CHostRecorder {
 public:
  using LineSink = std::function<void(const std::string& line)>;
  using DialogAnswer = std::function<void(bool ok)>;

  // Transcript lines go to the sink from now on; none are written without one.
  void SetTranscript(LineSink sink, bool raw);
  // True while a sink takes transcript lines: a service that builds a line of
  // its own for EmitLine builds it only then.
  bool Transcribing() const { return static_cast<bool>(m_sink); }

  void RecordSend(int message, const void* body, std::size_t size);
  void RecordFired(const FiredEvent& event);
  void RecordUIEvent(int number, std::string text);
  void RecordReminder(int number, std::string text, int channel = 0);
  void RecordReminder(ReminderRecord reminder);
  // A dialog with an answer callback is a question: it stays open until
  // AnswerOldestDialog. Without a callback it is a notice.
  void RecordDialog(std::string text, std::string title, DialogAnswer onAnswer);
  // The same with the dialog's style, parameters and texts kept for the list
  // (its `question` is set from the callback).
  void RecordDialog(DialogRecord dialog, DialogAnswer onAnswer);
  void RecordLog(std::string line);
  // A transcript line of the kinds the further services add (the world, the
  // item containers, the tables, drawing): `head` as it stands, then, after
  // one space, the text (GBK shown as UTF-8 unless raw) when it is not empty.
  // The list keeps head and raw text.
  void RecordLine(std::string_view head, std::string_view text = {});
  // A question that is not a dialog (a reminder that asks for confirmation):
  // it waits, with the dialogs' questions and in the same order, for
  // AnswerOldestDialog.
  void OpenQuestion(DialogAnswer onAnswer);

  // A transcript line of a kind whose service keeps its own list (draw
  // calls, control messages, script-table fields); TranscriptText gives the
  // form of a text field in it.
  void EmitLine(const std::string& line) { Emit(line); }
  std::string TranscriptTextOf(std::string_view text) const { return Text(text); }
  // Kinds of lines that are written only while a script asks for them
  // ("draw", "table" ...); all are off at first but "attr" (an actor's
  // attribute set), which a script may switch off where a pet's whole
  // attribute set would drown the rest.
  void SetTrace(const std::string& kind, bool on);
  // Whether lines of the kind exist to be switched: "attr", "draw", "probe"
  // and "table". A service that prints a kind of its own adds it there.
  static bool IsTraceKind(const std::string& kind);
  bool Tracing(const std::string& kind) const { return m_traced.count(kind) != 0; }

  // The observations since the last Take of the same kind, oldest first:
  // the latest kKeptEntries of them (KeptList.h).
  std::vector<SentRequest> TakeSent();
  std::vector<FiredEvent> TakeFired();
  std::vector<NumberedText> TakeUIEvents();
  std::vector<ReminderRecord> TakeReminders();
  std::vector<DialogRecord> TakeDialogs();
  std::vector<std::string> TakeLogs();
  std::vector<std::string> TakeLines();
  // Drops the observations of every kind above, for drivers that run long
  // and read none of them.
  void DropObservations();

  // Closes the oldest open question and calls its callback with ok; false
  // when no question is open.
  bool AnswerOldestDialog(bool ok);
  std::size_t OpenQuestions() const { return m_openQuestions.size(); }

 private:
  void Emit(const std::string& line);
  // The transcript line "head" or "head text", the text in its transcript
  // form ("word rest": an empty text leaves no trailing space).
  void EmitLineOf(std::string_view head, std::string_view text);
  // Builds the line (a callable answering it) only when a sink takes it.
  template <class BuildLine>
  void EmitBuilt(BuildLine buildLine);
  std::string Text(std::string_view text) const { return TranscriptText(text, m_raw); }

  // A sent request as kept: its body without the zeros at its end.
  struct KeptRequest {
    int message;
    std::string body;
    std::size_t size;  // the whole body's
  };

  LineSink m_sink;
  bool m_raw = false;
  CKeptList<KeptRequest> m_sent;
  CKeptList<FiredEvent> m_fired;
  CKeptList<NumberedText> m_uiEvents;
  CKeptList<ReminderRecord> m_reminders;
  CKeptList<DialogRecord> m_dialogs;
  CKeptList<std::string> m_logs;
  CKeptLines m_lines;
  std::string m_lineScratch;  // a line on its way to the sink
  std::deque<DialogAnswer> m_openQuestions;
  std::set<std::string> m_traced{"attr"};
};

}  // namespace host
