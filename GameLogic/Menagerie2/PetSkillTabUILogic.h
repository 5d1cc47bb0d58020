// The skill tab of the pet window: keeps the skill cells of the selected pet
// up to date (through the pet bag) when the selection changes or the server
// reports new pet data, draws the skill cells of the selected pet
// (containers 45 and 46, and the section controls 1201 to 1203) and of
// another player's viewed pet (82 and 83) itself, and keeps the grid cell the
// player chose in sections 1202 and 1203 (IPetSkillTabUILogic).
//
// Rules:
//  - Services are found in the start handler and borrowed; every step skips
//    the work whose service is missing. The five images are made at start
//    and released at stop; the typed-event subscriptions stay after stop.
//  - Records come from the host: a null record, or a grid cell outside 0 to
//    5 (a click's index, a drawn cell of 45 or 82), changes and draws
//    nothing.
//  - Section 1201 stores no choice: the unseal item that reads it aims at a
//    sealed cell, which no section may choose.
#pragma once

#include <cstdint>

#include "IItemEvent.h"
#include "IPetPackLogic.h"
#include "IPetSkillTabUILogic.h"
#include "PetProtocolEvents.h"
#include "kernel.h"

class IDisplay;
class IGameUI;
class IImage;
class IItem;
class IItemLogic;
class IPet;
class ISelectedPet;
class IUIControl;

class CPetSkillTabUILogic : public TModuleHelper<IPetSkillTabUILogic>,
                            public IEventListener,
                            public TEventHelper<IPetListPetListOptionProtocolHandlerEvent, 1>,
                            public TEventHelper<IPetSelectChangedEvent, 1>,
                            public TEventHelper<IItemEvent, 1>,
                            public CSingleton<CPetSkillTabUILogic>,
                            public CUtility,
                            public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetSkillTabUILogic)

 public:
  CPetSkillTabUILogic();
  ~CPetSkillTabUILogic() override;

  // IPetSkillTabUILogic
  int GetSelectedGrid(int which) override;

  // IPetSelectChangedEvent
  void OnSelectChanged(IPet* pet) override { OnPetSelectChanged(pet); }

  // IPetListPetListOptionProtocolHandlerEvent: only the info and skill
  // changes act.
  void OnPetRenamed(int, const char*) override {}
  void OnPetRecordUpdated(int, PetRecord) override {}
  void OnPetInfoChanged(int bagIndex, PetRecord record) override;
  void OnPetStateChanged(int, std::uint8_t) override {}
  void OnListOption7(std::uint16_t) override {}
  void OnPetDataUpdated(int, PetDataBlock) override {}
  void OnPetSkillsChanged(int bagIndex, SkillGridBlock grid) override;
  void OnListOption11(int, std::uint8_t) override {}
  void OnCastPetSkill(int) override {}

  // IItemEvent: clicks and drawing; the rest do nothing.
  void OnItemClick(const ItemCellEvent* e) override { OnCellClick(e); }
  void OnItemDragBegin(const ItemCellEvent*) override {}
  void OnItemDragEnd(const ItemCellEvent*) override {}
  void OnItemDraw(const CellDrawEvent* e) override { OnDrawCell(e); }
  void OnItemMove(const ItemMoveRecord*) override {}
  void OnItemActivate(const ItemCellEvent*) override {}

  // The message-map handlers.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);

  // The type-17 draw of the tab's controls; 1.
  static int DrawCellCallback(const void* record, IUIControl* control);

 private:
  void OnPetSelectChanged(IPet* pet);
  void OnCellClick(const ItemCellEvent* e);
  void OnDrawCell(const CellDrawEvent* e);
  bool HoldsPet(int bagIndex);
  void RefreshSkillGrids(int index, const SkillGridBlock& grid, int showChanges);
  void ResetSelections();
  IPet* SelectedPet();
  IItem* FindCellItem(const CellDrawEvent& e, IPet* pet);
  void DrawOwnCell(const CellDrawEvent& e, IPet* pet);
  void DrawLearnedCell(const CellDrawEvent& e, IPet* pet, const SkillGridCell& cell, bool section);
  void DrawViewedCell(const CellDrawEvent& e, IPet* viewed);
  void DrawLabel(const CellDrawEvent& e, std::int64_t y, const char* text);
  IImage* OverlayOfType(int cellType);
  const char* LabelOfType(int cellType);
  std::int32_t* SelectionOfSection(int control);

  IGameUI* m_pGameUI = nullptr;
  IItemLogic* m_pItemLogic = nullptr;
  IDisplay* m_pDisplay = nullptr;
  IPetPackLogic* m_pPetPack = nullptr;
  ISelectedPet* m_pSelectedPet = nullptr;
  IImage* m_pSealedOverlay = nullptr;
  IImage* m_pType8Overlay = nullptr;
  IImage* m_pType10Overlay = nullptr;
  IImage* m_pType9Overlay = nullptr;
  std::int32_t m_nSelection1201 = -1;
  std::int32_t m_nSelection1202 = -1;
  std::int32_t m_nSelection1203 = -1;
  std::uint8_t m_bChosenHasSkill = 0;
  IImage* m_pHighlight = nullptr;
  IModule* m_pProtocolPublisher = nullptr;
  IModule* m_pItemPublisher = nullptr;
};
