/*
 * Connects modules with the host's UI: modules register script functions and typed callbacks, and
 * the host raises events into them. Callbacks live in one CCallbackBook, whose Raise picks entries
 * by type and control for all the raising methods here. Dialog answers come later, through a
 * function from LaterAnswer that holds the book only weakly and so may outlast the service.
 * Registration also notes the module in m_registrants, which UnregisterModule checks before it
 * clears anything. Events and dialogs go to the recorder, while controls keep their own messages.
 */
#include "GameUIService.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <utility>

#include "UiFormat.h"

namespace host {
namespace {

constexpr int kKnownCallbackTypes[] = {
    kUICallbackItemClick,   kUICallbackItemUse,       kUICallbackItemDrop,
    kUICallbackCellDraw,    kUICallbackItemDragBegin, kUICallbackItemDragEnd,
    kUICallbackControlDraw, kUICallbackDialogAnswer,
};

// These four types share the ItemCellEvent record. Callbacks get it as an untyped pointer, so
// raising another type with it would make them read the wrong layout.
bool IsItemCellType(int type) {
  return type == kUICallbackItemClick || type == kUICallbackItemUse ||
         type == kUICallbackItemDragBegin || type == kUICallbackItemDragEnd;
}

// The draw types stop at the first callback that drew.
bool StopsAtFirstDraw(int type) {
  return type == kUICallbackCellDraw || type == kUICallbackControlDraw;
}

// A message value as the transcript shows it: 1 for 1.0, 0.5 for 0.5.
std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

}  // namespace

bool IsKnownCallbackType(int type) {
  return std::find(std::begin(kKnownCallbackTypes), std::end(kKnownCallbackTypes), type) !=
         std::end(kKnownCallbackTypes);
}

// ---------------------------------------------------------------------------
// CHostControl

int CHostControl::GetRect(UIRect* out) {
  if (out == nullptr) return -1;
  *out = m_rect;
  return 0;
}

int CHostControl::SendMessage(const UIMessage* message) {
  if (message == nullptr) return -1;
  // The text is copied because the message belongs to the caller. The transcript line must be
  // built before kept is moved into the list.
  ControlMessage kept{message->code, message->second, message->value, TextOrEmpty(message->text)};
  if (m_recorder.Transcribing()) {
    std::string line = "uimessage " + m_recorder.TranscriptTextOf(m_path) + " " +
                       std::to_string(kept.code) + " " + NumberText(kept.value);
    if (!kept.text.empty()) line += " " + m_recorder.TranscriptTextOf(kept.text);
    m_recorder.EmitLine(line);
  }
  m_messages.Add(std::move(kept));
  return 0;
}

std::vector<ControlMessage> CHostControl::TakeMessages() { return m_messages.Take(); }

// ---------------------------------------------------------------------------
// The callbacks, in registration order under increasing serial numbers.

class CGameUIService::CCallbackBook {
 public:
  struct Entry {
    int type;
    UICallback callback;
    int moduleId;
    int control;
  };

  // A repeat returns early, so the entry keeps its serial number and with it its place in the
  // calling order.
  void Add(const Entry& entry) {
    for (const auto& [serial, kept] : m_entries) {
      if (kept.type == entry.type && kept.callback == entry.callback &&
          kept.moduleId == entry.moduleId && kept.control == entry.control)
        return;
    }
    m_entries.emplace(m_nextSerial++, entry);
  }

  void RemoveModule(int moduleId) {
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
      if (entry->second.moduleId == moduleId)
        entry = m_entries.erase(entry);
      else
        ++entry;
    }
  }

