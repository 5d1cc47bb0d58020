// The pet bar's module interface: the moves of pet items into and out of the
// bar (item container 10, cell = pet bag index) that the other pet windows
// ask for.
//
// Rules:
//  - Found under "Menagerie2.PetBarUILogic". Everything runs on the host's
//    thread.
//  - Moves are requests to the server: the bar changes only when the server
//    answers. A move that cannot be made shows the reminder that says why.
//  - Operations come in their virtual-table slot order.
#pragma once

#include <cstdint>

#include "Module.h"
#include "UIRecords.h"

class IPetBarUILogic : public IModule {
 public:
  // Cells 0 to 2 always; cell 3 and above while the hero's usable-cell count
  // (at most 5) is greater than the cell.
  virtual bool IsBarSlotUsable(int cell) = 0;
  // True when the bar has no item in the cell; false without the item service.
  virtual bool IsBarCellEmpty(int cell) = 0;
  // The first free bar cell, or -1.
  virtual int FindFreeBarCell() = 0;
  // Asks the server to put the moved pet into the move's target bar cell: the
  // request's result, 1 when the cell is taken (reminder 21524), else 0.
  virtual int PlacePetAt(const ItemMoveRecord* move) = 0;
  // Asks the server to take the pet of the move's source bar cell out into
  // the move's target; refused (21526) while the pet wears equipment. 0.
  virtual int TakePetFromBar(const ItemMoveRecord* move) = 0;
  // Puts the pet item at place[0] (container), place[1] (cell) into the first
  // free bar cell; further values are not read. As PlacePetAt, 0 without a
  // place or a free cell.
  virtual int PlacePetInFreeCell(const std::int32_t* place) = 0;

  virtual ~IPetBarUILogic() = default;

  // Added after the destructor, so that every slot above keeps its place.
  // The cell last clicked in the wash-point window's pet grid (control 55),
  // -1 when none; the item use reads it for its request and resets it when a
  // wash-point item is used anew.
  virtual int GetWashPointCell() = 0;
  virtual void SetWashPointCell(int cell) = 0;
};
