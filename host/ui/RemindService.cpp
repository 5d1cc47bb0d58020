/*
 * Turns reminder and information calls into recorder entries. RemindConfirm alone also opens a
 * question, whose answer reaches the callbacks of the game UI through LaterAnswer; ShowInfo
 * records a dialog with no answer handler.
 */
#include "RemindService.h"

#include <cstdarg>
#include <utility>

#include "UiFormat.h"

namespace host {

int CRemindService::Remind(int reminderNumber, int) {
  if (reminderNumber <= 0) return -1;
  ReminderRecord reminder;
  reminder.number = reminderNumber;
  m_recorder.RecordReminder(std::move(reminder));
  return 0;
}

int CRemindService::RemindFormat(int channel, int reminderNumber, const char* format, ...) {
  if (reminderNumber <= 0) return -1;
  va_list args;
  va_start(args, format);
  std::string text = FormatText(format, args);
  va_end(args);
  ReminderRecord reminder;
  reminder.number = reminderNumber;
  reminder.text = std::move(text);
  reminder.channel = channel;
  m_recorder.RecordReminder(std::move(reminder));
  return 0;
}

int CRemindService::RemindConfirm(int, int reminderNumber, int tagA, int tagB, const char* format,
                                  ...) {
  if (reminderNumber <= 0) return -1;
  va_list args;
  va_start(args, format);
  std::string text = FormatText(format, args);
  va_end(args);
  ReminderRecord reminder;
  reminder.number = reminderNumber;
  reminder.text = std::move(text);
  reminder.confirm = true;
  reminder.tags[0] = tagA;
  reminder.tags[1] = tagB;
  m_recorder.RecordReminder(std::move(reminder));
  // Everything the answer needs is captured by value, since it may come after the service is gone.
  // Reminder 12 with tags 5 and 9, answered Cancel, raises {12, 2, 0, 0, 5, 9}.
  const auto raise = m_ui.LaterAnswer();
  m_recorder.OpenQuestion([raise, reminderNumber, tagA, tagB](bool ok) {
    raise({reminderNumber, ok ? kDialogButtonOk : kDialogButtonCancel, 0, 0, tagA, tagB});
  });
  return 0;
}

int CInfoService::ShowInfo(const char* text, const char* textA, const char* textB, int style) {
  if (style != 1 && style != 2 && style != 4) return -1;
  DialogRecord dialog;
  dialog.text = TextOrEmpty(text);
  dialog.textA = TextOrEmpty(textA);
  dialog.textB = TextOrEmpty(textB);
  // Text A "Shop" and text B "Gold" give "Shop / Gold"; without B the title is just "Shop".
  dialog.title = dialog.textA;
  if (!dialog.textB.empty()) dialog.title += " / " + dialog.textB;
  dialog.style = style;
  dialog.info = true;
  m_recorder.RecordDialog(std::move(dialog), nullptr);
  return 0;
}

}  // namespace host
