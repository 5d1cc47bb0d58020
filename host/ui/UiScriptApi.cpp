#include "UiScriptApi.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AssetDepot.h"
#include "HostScriptArgs.h"
#include "ScriptFields.h"

namespace host {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The integral number at the index, within the 32-bit range; an argument
// error otherwise.
std::int32_t CheckInt32(lua_State* L, int index) {
  const lua_Number n = ArgNumber(L, index);
  if (n != std::floor(n) ||
      !(n >= static_cast<lua_Number>(kInt32Min) && n <= static_cast<lua_Number>(kInt32Max)))
    ArgError(index, "32-bit integer expected");
  return static_cast<std::int32_t>(n);
}

// As CheckInt32; a missing or nil value is 0.
std::int32_t OptInt32(lua_State* L, int index, std::int32_t fallback = 0) {
  return lua_isnoneornil(L, index) ? fallback : CheckInt32(L, index);
}

std::int32_t CheckNonNegative(lua_State* L, int index) {
  const std::int32_t value = CheckInt32(L, index);
  if (value < 0) ArgError(index, "value out of range, " + RangeText(0, kInt32Max));
  return value;
}

std::string CheckString(lua_State* L, int index) {
  size_t size = 0;
  const char* bytes = ArgLString(L, index, &size);
  return std::string(bytes, size);
}

// "false" as an argument: the explicit "no" of image and images.
bool IsFalse(lua_State* L, int index) {
  return lua_type(L, index) == LUA_TBOOLEAN && lua_toboolean(L, index) == 0;
}

void PushRaised(lua_State* L, const RaiseResult& raised) {
  lua_pushinteger(L, raised.called); /* called */
  lua_pushinteger(L, raised.result); /* called result */
}

class CUiCalls {
 public:
  CUiCalls(CUiServices& ui, CHostRecorder& recorder) : m_ui(ui), m_recorder(recorder) {}

  // host.callback(type, ...): the record's integers in their order; see the
  // documentation for each type. Returns how many callbacks were called and
  // the last one's result.
  int Callback(lua_State* L) {
    const std::int32_t type = CheckInt32(L, 1);
    CGameUIService& gameUI = m_ui.GameUI();
    switch (type) {
      case kUICallbackItemClick:
      case kUICallbackItemUse:
      case kUICallbackItemDragBegin:
      case kUICallbackItemDragEnd: {
        const ItemCellEvent record{OptInt32(L, 2), OptInt32(L, 3), OptInt32(L, 4), OptInt32(L, 5)};
        PushRaised(L, gameUI.RaiseItemCell(type, record));
        return 2;
      }
      case kUICallbackItemDrop: {
        ItemMoveRecord record{};
        record.sourceContainer = OptInt32(L, 2);
        record.sourceCell = OptInt32(L, 3);
        record.targetContainer = OptInt32(L, 4);
        record.targetCell = OptInt32(L, 5);
        PushRaised(L, gameUI.RaiseItemMove(record));
        return 2;
      }
      case kUICallbackCellDraw: {
        const CellDrawEvent record{OptInt32(L, 2), OptInt32(L, 3), OptInt32(L, 4), OptInt32(L, 5),
                                   OptInt32(L, 6), OptInt32(L, 7), OptInt32(L, 8), OptInt32(L, 9)};
        PushRaised(L, gameUI.RaiseCellDraw(record));
        return 2;
      }
      case kUICallbackControlDraw:
        return ControlDraw(L);
      case kUICallbackDialogAnswer: {
        const DialogAnswer answer{
            0, CheckInt32(L, 2), OptInt32(L, 3), OptInt32(L, 4), OptInt32(L, 5), OptInt32(L, 6)};
        PushRaised(L, gameUI.RaiseDialogAnswer(answer));
        return 2;
      }
      default:
        ArgError(1, "unknown UI callback type");
    }
  }

