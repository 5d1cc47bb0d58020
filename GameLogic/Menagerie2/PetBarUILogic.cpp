/*
 * Handles moving pets between the player's containers and the pet bag, summons and recalls them,
 * and paints the cells of the grids that show the bag. Start borrows the services, subscribes to
 * item events and registers the script function and cell drawing; item events, the script call and
 * one kernel event then lead to the same few placing and summoning steps. Those steps check the
 * cell and the pet first and then send a request through the protocol handler, so no item is moved
 * here. Drawing looks up the item and pet again for each cell, and adds the drag and wash-point
 * state that the item events leave in the members.
 */
#include "PetBarUILogic.h"

#include <cstdint>

#include "ActorServices.h"
#include "DeviceDisplay.h"
#include "Exports.h"
#include "GameUI.h"
#include "IPet.h"
#include "IPetPackLogic.h"
#include "IPetProtocolHandler.h"
#include "IPetSystem.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "ScreenCoords.h"
#include "ScriptArgs.h"
#include "ScriptEntry.h"
#include "SystemEvents.h"

namespace {

// The pet bag's container and the three controls that show it; 55 is also
// the wash-point window's own container.
constexpr int kBarContainer = PetContainerOf(kPetKindOwn, kPetColumnBag);
// This view has no cells of its own in this code: OnItemMove checks a drop on it against
// kBarContainer, and OnItemDraw takes its items from there.
constexpr int kBarSecondView = 51;
constexpr int kWashPointGrid = kContainerWashPoint;
constexpr int kPetEquipment = PetContainerOf(kPetKindOwn, kPetColumnEquipment);
constexpr int kPlayerBag = kContainerPlayerBag;
constexpr int kDropOutsideGrids = 1001;  // a drop target that is no item grid

// Cells count from 0, so cells 0 to 2 are open without asking for the hero, and the player data
// can open cells 3 and 4.
constexpr int kAlwaysUsableCells = 3;
constexpr int kMostUsableCells = 5;
constexpr int kEquipSlots = kPetEquipmentSlots;
constexpr std::size_t kRecordPresence = 14;  // signed byte of PetRecord

constexpr int kActionRecall = 1;
constexpr int kActionSummon = 2;
constexpr int kAnyAction = -1;  // an activation: every test of the action passes
constexpr int kHeroStateNoSummon = 35;

constexpr int kReminderBarFullMany = 21523;
constexpr int kReminderCellTaken = 21524;
constexpr int kReminderStillEquipped = 21526;
constexpr int kReminderTimerRunning = 21529;
constexpr int kReminderBarFullFew = 21544;

constexpr std::uint32_t kSummonNoticeCategory = 2900;
constexpr std::uint32_t kSummonNoticeCode = 9;
constexpr EventParam kSummonNoticeValue = 4;

constexpr std::int32_t kEnableButton = 205;
constexpr int kHighlightFrameMs = 50;
constexpr int kMarkerHalf = 12;
// Both the cut-off and the divisor of the rest overlay: an elapsed time of 451250 draws it at 0.5,
// and above 902500 nothing is drawn even if the timer still runs.
constexpr std::uint32_t kRestOverlayEndMs = 902500;
constexpr float kRestOverlayShade = 0.418875f;

// The locked-cell mask and the red mask of a pet without life.
constexpr char kLockMaskPath[] = "res/UIRes/PetDlg/\xB3\xE8\xCE\xEF\xC0\xB8\xD5\xDA\xD5\xD6.gsa";
constexpr char kRedMaskPath[] = "res/UIRes/IconMask/picRedMask.gsa";
// The path is spelled in hex escapes so its bytes do not depend on the encoding of the source;
// sizeof also counts the terminating zero, hence 32. A lost or added byte stops the build.
static_assert(sizeof kLockMaskPath == 32, "the mask path is 31 bytes");

bool IsBarGrid(int container) {
  return container == kBarContainer || container == kBarSecondView || container == kWashPointGrid;
}

// Action 0 equals neither recall nor summon, so with it SummonOrRecall only selects the pet.
bool ActionIs(int action, int wanted) { return action == kAnyAction || action == wanted; }

IItemManager* ManagerOf(IItemLogic* items) {
  return items != nullptr ? items->GetItemManager() : nullptr;
}

// Whether an equipment item says that it is worn: its record's presence
// count is above 0. An item without a record is not worn.
bool IsWorn(IItem* item) {
  const void* extra = item != nullptr ? item->GetExtraData() : nullptr;
  if (extra == nullptr) return false;
  // The byte is read as signed, so 0xFF is -1 and counts as not worn.
  return static_cast<const std::int8_t*>(extra)[kRecordPresence] > 0;
}

const ScriptFunctionRow kScriptFunctions[] = {
    {"lua_DoLoadPet", &ScriptEntry<&CPetBarUILogic::LuaDoLoadPet>},
};

}  // namespace