  // Calls the callbacks of the type that take the control, on a snapshot.
  RaiseResult Raise(int type, bool filtered, int control, const void* record,
                    IUIControl* uiControl) {
    // Callbacks may register or unregister while the walk runs, which would upset iteration over
    // the map, so serials and callbacks are copied first. An entry added meanwhile waits for the
    // next raise.
    std::vector<std::pair<int, UICallback>> chosen;
    for (const auto& [serial, entry] : m_entries) {
      if (entry.type != type) continue;
      // An entry with control 0 takes all controls. For control 5, entries with 0 and 5 are called
      // and one with 7 is skipped.
      if (filtered && entry.control != 0 && entry.control != control) continue;
      chosen.emplace_back(serial, entry.callback);
    }
    RaiseResult raised;
    for (const auto& [serial, callback] : chosen) {
      // Serials aren't reused, so an entry removed and added again during the walk counts as new
      // and is skipped here too.
      if (m_entries.count(serial) == 0) continue;  // unregistered by an earlier callback
      // The last answer replaces earlier ones: answers 1 then 0 give called 2 and result 0 for an
      // item click, but a cell draw stops at the 1 with called 1.
      raised.result = callback(record, uiControl);
      ++raised.called;
      if (StopsAtFirstDraw(type) && raised.result != 0) break;
    }
    return raised;
  }

  std::vector<CallbackEntry> List(int type) const {
    std::vector<CallbackEntry> listed;
    for (const auto& [serial, entry] : m_entries)
      if (type == 0 || entry.type == type)
        listed.push_back({entry.type, entry.moduleId, entry.control});
    return listed;
  }

 private:
  std::map<long long, Entry> m_entries;
  long long m_nextSerial = 1;
};

// ---------------------------------------------------------------------------
// CGameUIService

CGameUIService::CGameUIService(CHostRecorder& recorder, CLuaRuntime& lua)
    : m_recorder(recorder), m_lua(lua), m_callbacks(std::make_shared<CCallbackBook>()) {}

CGameUIService::~CGameUIService() = default;

int CGameUIService::RegisterScriptFunction(const char* name, ScriptFunction function,
                                           int moduleId) {
  if (name == nullptr || function == nullptr) return -1;
  // The Lua state goes first, so a refused registration leaves nothing in the two tables below.
  if (!m_lua.RegisterGlobal(name, function, moduleId)) return -1;
  m_scriptFunctions[name] = moduleId;
  m_registrants.insert(moduleId);
  return 0;
}

int CGameUIService::RegisterUICallback(int type, UICallback callback, int moduleId, int control,
                                       int, int, int) {
  if (callback == nullptr || !IsKnownCallbackType(type)) return -1;
  m_callbacks->Add({type, callback, moduleId, control});
  // Without this note UnregisterModule would return early and leave the callback behind.
  m_registrants.insert(moduleId);
  return 0;
}

int CGameUIService::UnregisterModule(int moduleId) {
  // Most modules that end (every per-pet one) registered nothing here, and a
  // module's script globals all came through here.
  if (m_registrants.erase(moduleId) == 0) return 0;
  m_lua.UnregisterModule(moduleId);
  for (auto function = m_scriptFunctions.begin(); function != m_scriptFunctions.end();) {
    if (function->second == moduleId)
      function = m_scriptFunctions.erase(function);
    else
      ++function;
  }
  m_callbacks->RemoveModule(moduleId);
  return 0;
}

int CGameUIService::FireUIEvent(int eventNumber, const char* format, ...) {
  if (eventNumber < kUIEventFirst || eventNumber > kUIEventLast) return -1;
  va_list args;
  va_start(args, format);
  std::string text = FormatText(format, args);
  va_end(args);
  m_recorder.RecordUIEvent(eventNumber, std::move(text));
  return 0;
}

IUIControl* CGameUIService::FindControl(const char* path) {
  return path != nullptr ? Control(path) : nullptr;
}