  // host.control(path, x, y, w, h [, code]) makes or moves a control;
  // host.control(path) answers x, y, w, h, code, or nil when there is none.
  int Control(lua_State* L) {
    const std::string path = CheckString(L, 1);
    if (lua_isnoneornil(L, 2)) {
      CHostControl* control = m_ui.GameUI().Control(path);
      if (control == nullptr) {
        lua_pushnil(L);
        return 1;
      }
      const UIRect& rect = control->Rect();
      for (const std::int32_t value : {rect.x, rect.y, rect.w, rect.h, control->Code()})
        lua_pushinteger(L, value);
      return 5;
    }
    const UIRect rect{CheckInt32(L, 2), CheckInt32(L, 3), CheckNonNegative(L, 4),
                      CheckNonNegative(L, 5)};
    m_ui.GameUI().AddControl(path, rect, OptInt32(L, 6));
    return 0;
  }

  // host.messages(path): the messages the control received since the last
  // call; an error for a path without a control.
  int Messages(lua_State* L) {
    const std::string path = CheckString(L, 1);
    CHostControl* control = m_ui.GameUI().Control(path);
    if (control == nullptr) ArgError(1, "no control at this path");
    PushTableList(L, control->TakeMessages(), [](lua_State* S, const ControlMessage& message) {
      SetNumberField(S, "code", message.code);
      SetNumberField(S, "second", message.second);
      SetNumberField(S, "value", message.value);
      SetTextField(S, "text", message.text);
    });
    return 1;
  }

  // host.trace(kind [, on]): switches a kind of transcript line; answers
  // whether it is on.
  int Trace(lua_State* L) {
    const std::string kind = CheckString(L, 1);
    if (!CHostRecorder::IsTraceKind(kind))
      ArgError(1, "unknown kind '" + kind + "': attr, draw, probe or table expected");
    if (!lua_isnone(L, 2)) m_recorder.SetTrace(kind, lua_toboolean(L, 2) != 0);
    lua_pushboolean(L, m_recorder.Tracing(kind));
    return 1;
  }

  int Draws(lua_State* L) {
    PushTableList(L, m_ui.Display().TakeDraws(), [](lua_State* S, const DrawCall& call) {
      SetTextField(S, "op", call.op);
      for (const DrawField& field : call.fields) SetNumberField(S, field.name, field.value);
      if (call.textName != nullptr) SetTextField(S, call.textName, call.text);
    });
    return 1;
  }

  // host.texture(w, h [, name]): a new texture handle.
  int Texture(lua_State* L) {
    const std::int32_t width = CheckNonNegative(L, 1);
    const std::int32_t height = CheckNonNegative(L, 2);
    const std::string name = lua_isnoneornil(L, 3) ? std::string() : CheckString(L, 3);
    lua_pushinteger(L, static_cast<lua_Integer>(m_ui.Display().AddTexture(width, height, name)));
    return 1;
  }

  // host.image(path, w, h [, frames]) sizes the image at the path;
  // host.image(path, false) refuses it (CreateIImageByPath answers null).
  int Image(lua_State* L) {
    const std::string path = CheckString(L, 1);
    if (IsFalse(L, 2)) {
      AssetDepotRefuseImage(path.c_str());
      return 0;
    }
    const std::int32_t width = CheckNonNegative(L, 2);
    const std::int32_t height = CheckNonNegative(L, 3);
    const std::int32_t frames = OptInt32(L, 4, 1);
    if (frames < 0) ArgError(4, "0 or more frames expected");
    AssetDepotDefineImage(path.c_str(), width, height, frames);
    return 0;
  }

  // host.images(w, h [, frames]): the size of every path not sized or
  // refused; host.images(false): such paths have no image.
  int Images(lua_State* L) {
    if (IsFalse(L, 1)) {
      AssetDepotClearDefaultImage();
      return 0;
    }
    const std::int32_t width = CheckNonNegative(L, 1);
    const std::int32_t height = CheckNonNegative(L, 2);
    const std::int32_t frames = OptInt32(L, 3, 1);
    if (frames < 0) ArgError(3, "0 or more frames expected");
    AssetDepotSetDefaultImage(width, height, frames);
    return 0;
  }

