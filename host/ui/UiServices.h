// The host's UI services as one object: the game UI, the script-table
// service, reminders, information dialogs and the display. The
// host makes it beside its Lua state and registers each service under its
// key in the root registry.
//
// Every service derives from its service interface first and from
// CHostModule second, is named after its key, and is owned here; the
// registry only points at them.
#pragma once

#include "DisplayService.h"
#include "GameUIService.h"
#include "RemindService.h"
#include "ScriptService.h"

namespace host {

// The size of every image path that a script has not sized or refused.
inline constexpr int kDefaultImageWidth = 32;
inline constexpr int kDefaultImageHeight = 32;
inline constexpr int kDefaultImageFrames = 1;
// A control the pet bar presses (the wash-point window's OK button), there
// from the start.
inline constexpr char kWashPointOkControl[] = "UI.gameui.dlgPetWashPoint.buttonOK";

class CUiServices {
 public:
  // Also sets the image library's catalogue to its default: every path an
  // image of the default size.
  CUiServices(CHostRecorder& recorder, CLuaRuntime& lua);
  CUiServices(const CUiServices&) = delete;
  CUiServices& operator=(const CUiServices&) = delete;

  // Each service under its key: "GameUI", "Script", "RemindSystem",
  // "InfoSystem", "Display".
  void RegisterWith(CRootRegistry& registry);
  // A module that goes: its script functions and callbacks go with it.
  void DropModule(int moduleId) { m_gameUI.UnregisterModule(moduleId); }

  CGameUIService& GameUI() { return m_gameUI; }
  CScriptService& Script() { return m_script; }
  CRemindService& Remind() { return m_remind; }
  CInfoService& Info() { return m_info; }
  CDisplayService& Display() { return m_display; }

 private:
  CGameUIService m_gameUI;
  CScriptService m_script;
  CRemindService m_remind;
  CInfoService m_info;
  CDisplayService m_display;
};

}  // namespace host
