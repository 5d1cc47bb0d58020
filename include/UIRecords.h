// The records that the host's UI hands to UI callbacks and that the modules
// build for it, and the UI callback types.
//
// Rules:
//  - Every record is owned by whoever made it and is valid during the call
//    that carries it; a callback copies what it wants to keep.
//  - All integers are 32-bit signed.
//  - A callback gets its record as `const void*` and views it through
//    CallbackRecord<T> with the record type of its callback type (table below).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A control's rectangle in screen pixels.
struct UIRect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t w;
  std::int32_t h;
};

// A message to a control (IUIControl::SendMessage).
struct UIMessage {
  std::int32_t code;
  std::int32_t second;  // always 0
  double value;
  const char* text;  // never null; "" for none
};

// What a type-33 callback receives when the player closes a question.
struct DialogAnswer {
  std::int32_t first;   // not read by the library
  std::int32_t button;  // kDialogButtonOk for OK, anything else for Cancel
  // For an IGameUI::MessageBox question: the p2 to p5 it carried. For an
  // IRemindSystem::RemindConfirm question: p4 and p5 are its tags A and B.
  std::int32_t p2;
  std::int32_t p3;
  std::int32_t p4;
  std::int32_t p5;
};

// A happening on one item cell.
struct ItemCellEvent {
  std::int32_t container;  // item container of the grid that holds the cell
  std::int32_t cell;       // cell index within the container
  std::int32_t control;    // UI control that shows the cell
  std::int32_t index;      // the cell's position within that control
};

// A request to draw one cell.
struct CellDrawEvent {
  std::int32_t x;  // top-left corner on the screen
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
  std::int32_t container;  // as in ItemCellEvent
  std::int32_t cell;
  std::int32_t control;
  std::int32_t index;
};

// An item move: handed to the type-16 callback when an item is dropped onto a
// cell, and built by the modules for the pet bar. The reserved integers are 0
// in every record the library builds and are never read.
struct ItemMoveRecord {
  std::int32_t sourceContainer;
  std::int32_t sourceCell;
  std::int32_t reserved08[2];
  std::int32_t targetContainer;  // 1001 is special to the pet bar
  std::int32_t targetCell;
  std::int32_t reserved18[7];
};

#pragma pack(pop)

static_assert(sizeof(UIRect) == 16 && offsetof(UIRect, h) == 12, "UIRect layout");
static_assert(sizeof(UIMessage) == 16 + sizeof(const char*) && offsetof(UIMessage, value) == 8 &&
                  offsetof(UIMessage, text) == 16,
              "UIMessage layout");
static_assert(sizeof(DialogAnswer) == 24 && offsetof(DialogAnswer, button) == 4 &&
                  offsetof(DialogAnswer, p2) == 8 && offsetof(DialogAnswer, p5) == 20,
              "DialogAnswer layout");
static_assert(sizeof(ItemCellEvent) == 16 && offsetof(ItemCellEvent, cell) == 4 &&
                  offsetof(ItemCellEvent, control) == 8 && offsetof(ItemCellEvent, index) == 12,
              "ItemCellEvent layout");
static_assert(sizeof(CellDrawEvent) == 32 && offsetof(CellDrawEvent, width) == 8 &&
                  offsetof(CellDrawEvent, container) == 16 && offsetof(CellDrawEvent, index) == 28,
              "CellDrawEvent layout");
static_assert(sizeof(ItemMoveRecord) == 52 && offsetof(ItemMoveRecord, sourceCell) == 4 &&
                  offsetof(ItemMoveRecord, reserved08) == 8 &&
                  offsetof(ItemMoveRecord, targetContainer) == 16 &&
                  offsetof(ItemMoveRecord, targetCell) == 20 &&
                  offsetof(ItemMoveRecord, reserved18) == 24,
              "ItemMoveRecord layout");

// UI callback types (IGameUI::RegisterUICallback) and what the record is.
enum UICallbackType : std::int32_t {
  kUICallbackItemClick = 13,      // ItemCellEvent; result 0
  kUICallbackItemUse = 15,        // ItemCellEvent; result 0
  kUICallbackItemDrop = 16,       // ItemMoveRecord; result 0
  kUICallbackCellDraw = 17,       // CellDrawEvent of the registered control; 1 when drawn
  kUICallbackItemDragBegin = 18,  // ItemCellEvent; result 0
  kUICallbackItemDragEnd = 19,    // ItemCellEvent; result 0
  kUICallbackControlDraw = 22,    // const int32 info (info[0] = control code) and the
                                  // IUIControl; 1 when drawn, else 0
  kUICallbackDialogAnswer = 33,   // DialogAnswer; result 0
};

inline constexpr std::int32_t kDialogButtonOk = 1;

class IUIControl;

// A UI callback: the record of its type and, for type 22 only, the control
// being drawn (null for every other type).
using UICallback = int (*)(const void* record, IUIControl* control);

// The record of a callback call, viewed as the record type of the callback's
// type. Null stays null.
template <class TRecord>
const TRecord* CallbackRecord(const void* record) {
  return static_cast<const TRecord*>(record);
}