  int LiveImages(lua_State* L) {
    lua_pushinteger(L, AssetDepotLiveImages());
    return 1;
  }

  // host.scriptfunctions(): {name = module ID} of the modules' live functions.
  int ScriptFunctions(lua_State* L) {
    const auto functions = m_ui.GameUI().ScriptFunctions();
    lua_createtable(L, 0, static_cast<int>(functions.size())); /* table */
    for (const auto& [name, moduleId] : functions) SetNumberField(L, name.c_str(), moduleId);
    return 1;
  }

  // host.uicallbacks([type]): {type=, module=, control=} in registration
  // order.
  int UICallbacks(lua_State* L) {
    PushTableList(L, m_ui.GameUI().Callbacks(OptInt32(L, 1)),
                  [](lua_State* S, const CallbackEntry& entry) {
                    SetNumberField(S, "type", entry.type);
                    SetNumberField(S, "module", entry.moduleId);
                    SetNumberField(S, "control", entry.control);
                  });
    return 1;
  }

  // host.tablefields(): the fields the script-table service set since the
  // last call: {key=, value=} with a number or a text.
  int TableFields(lua_State* L) {
    PushTableList(L, m_ui.Script().TakeFields(), [](lua_State* S, const TableField& field) {
      SetTextField(S, "key", field.key);
      if (field.isText)
        SetTextField(S, "value", field.text);
      else
        SetNumberField(S, "value", field.number);
    });
    return 1;
  }

 private:
  // host.callback(22, path) draws the control at the path (an error when
  // there is none); host.callback(22, code) draws with that code and no
  // control.
  int ControlDraw(lua_State* L) {
    CGameUIService& gameUI = m_ui.GameUI();
    if (lua_type(L, 2) == LUA_TSTRING) {
      CHostControl* control = gameUI.Control(CheckString(L, 2));
      if (control == nullptr) ArgError(2, "no control at this path");
      PushRaised(L, gameUI.RaiseControlDraw(control->Code(), control));
      return 2;
    }
    PushRaised(L, gameUI.RaiseControlDraw(CheckInt32(L, 2), nullptr));
    return 2;
  }

  CUiServices& m_ui;
  CHostRecorder& m_recorder;
};

using UiCall = int (CUiCalls::*)(lua_State*);

struct UiCallEntry {
  const char* name;
  UiCall call;
};

constexpr UiCallEntry kUiCalls[] = {
    {"callback", &CUiCalls::Callback},
    {"control", &CUiCalls::Control},
    {"messages", &CUiCalls::Messages},
    {"trace", &CUiCalls::Trace},
    {"draws", &CUiCalls::Draws},
    {"texture", &CUiCalls::Texture},
    {"image", &CUiCalls::Image},
    {"images", &CUiCalls::Images},
    {"liveimages", &CUiCalls::LiveImages},
    {"scriptfunctions", &CUiCalls::ScriptFunctions},
    {"uicallbacks", &CUiCalls::UICallbacks},
    {"tablefields", &CUiCalls::TableFields},
};

}  // namespace

void AddUiCalls(CLuaRuntime& lua, CUiServices& ui, CHostRecorder& recorder) {
  lua_State* L = lua.State();
  auto calls = std::make_shared<CUiCalls>(ui, recorder);
  for (const UiCallEntry& entry : kUiCalls) {
    const UiCall call = entry.call;
    lua.PushFunction(HostCallName(entry.name),
                     [calls, call](lua_State* S) { return ((*calls).*call)(S); });
    /* host function */
    lua_setfield(L, -2, entry.name); /* host */
  }
}

}  // namespace host
