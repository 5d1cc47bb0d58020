// The state tab: the logic of the pet window's state page and the library's
// hub of pet state. This file holds the class with its state, its start and
// stop, summon and recall, and the pet state changes with the publishing of
// IPetStateChangedEvent; the page's commands, equipment moves, drawing and
// the server's list-option, wear and attribute results are declared here and
// live in their own sources beside it.
//
// Rules:
//  - One instance; static script functions and UI callbacks reach it through
//    its singleton and, with the module gone, answer as when its services
//    are missing.
//  - Every service, module and publisher is tested before use; a missing one
//    skips its step and nothing is reported, except the two frame images
//    (assertion lines 467 and 473).
//  - From the start to the stop event the module is subscribed to its five
//    publishers and its script functions and callbacks are registered; the
//    stop removes all six subscriptions and releases the images, while the
//    star effects and the module's own listeners stay.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "IItemEvent.h"
#include "IPetPackLogic.h"
#include "IPetStateTabUILogic.h"
#include "PetProtocolEvents.h"
#include "PetUIEvents.h"
#include "UIRecords.h"
#include "kernel.h"

struct lua_State;
class IActivedPet;
class IActorMgr;
class IAvatar;
class IDevice;
class IDisplay;
class IEffect;
class IEffectMgr;
class IEntityMgr;
class IGameUI;
class IImage;
class IItemLogic;
class IItemMoveGuard;
class IPetListProtocolHandler;
class IPetProtocolHandler;
class IRecordLoader;
class IRemindSystem;
class IResTable;
class ISelectedPet;
class IUIControl;

