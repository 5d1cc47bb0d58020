/*
 * Turns reminder and information-dialog calls into records for the host. The three remind calls
 * refuse a number below 1 before they format any text, then pass through Show, which gives the
 * recorder one copy and keeps the other in m_shown until TakeShown collects it. RemindConfirm
 * opens its question only after the reminder is recorded.
 */
#include "RemindService.h"

#include <cstdarg>
#include <utility>

#include "UiFormat.h"

namespace host {

int CRemindService::Remind(int reminderNumber, int) {
  if (reminderNumber <= 0) return -1;
  Show({ReminderShown::kPlain, 0, reminderNumber, 0, 0, std::string()});
  return 0;
}

int CRemindService::RemindFormat(int channel, int reminderNumber, const char* format, ...) {
  if (reminderNumber <= 0) return -1;
  va_list args;
  va_start(args, format);
  std::string text = FormatText(format, args);
  va_end(args);
  Show({ReminderShown::kFormatted, channel, reminderNumber, 0, 0, std::move(text)});
  return 0;
}

int CRemindService::RemindConfirm(int, int reminderNumber, int tagA, int tagB, const char* format,
                                  ...) {
  if (reminderNumber <= 0) return -1;
  va_list args;
  va_start(args, format);
  std::string text = FormatText(format, args);
  va_end(args);
  Show({ReminderShown::kConfirm, 0, reminderNumber, tagA, tagB, std::move(text)});
  // The closure holds raise and the three numbers by value and not this service, so the answer may
  // come long after the call has returned.
  const auto raise = m_ui.LaterAnswer();
  m_recorder.OpenQuestion([raise, reminderNumber, tagA, tagB](bool ok) {
    raise({reminderNumber, ok ? kDialogButtonOk : kDialogButtonCancel, 0, 0, tagA, tagB});
  });
  return 0;
}

void CRemindService::Show(ReminderShown shown) {
  ReminderRecord reminder;
  reminder.number = shown.number;
  reminder.text = shown.text;
  reminder.channel = shown.channel;
  reminder.confirm = shown.kind == ReminderShown::kConfirm;
  reminder.tags[0] = shown.tagA;
  reminder.tags[1] = shown.tagB;
  m_recorder.RecordReminder(std::move(reminder));
  m_shown.push_back(std::move(shown));
}

std::vector<ReminderShown> CRemindService::TakeShown() {
  std::vector<ReminderShown> taken;
  taken.swap(m_shown);
  return taken;
}

int CInfoService::ShowInfo(const char* text, const char* textA, const char* textB, int style) {
  if (style != 1 && style != 2 && style != 4) return -1;
  DialogRecord dialog;
  dialog.text = TextOrEmpty(text);
  dialog.textA = TextOrEmpty(textA);
  dialog.textB = TextOrEmpty(textB);
  // "Wolf" and "Den" give "Wolf / Den"; an empty text B leaves "Wolf" alone.
  dialog.title = dialog.textA;
  if (!dialog.textB.empty()) dialog.title += " / " + dialog.textB;
  dialog.style = style;
  dialog.info = true;
  m_recorder.RecordDialog(std::move(dialog), nullptr);
  return 0;
}

}  // namespace host
