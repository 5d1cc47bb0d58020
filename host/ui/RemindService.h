// The reminder service ("RemindSystem") and the information dialogs
// ("InfoSystem").
//
// Rules (besides those of GameUI.h):
//  - A reminder number is 1 or more; another is ignored (answer -1).
//  - Every reminder shown is recorded with its text ("" for a plain one) as
//    "remind NUM TEXT". A confirming reminder (RemindConfirm) also waits,
//    in line with the dialogs' questions, for the host's answer, which calls
//    every type-33 callback of the game UI with DialogAnswer {reminder
//    number, button, 0, 0, tag A, tag B}.
//  - An information dialog is recorded as a dialog titled with text A, or
//    "A / B" when text B is not empty; it never waits for an answer. Styles
//    other than 1, 2 and 4 are ignored.
#pragma once

#include <string>
#include <vector>

#include "GameUI.h"
#include "GameUIService.h"
#include "HostRecorder.h"
#include "ModuleRegistry.h"

namespace host {

class CRemindService final : public IRemindSystem, public CHostModule {
 public:
  CRemindService(CHostRecorder& recorder, CGameUIService& ui) : m_recorder(recorder), m_ui(ui) {}

  int Remind(int reminderNumber, int reserved) override;
  int RemindFormat(int channel, int reminderNumber, const char* format, ...) override
      __attribute__((format(printf, 4, 5)));
  int RemindConfirm(int reserved, int reminderNumber, int tagA, int tagB, const char* format,
                    ...) override __attribute__((format(printf, 6, 7)));

  // A reminder, with its channel and tags, is kept by the recorder alone
  // (CHostRecorder::TakeReminders).

 private:
  CHostRecorder& m_recorder;
  CGameUIService& m_ui;
};

class CInfoService final : public IInfoSystem, public CHostModule {
 public:
  explicit CInfoService(CHostRecorder& recorder) : m_recorder(recorder) {}

  int ShowInfo(const char* text, const char* textA, const char* textB, int style) override;

 private:
  CHostRecorder& m_recorder;
};

}  // namespace host
