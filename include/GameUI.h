// The host's UI services: the game UI with its script runtime, the
// script-table service, reminders and information dialogs.
//
// Rules (besides those of HostService.h):
//  - Found under kServiceKeyGameUI, kServiceKeyScript, kServiceKeyRemindSystem
//    and kServiceKeyInfoSystem (a few modules find the game UI under a key of
//    their own that names the same service). Borrowed for the module's life.
//  - Script functions and UI callbacks are registered under a module ID and
//    stay until IGameUI::UnregisterModule with that ID; registering the same
//    name again replaces the earlier function. The host calls them on its
//    thread, never after the unregistering.
//  - Texts passed in are copied before the call returns: callers may pass
//    buffers that they overwrite later. A null text counts as "".
//  - Controls (IUIControl) belong to the UI; a caller uses one only within the
//    call that found it or was given it.
//  - An unknown event number, reminder number, style or type is ignored
//    (answer -1), as is a null function or callback.
#pragma once

#include <cstdint>

#include "HostService.h"
#include "UIRecords.h"

struct lua_State;

inline constexpr char kServiceKeyGameUI[] = "GameUI";
inline constexpr char kServiceKeyScript[] = "Script";
inline constexpr char kServiceKeyRemindSystem[] = "RemindSystem";
inline constexpr char kServiceKeyInfoSystem[] = "InfoSystem";

// A function callable from the UI scripts: reads its arguments from the Lua
// stack, pushes its results and returns how many it pushed.
using ScriptFunction = int (*)(lua_State* L);

// IGameUI::MessageBox styles and the tag every dialog of the library carries.
inline constexpr std::int32_t kMessageBoxQuestion = 1;  // OK and Cancel; answered through type 33
inline constexpr std::int32_t kMessageBoxNotice = 4;    // no answer
inline constexpr char kMessageBoxTag[] = "Check Message";

class IUIControl {
 public:
  // Writes the control's rectangle; 0, or -1 with *out untouched for null.
  virtual int GetRect(UIRect* out) = 0;
  // Delivers the message to the control; -1 for null.
  virtual int SendMessage(const UIMessage* message) = 0;

 protected:
  ~IUIControl() = default;
};

class IGameUI {
 public:
  // Makes `function` callable from the scripts as the global `name` until
  // UnregisterModule(moduleId). 0, or -1 for a null or empty name or function.
  virtual int RegisterScriptFunction(const char* name, ScriptFunction function, int moduleId) = 0;
  // The host calls `callback` for every happening of `type` (UICallbackType);
  // control 0 means every control; for type 17 `control` names the one control
  // whose cells the callback draws. The last three values are 0.
  virtual int RegisterUICallback(int type, UICallback callback, int moduleId, int control,
                                 int reserved1, int reserved2, int reserved3) = 0;
  // Drops every script function and callback registered under the ID.
  virtual int UnregisterModule(int moduleId) = 0;
  // Raises UI script event `eventNumber` with the text that the printf-style
  // format and the arguments make.
  virtual int FireUIEvent(int eventNumber, const char* format, ...) = 0;
  // The control at a dotted path ("UI.gameui.dlgPetWashPoint.buttonOK"), or null.
  virtual IUIControl* FindControl(const char* path) = 0;
  // A notice (kMessageBoxNotice) or a question (kMessageBoxQuestion). A
  // question's answer reaches every registered type-33 callback as a
  // DialogAnswer carrying p2 to p5; p1 stays with the host.
  virtual int MessageBox(const char* text, const char* title, int style, int p1, int p2, int p3,
                         int p4, int p5, const char* tag) = 0;

 protected:
  ~IGameUI() = default;
};

class IScript {
 public:
  // Sets table[key] = value on the table at stack `index` (the library passes
  // -1: the table it has just created). The stack is left as it was; a null
  // state or key, or no table at the index, changes nothing.
  virtual void SetTableInt(lua_State* L, const char* key, int value, int index) = 0;
  // As SetTableInt with a text, which is copied into the table.
  virtual void SetTableString(lua_State* L, const char* key, const char* text, int index) = 0;

 protected:
  ~IScript() = default;
};

class IRemindSystem {
 public:
  // Shows the host's reminder of that number. The second value is 0.
  virtual int Remind(int reminderNumber, int reserved) = 0;
  // The reminder with a text made from the printf-style format and the
  // arguments, on a channel (the library uses 14, and 3 for reminder 20311).
  virtual int RemindFormat(int channel, int reminderNumber, const char* format, ...) = 0;
  // A reminder that asks for confirmation; the answer reaches the type-33
  // callbacks with its button and with tags A and B as p4 and p5.
  virtual int RemindConfirm(int reserved, int reminderNumber, int tagA, int tagB,
                            const char* format, ...) = 0;

 protected:
  ~IRemindSystem() = default;
};

class IInfoSystem {
 public:
  // Shows an information dialog of style 1, 2 or 4; no answer comes back.
  virtual int ShowInfo(const char* text, const char* textA, const char* textB, int style) = 0;

 protected:
  ~IInfoSystem() = default;
};