class CPetStateTabUILogic : public TModuleHelper<IPetStateTabUILogic>,
                            public IEventListener,
                            public IEventPublisher,
                            public TEventHelper<IPetListPetListOptionProtocolHandlerEvent, 1>,
                            public TEventHelper<IPetListPetWearProtocolHandlerEvent, 1>,
                            public TEventHelper<IPetAttrProtocolHandlerEvent, 1>,
                            public TEventHelper<IItemEvent, 1>,
                            public TEventHelper<IPetStateTabUIEvent, 1>,
                            public TEventHelper<IPetSelectChangedEvent, 1>,
                            public CUtility,
                            public CSingleton<CPetStateTabUILogic>,
                            public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetStateTabUILogic)

 public:
  static constexpr int kStarCount = 5;

  CPetStateTabUILogic();
  ~CPetStateTabUILogic() override;

  // IPetStateTabUILogic
  int GetCheckedPetIndex() override;
  void SetCheckedPetIndex(int index) override;
  void NotifyPetActive() override;
  void SetPetState(int petIndex, std::uint8_t state) override;
  int SummonPet() override;
  int RecallPet() override;
  int TakePointCheckAnswerIndex() override;

  // IEventPublisher: IPetStateChangedEvent listeners only.
  void AddListener(IEvent* listener, EventParam parameter) override;
  void RemoveListener(IEvent* listener) override;

  // IPetListPetListOptionProtocolHandlerEvent
  void OnPetRenamed(int bagIndex, const char* name) override;
  void OnPetRecordUpdated(int bagIndex, PetRecord record) override;
  void OnPetInfoChanged(int bagIndex, PetRecord record) override;
  void OnPetStateChanged(int bagIndex, std::uint8_t state) override;
  void OnListOption7(std::uint16_t value) override;  // ignored
  void OnPetDataUpdated(int bagIndex, PetDataBlock block) override;
  void OnPetSkillsChanged(int bagIndex, SkillGridBlock grid) override;  // the skill tab's
  void OnListOption11(int bagIndex, std::uint8_t value) override;       // ignored
  void OnCastPetSkill(int bagIndex) override;

  // IPetListPetWearProtocolHandlerEvent
  void OnPetWear(int bagIndex, PetRecord equipment) override;

  // IPetAttrProtocolHandlerEvent
  void OnAttrChanged(const PetAttrChangeMsg* message) override;
  void OnAttrList(const PetAttrListMsg* message) override;

  // IItemEvent
  void OnItemClick(const ItemCellEvent* e) override;  // ignored
  void OnItemDragBegin(const ItemCellEvent* e) override;
  void OnItemDragEnd(const ItemCellEvent* e) override;
  void OnItemDraw(const CellDrawEvent* e) override;
  void OnItemMove(const ItemMoveRecord* e) override;
  void OnItemActivate(const ItemCellEvent* e) override;

  // IPetStateTabUIEvent
  void OnRenamePet(const char* name) override;
  void OnAddPoints1(int n) override;
  void OnAddPoints2(int n) override;
  void OnAddPoints3(int n) override;
  void OnAddPoints4(int n) override;
  void OnConfirmPoints() override;
  void OnBeginAllocation() override;
  void OnSummonPet() override;
  void OnRecallPet() override;
  void OnCheckPoints() override;

  // IPetSelectChangedEvent
  void OnSelectChanged(IPet* pet) override;

  // The message-map handlers; each returns 0.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);
  int OnDeferredItem(CKernelEvent* event);  // (3000, 2): a held move may go on

  // The script functions, in their registration order.
  static int RotateModel(lua_State* L);
  static int LuaPushSelectedPetIndex(lua_State* L);
  static int LuaPushAptitudeText(lua_State* L);
  static int LuaPushOtherAptitudeText(lua_State* L);

  // The UI callbacks: type 22 for every control of the module, type 17 for
  // the controls 11, 1204 and 84.
  static int DrawControlCallback(const void* record, IUIControl* control);
  static int DrawCellCallback(const void* record, IUIControl* control);

  // For inspection.
  const CEventPublisherHelper<IPetStateChangedEvent>& StateChangedListeners() const {
    return m_StateChangedPublisher;
  }
  int StarPlayId(int k) const { return m_nStarPlayIds[k]; }

 private:
  void FindPublishers();
  void MakeImages();
  void ReleaseImages();
  void MakeStarEffects();
  void DrawControl(const std::int32_t* info, IUIControl* control);
  // The summoned pet, or null without the summoned-pet module.
  IPet* SummonedPet() const;
  // The selected pet, or null without the selected-pet module.
  IPet* SelectedPet() const;
  // The request part of the protocol handler, or null.
  IPetListProtocolHandler* ListRequests() const;

  // A pet of the bag held by its bag index and id, so that a pet that left
  // the bag, or another one listed at its index later, is never taken for it.
  struct PetRef {
    int bagIndex = -1;
    std::uint64_t guid = 0;
  };
  static PetRef RefOf(IPet* pet);
  // The pet still in the bag under the reference, or null.
  IPet* PetOf(const PetRef& ref) const;

  // The silence of UI event 76 around a drag out of the shown equipment
  // cells: from the drag's start until its end on the equipment cells, or,
  // when its take-off request went out meanwhile, until the server's wear
  // result. The page showing the selected pet again as it changed also ends
  // the silence that waits for that result, not the one of a drag under way.
  class DragSilence {
   public:
    bool Silent() const { return m_silent; }
    // A drag out of the shown cells has begun and not ended.
    bool FromEquipment() const { return m_bonusPet.bagIndex != -1; }
    // The pet whose bonus the drag took off, until the drag ends.
    const PetRef& BonusPet() const { return m_bonusPet; }

    void BeginDrag(const PetRef& bonusPet) {
      m_bonusPet = bonusPet;
      m_silent = true;
    }
    void TakeOffSent() { m_takeOffSent = true; }
    // Every drag end; true when the silence ended with it.
    bool EndDrag(bool onEquipment) {
      bool ended = false;
      if (onEquipment && m_takeOffSent) {
        m_takeOffSent = false;  // the wear result ends the silence
      } else if (onEquipment) {
        m_silent = false;
        ended = true;
      }
      m_bonusPet = PetRef{};
      return ended;
    }
    void WearResult() { m_silent = false; }
    void PageChanged() {
      if (!FromEquipment()) m_silent = false;
    }

   private:
    PetRef m_bonusPet;
    bool m_silent = false;
    bool m_takeOffSent = false;
  };
  // The equipment item a drag holds, for the drawing of its cell.
  struct DraggedEquipment {
    int slot = -1;
    int kind = -1;
    bool dragging = false;
  };

  bool DraggingFromEquipment() const { return m_dragSilence.FromEquipment(); }
  // The page shows the pet again as it changed.
  void PageChangedFor(IPet* pet);
  // A stop ends the drag and its silence.
  void EndDragAtStop();

  // Page commands and equipment moves (PetStateTabCommands.cpp).
  void AddPointsOnSelected(void (IPet::*add)(int), int n);
  void DropForEquip(const ItemMoveRecord& move);
  void DropForUnequip(const ItemMoveRecord& move);
  // For the pet the item was dropped on; nothing without it.
  void SendEquipMove(const ItemMoveRecord& move, IPet* pet);
  // The request's answer, 0 when none was sent.
  int SendUnequipMove(const ItemMoveRecord& move, IPet* pet);

  // Drawing and texts (PetStateTabDrawing.cpp).
  // The viewed pet of the pet-system module, or null.
  static IPet* ViewedPet();
  void DrawStarRise(int stars, int cx, int cy);
  void StopStarRise();  // with the effect manager, while the rise effect plays
  void DrawModel(IPet* pet, IUIControl* control, int angle, bool animated);
  void RenderAnimatedModel(IAvatar* avatar);
  std::int16_t AptitudeScale();
  // Fills only rows inside the control of that height or the chart's reach.
  void DrawAptitudeChart(IPet* pet, int cx, int cy, int controlHeight);
  // Empty without the pet, its class row, kind row or record.
  std::string AptitudeText(IPet* pet);
  void DrawEquipmentCell(const CellDrawEvent& e);
  void DrawPortraitCell(const CellDrawEvent& e, IPet* pet);

  // Server results (PetStateTabResults.cpp).
  void WritePetItemKeepingStatus(const PetRecord& record);
  // The pet of the option's index when the record names that same index.
  IPet* PetNamedByRecord(int bagIndex, const PetRecord& record);
  void OnLevelReached(IPet* pet, int level);
  void ShowEquipmentOf(IPet* pet);

 protected:
  // The fields in their declared order. The page's commands, equipment moves,
  // drawing and the server's results read and write the ones that this part
  // of the class only initialises.
  IItemMoveGuard* m_pMoveGuard = nullptr;
  IGameUI* m_pGameUI = nullptr;
  IRemindSystem* m_pRemindSystem = nullptr;
  IItemLogic* m_pItemLogic = nullptr;
  IDisplay* m_pDisplay = nullptr;
  IActorMgr* m_pActorMgr = nullptr;
  IDevice* m_pDevice = nullptr;
  IEffectMgr* m_pEffectMgr = nullptr;
  IEntityMgr* m_pEntityMgr = nullptr;
  IRecordLoader* m_pRecordLoader = nullptr;
  IResTable* m_pAptitudeDrawTable = nullptr;
  IEffect* m_pStarRiseEffect = nullptr;
  IEffect* m_pStarEffects[kStarCount] = {};
  int m_nStarRisePlayId = -1;
  int m_nStarPlayIds[kStarCount] = {-1, -1, -1, -1, -1};
  int m_nLastStarCount = -1;
  int m_nModelAngle = 45;
  int m_nViewedModelAngle = 45;
  IImage* m_pModelFrameImage = nullptr;
  IImage* m_pPortraitFrameImage = nullptr;
  IPetPackLogic* m_pPetPackLogic = nullptr;
  ISelectedPet* m_pSelectedPet = nullptr;
  IPetProtocolHandler* m_pProtocolHandler = nullptr;
  IActivedPet* m_pActivedPet = nullptr;
  DragSilence m_dragSilence;
  ItemMoveRecord m_PendingMove = {};
  DraggedEquipment m_dragged;
  IImage* m_pDragMaskImage = nullptr;
  IModule* m_pProtocolPublisher = nullptr;
  IModule* m_pItemEventPublisher = nullptr;
  IModule* m_pPackPublisher = nullptr;
  IModule* m_pUIEventPublisher = nullptr;
  CEventPublisherHelper<IPetStateChangedEvent> m_StateChangedPublisher;
  int m_nCheckedPetIndex = -1;
  // The point checks sent and not yet answered, oldest first, each with the
  // pet it was sent for.
  static constexpr std::size_t kPointChecksAwaitedRoom = 8;
  std::deque<PetRef> m_PointChecksAwaited;
  // The pet whose page the held equip move was dropped on.
  PetRef m_PendingMovePet;
};
