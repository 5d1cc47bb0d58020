// The typed event of item-cell happenings, and the item-event publisher's
// module interface.
//
// Rules:
//  - Found under "Menagerie2.PetItemEventPublisher"; its IEventPublisher is a
//    further base of the same object and accepts only IItemEvent listeners.
//  - Every listener hears every cell of every container and picks out its
//    own by the record's container and control.
//  - Records are the host's, passed on unchanged and valid only during the
//    call; they may be null.
//  - Cell drawing never goes through the publisher: each module's own draw
//    callback calls its own OnItemDraw.
//  - Operations come in their virtual-table slot order.
#pragma once

#include "Module.h"
#include "TypedEvent.h"
#include "UIRecords.h"

class IItemEvent : public IEvent {
 public:
  virtual void OnItemClick(const ItemCellEvent* e) = 0;
  virtual void OnItemDragBegin(const ItemCellEvent* e) = 0;
  virtual void OnItemDragEnd(const ItemCellEvent* e) = 0;
  virtual void OnItemDraw(const CellDrawEvent* e) = 0;
  // An item was dropped from one cell onto another.
  virtual void OnItemMove(const ItemMoveRecord* e) = 0;
  // The use action on a cell.
  virtual void OnItemActivate(const ItemCellEvent* e) = 0;

 protected:
  ~IItemEvent() override = default;
};

// The publisher's module interface; it adds no operation.
class IPetItemEventPublisher : public IModule {
 protected:
  ~IPetItemEventPublisher() = default;
};