BEGIN_MESSAGE_MAP(CPetBarUILogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
ON_EVENT(kCategoryProtocolResult, kCodePetBarAction, OnPetBarEvent)
END_MESSAGE_MAP(CPetBarUILogic)

MENAGERIE2_FACTORY(CreatePetBarUILogic) {
  return CreateModuleObject<CPetBarUILogic>(kernel, owner, name);
}

// The static script and draw functions have no object of their own and reach this one through the
// singleton pointer, which they test for null first.
CPetBarUILogic::CPetBarUILogic() : CSingleton<CPetBarUILogic>(this) {}

// The five images are owned here and released here, not at stop, so they outlive a stop and are
// still there for a later start.
CPetBarUILogic::~CPetBarUILogic() {
  for (IImage** image :
       {&m_pSummonedMarker, &m_pLockMask, &m_pDragHighlight, &m_pSelectionFrame, &m_pRedMask}) {
    if (*image != nullptr) (*image)->Release();
    *image = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Start and stop

int CPetBarUILogic::OnStart(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;

  // All these pointers are borrowed and each may be null, so the methods test the ones they use
  // before the first call.
  m_pItemLogic = FindService<IItemLogic>(kServiceKeyItemLogic);
  m_pDevice = FindService<IDevice>(kServiceKeyDevice);
  m_pDisplay = FindService<IDisplay>(kServiceKeyDisplay);
  m_pGameUI = FindService<IGameUI>(kServiceKeyGameUI);
  m_pRemindSystem = FindService<IRemindSystem>(kServiceKeyRemindSystem);
  m_pActorMgr = FindService<IActorMgr>(kServiceKeyActorMgr);
  m_pPetPack = FindService<IPetPackLogic>(menagerie2::kKeyPetPackLogic);
  m_pPetSystem = FindService<IPetSystem>(menagerie2::kKeyPetSystemLogic);
  m_pRequests = FindService<IPetListProtocolHandler>(menagerie2::kKeyPetProtocolHandler);
  m_pItemPublisher = FindService<IModule>(menagerie2::kKeyPetItemEventPublisher);

  if (IEventPublisher* publisher = PublisherOf(m_pItemPublisher))
    publisher->AddListener(static_cast<IItemEvent*>(this), 0);

  const struct {
    IImage** image;
    const char* path;
  } images[] = {{&m_pSummonedMarker, TEXT(PetBarSummonedMarker)},
                {&m_pLockMask, kLockMaskPath},
                {&m_pDragHighlight, TEXT(PetBarDragHighlight)},
                {&m_pSelectionFrame, TEXT(PetBarSelectionFrame)},
                {&m_pRedMask, kRedMaskPath}};
  for (const auto& entry : images) {
    // The null test keeps an image from an earlier start; creating it again would overwrite the
    // pointer and lose the reference that the destructor has to release.
    if (*entry.image == nullptr) *entry.image = CreateIImageByPath(m_pDisplay, entry.path, 0, 0, 0);
  }

  if (m_pGameUI != nullptr) {
    RegisterScriptFunctions(*m_pGameUI, kScriptFunctions, GetID());
    // All three grids share one callback; OnItemDraw tells them apart by the container in the draw
    // event.
    for (const int control : {kBarContainer, kBarSecondView, kWashPointGrid})
      m_pGameUI->RegisterUICallback(kUICallbackCellDraw, &CPetBarUILogic::DrawCellCallback, GetID(),
                                    control, 0, 0, 0);
  }
  return 0;
}

int CPetBarUILogic::OnStop(CKernelEvent*) {
  // The script function and the cell drawing were registered under this same id.
  if (m_pGameUI != nullptr) m_pGameUI->UnregisterModule(GetID());
  return 0;
}

// ---------------------------------------------------------------------------
// IPetBarUILogic

bool CPetBarUILogic::IsBarSlotUsable(int cell) {
  // Negative cells pass this test as well, so a caller with an unchecked cell must rule them out
  // first, as PlacePetAt does.
  if (cell < kAlwaysUsableCells) return true;
  IActor* hero = m_pActorMgr != nullptr ? m_pActorMgr->GetHero() : nullptr;
  if (hero == nullptr) return false;
  const int usable = PlayerDataPetBarCells(hero->GetPlayerData());
  // A count above 5 is not trusted and opens nothing extra: 4 opens cell 3 but not cell 4, 5 opens
  // both, and 6 leaves only the first three.
  if (usable > kMostUsableCells) return false;
  return cell < usable;
}

bool CPetBarUILogic::IsBarCellEmpty(int cell) {
  IItemManager* manager = ManagerOf(m_pItemLogic);
  // Without an item manager the cell counts as taken, so no drag highlight offers it as a target.
  if (manager == nullptr) return false;
  return manager->GetItem(kBarContainer, 0, cell) == nullptr;
}

int CPetBarUILogic::FindFreeBarCell() {
  IItemManager* manager = ManagerOf(m_pItemLogic);
  IItemContainer* bar = manager != nullptr ? manager->GetContainer(kBarContainer, 0) : nullptr;
  // The result is -1 also when the manager or the container is missing, and PlacePetInFreeCell
  // then acts as it does for a full bar.
  return bar != nullptr ? bar->FindFreeCell() : -1;
}

int CPetBarUILogic::UsableCount() {
  // This count only picks the text of the full-bar reminder; whether a single cell is open is
  // decided by IsBarSlotUsable from the hero's player data.
  return m_pPetSystem != nullptr ? m_pPetSystem->GetUsableBagSlots() : 0;
}

// 21523 when the hero may use more than three cells, else 21544.
void CPetBarUILogic::ShowNoFreeCellReminder() {
  if (m_pRemindSystem == nullptr || m_pPetSystem == nullptr) return;
  m_pRemindSystem->Remind(UsableCount() > 3 ? kReminderBarFullMany : kReminderBarFullFew, 0);
}

// Asks for a pet to be put into one bar cell. An occupied cell gives a reminder and 1, an open one
// gives the result of the request, and everything else gives 0. The target container is not read,
// so the caller must know that the target is the bar.
int CPetBarUILogic::PlacePetAt(const ItemMoveRecord* move) {
  IItemManager* manager = ManagerOf(m_pItemLogic);
  if (m_pRequests == nullptr || manager == nullptr || move == nullptr || m_pPetSystem == nullptr ||
      m_pRemindSystem == nullptr || move->targetCell < 0)
    return 0;
  if (!IsBarCellEmpty(move->targetCell)) {
    m_pRemindSystem->Remind(kReminderCellTaken, 0);
    return 1;
  }
  // The cell takes a pet by the same rule that lights it during a drag.
  if (IsBarSlotUsable(move->targetCell))
    return m_pRequests->RequestPutPetIntoBag(move->sourceContainer, 0, move->sourceCell,
                                             move->targetCell);
  // The cell is empty but locked. The reminder comes only when the whole bar has no room; if
  // another cell is free, the drop is refused silently.
  IItemContainer* bar = manager->GetContainer(kBarContainer, 0);
  if (bar != nullptr && bar->QueryFreeSpace() == 0) ShowNoFreeCellReminder();
  return 0;
}

int CPetBarUILogic::TakePetFromBar(const ItemMoveRecord* move) {
  IItemManager* manager = ManagerOf(m_pItemLogic);
  if (move == nullptr || manager == nullptr || m_pRequests == nullptr) return 0;
  // The cell is outside input: only a bag index has equipment cells.
  if (!IsPetBagIndex(move->sourceCell)) return 0;
  // The equipment container starts with one block that belongs to no bag index. With six slots per
  // pet, index 0 owns cells 6 to 11 and index 1 owns 12 to 17, the same layout that
  // CPet::ApplyEquipBonus uses.
  const int firstEquipCell = kEquipSlots * move->sourceCell + kEquipSlots;
  for (int cell = firstEquipCell; cell < firstEquipCell + kEquipSlots; ++cell) {
    // One worn item is enough to keep the pet in the bar; the loop ends there, so the reminder
    // appears once.
    if (IsWorn(manager->GetItem(kPetEquipment, 0, cell))) {
      if (m_pRemindSystem != nullptr) m_pRemindSystem->Remind(kReminderStillEquipped, 0);
      return 0;
    }
  }
  m_pRequests->RequestTakePetOutOfBag(move->sourceCell, move->targetContainer, 0, move->targetCell);
  return 0;
}

// The argument must point at two values or more: the source container, then the source cell.
// Further values are not read.
int CPetBarUILogic::PlacePetInFreeCell(const std::int32_t* place) {
  if (place == nullptr) return 0;
  const int cell = FindFreeBarCell();
  if (cell != -1) {
    ItemMoveRecord move{};
    move.sourceContainer = place[0];
    move.sourceCell = place[1];
    move.targetContainer = kBarContainer;
    move.targetCell = cell;
    // PlacePetAt tests the cell again, so a cell that is free but locked is still refused.
    return PlacePetAt(&move);
  }
  // The same split as in ShowNoFreeCellReminder, written the other way round: 3 usable cells give
  // 21544, 4 give 21523.
  if (m_pRemindSystem != nullptr && m_pPetSystem != nullptr)
    m_pRemindSystem->Remind(UsableCount() < 4 ? kReminderBarFullFew : kReminderBarFullMany, 0);
  return 0;
}

// The script names a bag cell: only a pet item in a cell of the bag is put
// into the bar, as a drop from the bag would be.
bool CPetBarUILogic::BagCellHoldsPet(int cell) {
  IItemManager* manager = ManagerOf(m_pItemLogic);
  IItemContainer* bag = manager != nullptr ? manager->GetContainer(kPlayerBag, 0) : nullptr;
  // The sign is tested before the cast, and the capacity before the item is fetched, so a number
  // from a script cannot reach past the bag.
  if (bag == nullptr || cell < 0 || static_cast<std::uint32_t>(cell) >= bag->GetCapacity())
    return false;
  IItem* item = manager->GetItem(kPlayerBag, 0, cell);
  return item != nullptr && item->GetKind() == kItemKindPet;
}

// ---------------------------------------------------------------------------
// Item events

void CPetBarUILogic::OnItemDragBegin(const ItemCellEvent* e) {
  // Cleared before the early returns, so a drag whose item is not found does not keep the flag of
  // the previous one. The old kind may remain, but the highlight needs both.
  m_bPetDrag = 0;
  IItemManager* manager = ManagerOf(m_pItemLogic);
  if (manager == nullptr || e == nullptr) return;
  IItem* item = manager->GetItem(e->container, 0, e->cell);
  if (item == nullptr) return;
  m_nDragKind = item->GetKind();
  if (m_nDragKind == kItemKindPet) m_bPetDrag = 1;
}

void CPetBarUILogic::OnItemDragEnd(const ItemCellEvent*) {
  m_bPetDrag = 0;
  m_nDragKind = 0;
}

void CPetBarUILogic::OnItemMove(const ItemMoveRecord* m) {
  // One side of the move has to be a bar grid; moves between other grids are not this module's
  // business.
  if (m == nullptr || (!IsBarGrid(m->sourceContainer) && !IsBarGrid(m->targetContainer))) return;
  IItemManager* manager = ManagerOf(m_pItemLogic);
  if (manager == nullptr) return;
  IItem* item = manager->GetItem(m->sourceContainer, 0, m->sourceCell);
  if (item == nullptr || item->GetKind() != kItemKindPet) return;

  if (m->targetContainer != kDropOutsideGrids) {
    // A drop on the second view is measured against the bag's container, one on the wash-point
    // grid against its own. A drop outside the grids skips this block, having no target container
    // to measure.
    const int shown = m->targetContainer == kBarSecondView ? kBarContainer : m->targetContainer;
    IItemContainer* target = manager->GetContainer(shown, 0);
    if (target == nullptr) return;
    // The cast turns a negative cell into a very large number (-1 becomes 4294967295), so it is
    // refused together with cells that are too high.
    if (static_cast<std::uint32_t>(m->targetCell) >= target->GetCapacity()) {
      if (target->QueryFreeSpace() == 0) ShowNoFreeCellReminder();
      return;
    }
  }
  // From a player container to a bar grid is a placement, the reverse below takes the pet out, and
  // any other pair does nothing.
  if (IsBarGrid(m->targetContainer) && m_pItemLogic->IsPlayerContainer(m->sourceContainer)) {
    PlacePetAt(m);
    return;
  }
  if (m_pItemLogic->IsPlayerContainer(m->targetContainer) && IsBarGrid(m->sourceContainer))
    TakePetFromBar(m);
}

void CPetBarUILogic::OnItemClick(const ItemCellEvent* e) {
  if (e == nullptr || !IsBarGrid(e->container) || IsBarCellEmpty(e->cell)) return;
  const bool hasPet = m_pPetPack != nullptr && m_pPetPack->GetPet(e->cell, kPetKindOwn) != nullptr;
  // A click in the wash-point grid also remembers the cell, which DrawSelection later marks, and
  // enables the OK button. Without the game UI it falls through to a plain selection.
  if (e->container == kWashPointGrid && m_pGameUI != nullptr) {
    m_nWashPointCell = e->cell;
    if (hasPet) m_pPetPack->SelectPetByIndex(e->cell);
    if (IUIControl* ok = m_pGameUI->FindControl(TEXT(PetBarWashOkButton))) {
      const UIMessage enable{kEnableButton, 0, 1.0, ""};
      ok->SendMessage(&enable);
    }
    return;
  }
  if (hasPet) m_pPetPack->SelectPetByIndex(e->cell);
}

void CPetBarUILogic::OnItemActivate(const ItemCellEvent* e) {
  // Only the bar's own two views summon: the cell of any other grid (a skill
  // of the skill bar, a bag item) names no pet.
  if (e == nullptr || (e->container != kBarContainer && e->container != kBarSecondView)) return;
  // SummonOrRecall and SummonStep use both pointers without testing them, so each caller has to do
  // it first, as OnPetBarEvent also does.
  if (m_pPetPack == nullptr || m_pRequests == nullptr) return;
  SummonOrRecall(e->cell, kAnyAction);
}

int CPetBarUILogic::OnPetBarEvent(CKernelEvent* event) {
  if (event == nullptr || m_pPetPack == nullptr || m_pRequests == nullptr) return 0;
  // Host values: only a bag index names a pet, and cutting a wider value
  // could land on one.
  if (event->p1 < 0 || event->p1 >= kPetBagSize) return 0;
  // Any other value becomes 0, which only selects the pet. This matters most for -1: passed on
  // unchanged, it would equal kAnyAction and match both actions.
  const int action =
      event->p2 == kActionRecall || event->p2 == kActionSummon ? static_cast<int>(event->p2) : 0;
  SummonOrRecall(static_cast<int>(event->p1), action);
  return 0;
}

// An activation works as a toggle: a summoned pet is recalled, and one in state 0 or 1 is
// summoned. With a given action, only the matching half happens, so a summon action on a summoned
// pet requests nothing.
void CPetBarUILogic::SummonOrRecall(int index, int action) {
  IPet* pet = m_pPetPack->GetPet(index, kPetKindOwn);
  if (pet == nullptr) return;
  if (IPetStatus* status = pet->GetStateObject()) {
    switch (status->GetPetState()) {
      case kPetStateSummoned:
        if (ActionIs(action, kActionRecall)) m_pRequests->RequestRecall(index);
        break;
      case kPetState1:
        if (ActionIs(action, kActionSummon)) SummonStep(index);
        break;
      case kPetState0:
        if (m_pRemindSystem != nullptr && ActionIs(action, kActionSummon)) {
          // A pet whose timer is still running gets the reminder in place of the summon request.
          if (pet->IsTimerRunning())
            m_pRemindSystem->Remind(kReminderTimerRunning, 0);
          else
            SummonStep(index);
        }
        break;
      default:
        break;
    }
  }
  // Reached for every pet that was found, also when it has no state object or nothing was
  // requested.
  m_pPetPack->SelectPetByIndex(index);
}

// No summon while the hero is in actor state 35.
void CPetBarUILogic::SummonStep(int index) {
  IActor* hero = m_pActorMgr != nullptr ? m_pActorMgr->GetHero() : nullptr;
  IActorStateMachine* states = hero != nullptr ? hero->GetStateMachine() : nullptr;
  // A missing hero or state machine counts as a refusal, because the state cannot be checked.
  if (states == nullptr || states->IsInState(kHeroStateNoSummon)) return;
  m_pRequests->RequestSummon(index);
  // Fired directly after the request is sent, without looking at its result, so it does not tell
  // that the pet has appeared.
  FireEvent(kSummonNoticeCategory, kSummonNoticeCode, kSummonNoticeValue, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// Drawing

void CPetBarUILogic::DrawCentred(IImage* image, const CellDrawEvent& e, int frame, int dx, int dy) {
  // The offset is added in 64 bits, so the sum cannot overflow before ScreenCoord receives it.
  image->Draw(ScreenCoord(std::int64_t{CentredCoord(e.x, e.width, image->GetWidth())} + dx),
              ScreenCoord(std::int64_t{CentredCoord(e.y, e.height, image->GetHeight())} + dy),
              frame);
}

void CPetBarUILogic::OnItemDraw(const CellDrawEvent* e) {
  if (e == nullptr || !IsBarGrid(e->container)) return;
  // The order of the calls is the order of painting: the highlight lies under the icon, then come
  // the summoned marker, the lock mask, the rest overlay and red mask, and the selection frame on
  // top.
  DrawDragHighlight(*e);
  IItemManager* manager = ManagerOf(m_pItemLogic);
  // The item comes from the bag's container whichever of the three grids is being drawn.
  IItem* item = manager != nullptr ? manager->GetItem(kBarContainer, 0, e->cell) : nullptr;
  if (IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr)
    record->DrawIcon(e, 0, 0, 0, 0, 0, 0);
  DrawPetState(*e);
  // Locked is what takes no pet: the rule of placing and of the highlight.
  if (m_pPetSystem != nullptr && m_pLockMask != nullptr && !IsBarSlotUsable(e->cell))
    DrawCentred(m_pLockMask, *e, 0, 0, 0);
  DrawPetOverlays(*e);
  DrawSelection(*e);
}

void CPetBarUILogic::DrawDragHighlight(const CellDrawEvent& e) {
  // The highlight needs an open and empty cell, the same two tests that PlacePetAt makes, so a lit
  // cell is one that a drop would request.
  if (m_nDragKind != kItemKindPet || m_bPetDrag == 0 || !IsBarSlotUsable(e.cell) ||
      !IsBarCellEmpty(e.cell) || m_pDragHighlight == nullptr || m_pDevice == nullptr)
    return;
  const int frames = m_pDragHighlight->GetFrameCount();
  if (frames <= 0) return;  // an image without frames has nothing to animate
  // The clock wraps: read it unsigned, so the frame never turns negative.
  const std::uint32_t now = static_cast<std::uint32_t>(m_pDevice->GetTimeMs());
  // The frame changes every 50 ms and starts over after the last: at 1330 with 8 frames, 1330 / 50
  // is 26, and 26 % 8 shows frame 2. The test for zero frames above also keeps this from dividing
  // by zero.
  const auto frame =
      static_cast<int>((now / kHighlightFrameMs) % static_cast<std::uint32_t>(frames));
  DrawCentred(m_pDragHighlight, e, frame, 0, 0);
}

void CPetBarUILogic::DrawPetState(const CellDrawEvent& e) {
  IItemManager* manager = ManagerOf(m_pItemLogic);
  IItemContainer* bar = manager != nullptr ? manager->GetContainer(kBarContainer, 0) : nullptr;
  IItem* item = bar != nullptr ? bar->GetItemAt(e.cell) : nullptr;
  IPetStatus* status = PetStatusOf(item);
  if (status == nullptr) return;
  // Drawing also writes to the item: flag 4 is set in state 0 and cleared in state 1 and when
  // summoned, while an unknown state leaves it as it was.
  switch (status->GetPetState()) {
    case kPetState0:
      item->SetFlag(4, 1);
      break;
    case kPetState1:
      item->SetFlag(4, 0);
      break;
    case kPetStateSummoned:
      item->SetFlag(4, 0);
      // The marker is placed by a fixed half size, not by the image's own: in a cell at x 100 that
      // is 40 wide, it starts at 100 + 20 - 12 = 108.
      if (m_pSummonedMarker != nullptr && m_pDevice != nullptr)
        m_pSummonedMarker->Draw(ScreenCoord(std::int64_t{e.x} + e.width / 2 - kMarkerHalf),
                                ScreenCoord(std::int64_t{e.y} + e.height / 2 - kMarkerHalf), 0);
      break;
    default:
      break;
  }
}

void CPetBarUILogic::DrawPetOverlays(const CellDrawEvent& e) {
  IPet* pet = m_pPetSystem != nullptr ? m_pPetSystem->GetPet(e.cell) : nullptr;
  if (pet == nullptr) return;
  if (pet->IsTimerRunning() && m_pItemLogic != nullptr && m_pDisplay != nullptr) {
    const std::uint32_t elapsed = pet->GetTimerElapsed();
    IItemRenderer* renderer = m_pItemLogic->GetItemRenderer();
    if (elapsed <= kRestOverlayEndMs && renderer != nullptr) {
      // The clip rectangle keeps the overlay inside its cell and must be reset afterwards, or
      // later drawing would be cut to this cell. The renderer is tested before it is set, so no
      // path leaves it in place.
      m_pDisplay->SetClipRect(e.x, e.y, e.width, e.height);
      renderer->DrawProgress(&e,
                             static_cast<float>(elapsed / static_cast<double>(kRestOverlayEndMs)),
                             kRestOverlayShade);
      m_pDisplay->ResetClipRect();
    }
  }
  // A pet whose maximum life is 0 or less gets no red mask, although its life is below 1 too.
  if (pet->GetLife() < 1 && m_pRedMask != nullptr && pet->GetLifeMax() > 0)
    DrawCentred(m_pRedMask, e, 0, 0, 0);
}

void CPetBarUILogic::DrawSelection(const CellDrawEvent& e) {
  IPet* selected = m_pPetSystem != nullptr ? m_pPetSystem->GetSelectedPet() : nullptr;
  const bool empty = IsBarCellEmpty(e.cell);
  const bool washGrid = e.container == kWashPointGrid;
  // The two bar views frame the pet selected in the pet system; the wash-point grid ignores that
  // selection and uses the cell last clicked in it.
  if (!empty && selected != nullptr && selected->GetBagIndex() == e.cell && !washGrid) {
    if (m_pSelectionFrame != nullptr) DrawCentred(m_pSelectionFrame, e, 0, 0, 0);
    return;
  }
  if (!washGrid) return;
  // The wash-point grid marks the cell chosen for the wash, one pixel off.
  if (m_nWashPointCell == e.cell && !empty && m_pSelectionFrame != nullptr)
    DrawCentred(m_pSelectionFrame, e, 0, 1, 1);
}

// ---------------------------------------------------------------------------
// Script function and draw callback

int CPetBarUILogic::LuaDoLoadPet(lua_State* L) {
  int cell = 0;
  // The order matters: the count and the type are checked before the value is read. Negative cells
  // other than -1 pass here and are refused by BagCellHoldsPet.
  if (lua_gettop(L) != 1 || !lua_isnumber(L, 1) || !ReadScriptInt32(L, 1, &cell) || cell == -1)
    return 1;
  if (m_pSingleton == nullptr || !m_pSingleton->BagCellHoldsPet(cell)) return 1;
  const std::int32_t place[4] = {kPlayerBag, cell, 0, 0};
  m_pSingleton->PlacePetInFreeCell(place);
  return 1;
}

int CPetBarUILogic::DrawCellCallback(const void* record, IUIControl*) {
  // The result is 1 whether or not anything was drawn; OnItemDraw itself ignores a null event and
  // foreign containers.
  if (m_pSingleton != nullptr) m_pSingleton->OnItemDraw(CallbackRecord<CellDrawEvent>(record));
  return 1;
}