int CGameUIService::MessageBox(const char* text, const char* title, int style, int p1, int p2,
                               int p3, int p4, int p5, const char*) {
  if (style != kMessageBoxNotice && style != kMessageBoxQuestion) return -1;
  DialogRecord dialog;
  dialog.text = TextOrEmpty(text);
  dialog.title = TextOrEmpty(title);
  dialog.style = style;
  if (style == kMessageBoxNotice) {
    m_recorder.RecordDialog(std::move(dialog), nullptr);
    return 0;
  }
  const int params[] = {p1, p2, p3, p4, p5};
  std::copy(std::begin(params), std::end(params), dialog.p);
  const auto raise = LaterAnswer();
  // The parameters are captured by value because the answer comes after this call has returned.
  // With p1 as 100, p2 to p5 as 1 to 4 and Cancel, the callbacks get {100, 2, 1, 2, 3, 4}: the
  // button goes in after p1.
  m_recorder.RecordDialog(std::move(dialog), [raise, p1, p2, p3, p4, p5](bool ok) {
    raise({p1, ok ? kDialogButtonOk : kDialogButtonCancel, p2, p3, p4, p5});
  });
  return 0;
}

CHostControl& CGameUIService::AddControl(const std::string& path, const UIRect& rect,
                                         std::int32_t code) {
  // The lookup makes an empty slot for a new path. A known path keeps its object, so pointers from
  // FindControl and the kept messages survive.
  std::unique_ptr<CHostControl>& control = m_controls[path];
  if (control == nullptr) control = std::make_unique<CHostControl>(m_recorder, path);
  control->SetRect(rect);
  control->SetCode(code);
  return *control;
}

CHostControl* CGameUIService::Control(const std::string& path) {
  const auto found = m_controls.find(path);
  return found != m_controls.end() ? found->second.get() : nullptr;
}

std::vector<std::string> CGameUIService::ControlPaths() const {
  std::vector<std::string> paths;
  for (const auto& [path, control] : m_controls) paths.push_back(path);
  return paths;
}

RaiseResult CGameUIService::RaiseItemCell(int type, const ItemCellEvent& record) {
  if (!IsItemCellType(type)) return {};
  return m_callbacks->Raise(type, true, record.control, &record, nullptr);
}

RaiseResult CGameUIService::RaiseItemMove(const ItemMoveRecord& record) {
  return m_callbacks->Raise(kUICallbackItemDrop, true, record.targetContainer, &record, nullptr);
}

RaiseResult CGameUIService::RaiseCellDraw(const CellDrawEvent& record) {
  return m_callbacks->Raise(kUICallbackCellDraw, true, record.control, &record, nullptr);
}

RaiseResult CGameUIService::RaiseControlDraw(std::int32_t code, IUIControl* control) {
  // The array lives only for this call, so a callback must not keep the pointer to it.
  const std::int32_t info[1] = {code};
  return m_callbacks->Raise(kUICallbackControlDraw, true, code, info, control);
}

RaiseResult CGameUIService::RaiseDialogAnswer(const DialogAnswer& answer) {
  // Unfiltered: a callback registered for one control hears dialog answers too.
  return m_callbacks->Raise(kUICallbackDialogAnswer, false, 0, &answer, nullptr);
}

std::function<void(const DialogAnswer&)> CGameUIService::LaterAnswer() const {
  // A shared pointer here would keep the callbacks callable after the service is gone. The lock
  // below holds the book for the length of the raise, even if a callback destroys the service.
  const std::weak_ptr<CCallbackBook> book = m_callbacks;
  return [book](const DialogAnswer& answer) {
    if (const auto callbacks = book.lock())
      callbacks->Raise(kUICallbackDialogAnswer, false, 0, &answer, nullptr);
  };
}

std::vector<CallbackEntry> CGameUIService::Callbacks(int type) const {
  return m_callbacks->List(type);
}

std::map<std::string, int> CGameUIService::ScriptFunctions() const {
  std::map<std::string, int> live;
  // A global that another owner has taken since is left out here, though its entry stays in
  // m_scriptFunctions.
  for (const auto& [name, moduleId] : m_scriptFunctions)
    if (m_lua.OwnerOfGlobal(name) == moduleId) live.emplace(name, moduleId);
  return live;
}

}  // namespace host
