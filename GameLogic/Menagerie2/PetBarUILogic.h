// The pet bar: the row of up to five pet cells (item container 10, cell = pet
// bag index), shown by the item-grid controls 10 (the bar), 51 (a second view
// of it) and 55 (the pet grid of the wash-point window). It draws their
// cells, selects the pet of a clicked cell, summons or recalls the pet of an
// activated cell and turns drops of pet items into the server's bag
// requests; the same moves are offered to the other modules (IPetBarUILogic)
// and to the UI scripts ("lua_DoLoadPet").
//
// Rules:
//  - Services are found in the start handler and borrowed; every step skips
//    the work whose service is missing. The five images are the module's own
//    and live as long as it (the stop event keeps them, as it keeps the
//    item-event subscription).
//  - Cells, indices and script numbers come from outside: a bar cell outside
//    0 to 4 selects, summons and takes out nothing.
//  - The item-use logic reads and resets the wash-point cell through the
//    interface.
#pragma once

#include <cstdint>

#include "IItemEvent.h"
#include "IPetBarUILogic.h"
#include "kernel.h"

struct lua_State;
class IActorMgr;
class IDevice;
class IDisplay;
class IGameUI;
class IImage;
class IItemLogic;
class IPetListProtocolHandler;
class IPetPackLogic;
class IPetSystem;
class IRemindSystem;
class IUIControl;

class CPetBarUILogic : public TModuleHelper<IPetBarUILogic>,
                       public IEventListener,
                       public TEventHelper<IItemEvent, 1>,
                       public CSingleton<CPetBarUILogic>,
                       public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetBarUILogic)

 public:
  CPetBarUILogic();
  ~CPetBarUILogic() override;

  // IPetBarUILogic
  bool IsBarSlotUsable(int cell) override;
  bool IsBarCellEmpty(int cell) override;
  int FindFreeBarCell() override;
  int PlacePetAt(const ItemMoveRecord* move) override;
  int TakePetFromBar(const ItemMoveRecord* move) override;
  int PlacePetInFreeCell(const std::int32_t* place) override;
  int GetWashPointCell() override { return m_nWashPointCell; }
  void SetWashPointCell(int cell) override { m_nWashPointCell = cell; }

  // IItemEvent
  void OnItemClick(const ItemCellEvent* e) override;
  void OnItemDragBegin(const ItemCellEvent* e) override;
  void OnItemDragEnd(const ItemCellEvent* e) override;
  void OnItemDraw(const CellDrawEvent* e) override;
  void OnItemMove(const ItemMoveRecord* e) override;
  void OnItemActivate(const ItemCellEvent* e) override;

  // The message-map handlers.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);
  // (5200, 26): p1 the bag index, p2 2 to summon or 1 to recall.
  int OnPetBarEvent(CKernelEvent* event);

  // "lua_DoLoadPet"(bag cell): the pet item of that cell of the player's bag
  // into the first free bar cell. Pushes nothing.
  static int LuaDoLoadPet(lua_State* L);
  // The type-17 draw of the cells of controls 10, 51 and 55; 1.
  static int DrawCellCallback(const void* record, IUIControl* control);

 private:
  int UsableCount();
  void ShowNoFreeCellReminder();
  bool BagCellHoldsPet(int cell);
  void SummonOrRecall(int index, int action);
  void SummonStep(int index);
  void DrawCentred(IImage* image, const CellDrawEvent& e, int frame, int dx, int dy);
  void DrawDragHighlight(const CellDrawEvent& e);
  void DrawPetState(const CellDrawEvent& e);
  void DrawPetOverlays(const CellDrawEvent& e);
  void DrawSelection(const CellDrawEvent& e);

  IItemLogic* m_pItemLogic = nullptr;
  IActorMgr* m_pActorMgr = nullptr;
  IRemindSystem* m_pRemindSystem = nullptr;
  IDisplay* m_pDisplay = nullptr;
  IGameUI* m_pGameUI = nullptr;
  IDevice* m_pDevice = nullptr;
  IPetPackLogic* m_pPetPack = nullptr;
  IPetSystem* m_pPetSystem = nullptr;
  IPetListProtocolHandler* m_pRequests = nullptr;
  IImage* m_pSummonedMarker = nullptr;
  IImage* m_pLockMask = nullptr;
  IImage* m_pDragHighlight = nullptr;
  IImage* m_pSelectionFrame = nullptr;
  IImage* m_pRedMask = nullptr;
  std::int32_t m_nDragKind = 0;
  std::int32_t m_bPetDrag = 0;
  // The cell last clicked in control 55, -1 when none.
  std::int32_t m_nWashPointCell = -1;
  IModule* m_pItemPublisher = nullptr;
};
