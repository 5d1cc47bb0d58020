// The host's game UI ("GameUI") over its own Lua state: script functions,
// UI callbacks by type, UI script events, controls and message boxes.
//
// Rules (besides those of GameUI.h):
//  - A script function becomes the global of its name in the host's Lua
//    state, called through the state's one trampoline, and goes with
//    UnregisterModule (or the release of its module).
//  - Callbacks are kept in registration order; registering the same
//    (type, callback, module ID, control) again keeps the one entry. The host
//    raises a type with its record: every callback of the type whose control
//    is 0 or matches the record's control is called, in order, on a snapshot
//    (a callback unregistered meanwhile is skipped). For the draw types 17 and
//    22 the walk stops at the first callback that answers non-zero (it drew
//    the cell or control). The control a record names: ItemCellEvent and
//    CellDrawEvent their control, ItemMoveRecord its target container, type
//    22 the control code (the first integer); type 33 has none.
//  - UI script events take the numbers of the UI event table, 47 to 311;
//    another number is ignored. Each one raised is recorded with its text.
//  - Controls exist when the host (a script, a test) made them; a control
//    keeps every message it receives, and each is a transcript line.
//  - A question (style 1) waits for the host's answer (CHostRecorder::
//    AnswerOldestDialog, host.answer); the answer calls every type-33
//    callback with DialogAnswer {p1, button, p2, p3, p4, p5}, button 1 for OK
//    and 2 for Cancel. A notice (style 4) has no answer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameUI.h"
#include "HostRecorder.h"
#include "KeptList.h"
#include "LuaRuntime.h"
#include "ModuleRegistry.h"
#include "SharedTables.h"

namespace host {

inline constexpr std::int32_t kDialogButtonCancel = 2;

// A message a control received, its text copied.
struct ControlMessage {
  std::int32_t code = 0;
  std::int32_t second = 0;
  double value = 0.0;
  std::string text;
};

// A control that the host made: its path, its code (the first integer of a
// type-22 record), its rectangle and the messages it received.
class CHostControl final : public IUIControl {
 public:
  CHostControl(CHostRecorder& recorder, std::string path)
      : m_recorder(recorder), m_path(std::move(path)) {}

  int GetRect(UIRect* out) override;
  // Keeps the message and writes "uimessage PATH CODE VALUE TEXT".
  int SendMessage(const UIMessage* message) override;

  const std::string& Path() const { return m_path; }
  std::int32_t Code() const { return m_code; }
  void SetCode(std::int32_t code) { m_code = code; }
  const UIRect& Rect() const { return m_rect; }
  void SetRect(const UIRect& rect) { m_rect = rect; }
  // The messages since the last call, oldest first.
  std::vector<ControlMessage> TakeMessages();

 private:
  CHostRecorder& m_recorder;
  std::string m_path;
  std::int32_t m_code = 0;
  UIRect m_rect{};
  CKeptList<ControlMessage> m_messages;
};

// One registered UI callback, as a script or test sees it.
struct CallbackEntry {
  int type = 0;
  int moduleId = -1;
  int control = 0;
};

// What raising a type did: how many callbacks were called, and the result of
// the last one called (0 when none was).
struct RaiseResult {
  int called = 0;
  int result = 0;
};

class CGameUIService final : public IGameUI, public CHostModule {
 public:
  CGameUIService(CHostRecorder& recorder, CLuaRuntime& lua);
  ~CGameUIService();
  CGameUIService(const CGameUIService&) = delete;
  CGameUIService& operator=(const CGameUIService&) = delete;

  // IGameUI
  int RegisterScriptFunction(const char* name, ScriptFunction function, int moduleId) override;
  int RegisterUICallback(int type, UICallback callback, int moduleId, int control, int reserved1,
                         int reserved2, int reserved3) override;
  int UnregisterModule(int moduleId) override;
  int FireUIEvent(int eventNumber, const char* format, ...) override
      __attribute__((format(printf, 3, 4)));
  IUIControl* FindControl(const char* path) override;
  int MessageBox(const char* text, const char* title, int style, int p1, int p2, int p3, int p4,
                 int p5, const char* tag) override;

  // The host's side.
  // Makes the control at the path, or gives an existing one the new values
  // (the object stays the same). Answers the control.
  CHostControl& AddControl(const std::string& path, const UIRect& rect, std::int32_t code);
  CHostControl* Control(const std::string& path);
  std::vector<std::string> ControlPaths() const;

  RaiseResult RaiseItemCell(int type, const ItemCellEvent& record);  // 13, 15, 18, 19
  RaiseResult RaiseItemMove(const ItemMoveRecord& record);           // 16
  RaiseResult RaiseCellDraw(const CellDrawEvent& record);            // 17
  // 22: the record's first integer is the code; the control may be null.
  RaiseResult RaiseControlDraw(std::int32_t code, IUIControl* control);
  RaiseResult RaiseDialogAnswer(const DialogAnswer& answer);  // 33
  // Raises type 33 when called later; does nothing once the service is gone
  // (an open question's answer may come after it).
  std::function<void(const DialogAnswer&)> LaterAnswer() const;

  // The callbacks of the type (every type for 0), in registration order.
  std::vector<CallbackEntry> Callbacks(int type = 0) const;
  // The script functions registered here that are still the globals of
  // their names, by name, with their module IDs.
  std::map<std::string, int> ScriptFunctions() const;

 private:
  class CCallbackBook;

  CHostRecorder& m_recorder;
  CLuaRuntime& m_lua;
  // Shared with the answers of open questions, which may outlive the service.
  std::shared_ptr<CCallbackBook> m_callbacks;
  std::map<std::string, int> m_scriptFunctions;
  // The modules with a script function or a callback registered.
  std::set<int> m_registrants;
  std::map<std::string, std::unique_ptr<CHostControl>> m_controls;
};

// The UI callback types the host knows.
bool IsKnownCallbackType(int type);

}  // namespace host
