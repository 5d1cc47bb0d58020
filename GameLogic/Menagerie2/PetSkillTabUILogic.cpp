/*
 * Draws the skill and band-skill cells of the player's own selected pet and of a viewed pet, and
 * keeps the cell chosen in each section. Start finds the services, subscribes to three publishers,
 * loads the images and registers one draw callback for seven controls. Pet and protocol events
 * push a skill grid into the pet pack, which is asked to update its cells, and then fire a UI
 * event. Drawing later reads the pet's record and the items in those cells, so the pack must be
 * updated before the UI is told. Clicks only change the stored selections, which the next draw
 * turns into a highlight.
 */
#include "PetSkillTabUILogic.h"

#include <string>

#include "DeviceDisplay.h"
#include "Exports.h"
#include "GameUI.h"
#include "IPet.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetRecords.h"
#include "PetResourceTables.h"
#include "PetSystemAccess.h"
#include "ScreenCoords.h"
#include "SystemEvents.h"

namespace {

constexpr int kOwnSkillCells = PetContainerOf(kPetKindOwn, kPetColumnSkillCells);
constexpr int kOwnBandCells = PetContainerOf(kPetKindOwn, kPetColumnBandCells);
constexpr int kSkillBookGrid = PetContainerOf(kPetKindOwn, kPetColumnSkillBooks);
constexpr int kViewedSkillCells = PetContainerOf(kPetKindViewed, kPetColumnSkillCells);
constexpr int kViewedBandCells = PetContainerOf(kPetKindViewed, kPetColumnBandCells);
// These three controls show text labels beside the cell art, and only they have a selection; the
// other registered controls draw art alone.
constexpr int kSection1201 = 1201;
constexpr int kSection1202 = 1202;
constexpr int kSection1203 = 1203;

// A skill ID divided by the divisor gives its kind: 31234567 / 10000000 is 3, a pet skill, while
// 29999999 gives 2.
constexpr int kPetSkillKind = 3;
constexpr int kSkillKindDivisor = 10000000;

constexpr int kLabelWidth = 100;
constexpr int kLabelHeight = 12;
constexpr int kLabelSize = 12;
constexpr ArgbColor kLabelColour = 0xFF000000;

bool IsSection(int control) {
  return control == kSection1201 || control == kSection1202 || control == kSection1203;
}

// Guards each index into skillGrid.cells, since cell numbers arrive from UI events. The valid
// range is 0 to kCellRoom - 1.
bool IsGridCell(int cell) { return cell >= 0 && cell < SkillGridBlock::kCellRoom; }

// Takes two steps, as the record yields its skill ID only for a skill key. The record must not be
// null.
int SkillIdOf(IItemRecord* record) { return record->GetSkillID(record->GetSkillKey()); }

}  // namespace

BEGIN_MESSAGE_MAP(CPetSkillTabUILogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
END_MESSAGE_MAP(CPetSkillTabUILogic)

MENAGERIE2_FACTORY(CreatePetSkillTabUILogic) {
  return CreateModuleObject<CPetSkillTabUILogic>(kernel, owner, name);
}

CPetSkillTabUILogic::CPetSkillTabUILogic() : CSingleton<CPetSkillTabUILogic>(this) {}

// Releases whatever OnStop has not. Both set each pointer to null after the release, so running
// one after the other never releases an image twice.
CPetSkillTabUILogic::~CPetSkillTabUILogic() {
  for (IImage** image :
       {&m_pSealedOverlay, &m_pType8Overlay, &m_pType10Overlay, &m_pType9Overlay, &m_pHighlight}) {
    if (*image != nullptr) (*image)->Release();
    *image = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Start and stop

int CPetSkillTabUILogic::OnStart(CKernelEvent*) {
  // Without a registry nothing is looked up, subscribed or registered; the service pointers are
  // checked again where they are used.
  if (KernelRegistry() == nullptr) return 0;

  m_pGameUI = FindService<IGameUI>(kServiceKeyGameUI);
  m_pItemLogic = FindService<IItemLogic>(kServiceKeyItemLogic);
  m_pDisplay = FindService<IDisplay>(kServiceKeyDisplay);
  m_pSelectedPet = FindService<ISelectedPet>(menagerie2::kKeySelectedPet);
  // The pet pack module serves twice: it supplies the IPetPackLogic service here and is the
  // publisher of selection changes below.
  IModule* petPack = FindService<IModule>(menagerie2::kKeyPetPackLogic);
  m_pPetPack = ServiceFromModule<IPetPackLogic>(petPack);
  m_pProtocolPublisher = FindService<IModule>(menagerie2::kKeyPetProtocolHandlerEventPublisher);
  m_pItemPublisher = FindService<IModule>(menagerie2::kKeyPetItemEventPublisher);

  // A publisher that was not found is skipped, and the others are still subscribed. The casts
  // choose which of this object's listener interfaces each publisher receives.
  if (IEventPublisher* items = PublisherOf(m_pItemPublisher))
    items->AddListener(static_cast<IItemEvent*>(this), 0);
  if (IEventPublisher* bag = PublisherOf(petPack))
    bag->AddListener(static_cast<IPetSelectChangedEvent*>(this), 0);
  if (IEventPublisher* protocol = PublisherOf(m_pProtocolPublisher))
    protocol->AddListener(static_cast<IPetListPetListOptionProtocolHandlerEvent*>(this), 0);

  const struct {
    IImage** image;
    const char* path;
  } images[] = {{&m_pSealedOverlay, TEXT(SkillTabSealedOverlay)},
                {&m_pType8Overlay, TEXT(SkillTabType8Overlay)},
                {&m_pType10Overlay, TEXT(SkillTabType10Overlay)},
                {&m_pType9Overlay, TEXT(SkillTabType9Overlay)},
                {&m_pHighlight, TEXT(SkillTabHighlight)}};
  for (const auto& entry : images) {
    // Loads only into an empty slot, so a second start without a stop in between does not
    // overwrite, and so leak, an image already held.
    if (*entry.image == nullptr) *entry.image = CreateIImageByPath(m_pDisplay, entry.path, 0, 0, 0);
  }

  if (m_pGameUI != nullptr) {
    // The callbacks are registered under this module's ID, which lets OnStop remove them all with
    // a single UnregisterModule call.
    for (const int control : {kOwnSkillCells, kOwnBandCells, kViewedSkillCells, kViewedBandCells,
                              kSection1203, kSection1202, kSection1201})
      m_pGameUI->RegisterUICallback(kUICallbackCellDraw, &CPetSkillTabUILogic::DrawCellCallback,
                                    GetID(), control, 0, 0, 0);
  }
  ResetSelections();
  return 0;
}

int CPetSkillTabUILogic::OnStop(CKernelEvent*) {
  for (IImage** image :
       {&m_pSealedOverlay, &m_pType8Overlay, &m_pType10Overlay, &m_pType9Overlay, &m_pHighlight}) {
    if (*image != nullptr) (*image)->Release();
    *image = nullptr;
  }
  if (m_pGameUI != nullptr) m_pGameUI->UnregisterModule(GetID());
  return 0;
}

// ---------------------------------------------------------------------------
// Selections

int CPetSkillTabUILogic::GetSelectedGrid(int which) {
  // Selections are returned one-based, so 0 means no selection: a stored -1 gives 0 and cell 4
  // gives 5. Numbers 2 and 3 map to sections 1203 and 1202, in that crossed order. An unknown
  // number also gives 0.
  switch (which) {
    case 1:
      return m_nSelection1201 + 1;
    case 2:
      return m_nSelection1203 + 1;
    case 3:
      return m_nSelection1202 + 1;
    case 4:
      return m_bChosenHasSkill + 1;
    default:
      return 0;
  }
}

// -1 marks an empty selection, because 0 is a valid cell index.
void CPetSkillTabUILogic::ResetSelections() {
  m_nSelection1201 = -1;
  m_nSelection1202 = -1;
  m_nSelection1203 = -1;
}

// Returns a pointer so that clicks can write, and drawing can read, the same field; null for a
// control without a selection.
std::int32_t* CPetSkillTabUILogic::SelectionOfSection(int control) {
  switch (control) {
    case kSection1201:
      return &m_nSelection1201;
    case kSection1202:
      return &m_nSelection1202;
    case kSection1203:
      return &m_nSelection1203;
    default:
      return nullptr;
  }
}

IPet* CPetSkillTabUILogic::SelectedPet() {
  return m_pSelectedPet != nullptr ? m_pSelectedPet->GetSelectedPet() : nullptr;
}

void CPetSkillTabUILogic::OnCellClick(const ItemCellEvent* e) {
  if (e == nullptr) return;
  IPet* pet = SelectedPet();
  if (pet == nullptr) return;
  if (e->control != kSection1202 && e->control != kSection1203) return;  // 1201 stores nothing
  const PetRecord* record = pet->GetPetRecord();
  if (record == nullptr || !IsGridCell(e->index)) return;
  const SkillGridCell& cell = record->data.skillGrid.cells[e->index];
  // A sealed cell cannot be chosen, and clicking one leaves the earlier choice standing. The
  // dereference relies on the control check above, which lets through only sections that have a
  // selection.
  if (cell.state != kSkillCellSealed) *SelectionOfSection(e->control) = e->index;
  if (e->control == kSection1202) m_bChosenHasSkill = cell.skillId != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Refreshing the cells

void CPetSkillTabUILogic::RefreshSkillGrids(int index, const SkillGridBlock& grid,
                                            int showChanges) {
  // The pack goes first, so that whatever reacts to the UI event finds the new cells.
  if (m_pPetPack != nullptr) m_pPetPack->UpdatePetSkillGrid(index, grid, showChanges, kPetKindOwn);
  if (m_pGameUI != nullptr) m_pGameUI->FireUIEvent(kUIEventPetActive, "");
}

void CPetSkillTabUILogic::OnPetSelectChanged(IPet* pet) {
  // A bag index of -1 is treated like no pet: there is no row to refresh, so the skill cells are
  // cleared instead.
  if (pet != nullptr && pet->GetBagIndex() != -1) {
    if (const PetRecord* record = pet->GetPetRecord())
      RefreshSkillGrids(pet->GetBagIndex(), record->data.skillGrid, kSkillChangesSilent);
    // The old selections index the grid of the pet selected before, so they are dropped even when
    // the new pet has no record.
    ResetSelections();
    return;
  }
  if (m_pPetPack != nullptr) m_pPetPack->ClearSkillCells();
}

// A result names its pet by bag index: an index that holds no pet has no
// cells to refresh and no skill change that could have used up the book.
bool CPetSkillTabUILogic::HoldsPet(int bagIndex) {
  return m_pPetPack != nullptr && m_pPetPack->GetPet(bagIndex, kPetKindOwn) != nullptr;
}

void CPetSkillTabUILogic::OnPetInfoChanged(int bagIndex, PetRecord record) {
  if (!HoldsPet(bagIndex)) return;
  RefreshSkillGrids(bagIndex, record.data.skillGrid, kSkillChangesSilent);
}

void CPetSkillTabUILogic::OnPetSkillsChanged(int bagIndex, SkillGridBlock grid) {
  if (!HoldsPet(bagIndex)) return;
  // Unlike the other two refreshes, this one passes the flag for shown changes, as here the skills
  // themselves have changed.
  RefreshSkillGrids(bagIndex, grid, kSkillChangesShown);
  IItemManager* manager = m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
  // The skill book lies in slot 0 of its container and is removed only after the bag index has
  // been confirmed to hold a pet.
  if (IItemContainer* books =
          manager != nullptr ? manager->GetContainer(kSkillBookGrid, 0) : nullptr)
    books->RemoveItem(0);
}

// ---------------------------------------------------------------------------
// Drawing

// The cells of 45, 46, 82 and 83 hold one row per pet: the drawn pet's row.
IItem* CPetSkillTabUILogic::FindCellItem(const CellDrawEvent& e, IPet* pet) {
  IItemManager* manager = m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
  if (manager == nullptr || pet == nullptr) return nullptr;
  return manager->GetItem(e.container, pet->GetBagIndex(), e.cell);
}

IImage* CPetSkillTabUILogic::OverlayOfType(int cellType) {
  switch (cellType) {
    case 8:
      return m_pType8Overlay;
    case 9:
      return m_pType9Overlay;
    case 10:
      return m_pType10Overlay;
    default:
      return nullptr;
  }
}

const char* CPetSkillTabUILogic::LabelOfType(int cellType) {
  switch (cellType) {
    case 8:
      return TEXT(SkillTabType8Label);
    case 9:
      return TEXT(SkillTabType9Label);
    case 10:
      return TEXT(SkillTabType10Label);
    default:
      return nullptr;
  }
}

// A null text draws nothing, so callers can pass the result of LabelOfType straight on for types
// other than 8, 9 and 10. The sum is formed in 64 bits before ScreenCoord converts it.
void CPetSkillTabUILogic::DrawLabel(const CellDrawEvent& e, std::int64_t y, const char* text) {
  if (m_pDisplay == nullptr || text == nullptr) return;
  m_pDisplay->DrawText(ScreenCoord(std::int64_t{e.x} + 40), ScreenCoord(y), kLabelWidth,
                       kLabelHeight, text, kLabelSize, 0, kLabelColour, 0);
}

void CPetSkillTabUILogic::OnDrawCell(const CellDrawEvent* e) {
  if (e == nullptr) return;
  IPet* pet = SelectedPet();
  IItemRenderer* renderer = m_pItemLogic != nullptr ? m_pItemLogic->GetItemRenderer() : nullptr;
  const bool ownCell = e->container == kOwnSkillCells || e->container == kOwnBandCells;
  if (pet != nullptr && ownCell && renderer != nullptr) {
    // The cell is drawn first so that the highlight lies on top of it. DrawOwnCell uses
    // m_pItemLogic and its renderer unchecked, relying on the renderer test above.
    DrawOwnCell(*e, pet);
    const std::int32_t* chosen = SelectionOfSection(e->control);
    if (chosen != nullptr && *chosen != -1 && *chosen == e->index && m_pHighlight != nullptr)
      m_pHighlight->Draw(ScreenCoord(std::int64_t{e->x} - 8), ScreenCoord(std::int64_t{e->y} - 7),
                         0);
  }
  // Asked on every draw: the pet bag makes the viewed pet's module on first use.
  IPetSystem* system = LibraryPetSystem();
  IPet* viewed = system != nullptr ? system->GetViewedPet() : nullptr;
  if (viewed != nullptr && (e->container == kViewedSkillCells || e->container == kViewedBandCells))
    DrawViewedCell(*e, viewed);
}

void CPetSkillTabUILogic::DrawOwnCell(const CellDrawEvent& e, IPet* pet) {
  IItemRenderer* renderer = m_pItemLogic->GetItemRenderer();
  const PetRecord* petRecord = pet->GetPetRecord();
  // Band cells have no grid state: an item gives an icon with its cooldown, and a missing item
  // leaves the cell empty.
  if (e.container == kOwnBandCells) {
    IItem* item = FindCellItem(e, pet);
    IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr;
    if (record == nullptr || petRecord == nullptr) return;
    record->DrawIcon(&e, 0, 1, 4, 0, 0, petRecord->petId);
    renderer->DrawCooldown(&e, SkillIdOf(record), petRecord->petId, 0);
    return;
  }
  if (petRecord == nullptr || !IsGridCell(e.cell)) return;
  const SkillGridCell& cell = petRecord->data.skillGrid.cells[e.cell];
  const bool section = IsSection(e.control);
  // Label rows are placed around the middle of the cell. With y 100 and height 40, midY is 120:
  // the two-line labels start at 107 and 121, and the single sealed label at 114, which centres
  // its 12 units of height.
  const std::int64_t midY = std::int64_t{e.y} + e.height / 2;
  switch (cell.state) {
    case kSkillCellLearned:
      DrawLearnedCell(e, pet, cell, section);
      break;
    case kSkillCellOpen:
      if (section) DrawLabel(e, midY - 13, TEXT(SkillTabOpenLabel));
      if (IImage* overlay = OverlayOfType(cell.cellType))
        overlay->Draw(ScreenCoord(std::int64_t{e.x} + 4), ScreenCoord(std::int64_t{e.y} + 3), 0);
      if (section) DrawLabel(e, midY + 1, LabelOfType(cell.cellType));
      break;
    // Any state other than learned or open is drawn as sealed, so an unexpected value never looks
    // usable.
    default:
      if (m_pSealedOverlay != nullptr)
        m_pSealedOverlay->Draw(ScreenCoord(std::int64_t{e.x} + 7),
                               ScreenCoord(std::int64_t{e.y} + 3), 0);
      if (section) DrawLabel(e, midY - 6, TEXT(SkillTabSealedLabel));
      break;
  }
}

void CPetSkillTabUILogic::DrawLearnedCell(const CellDrawEvent& e, IPet* pet,
                                          const SkillGridCell& cell, bool section) {
  IItem* item = FindCellItem(e, pet);
  if (item == nullptr) return;
  // The record is not checked here because DrawOwnCell, the caller, has already returned on a null
  // one.
  const std::uint64_t owner = pet->GetPetRecord()->petId;
  if (IItemRecord* record = item->GetRecord()) {
    record->DrawIcon(&e, 0, 1, 4, 0, 0, owner);
    const int skillId = SkillIdOf(record);
    // Cooldowns are drawn only for IDs of the pet skill kind; other learned skills show just the
    // icon.
    if (skillId / kSkillKindDivisor == kPetSkillKind)
      m_pItemLogic->GetItemRenderer()->DrawCooldown(&e, skillId, owner, 0);
  }
  if (!section) return;
  const std::int64_t midY = std::int64_t{e.y} + e.height / 2;
  // The name may fill its fixed field without a NUL, so it is copied into a std::string to get a
  // terminated text. That temporary lives until the DrawLabel call has returned.
  if (const auto* skill = static_cast<const SkillRecord*>(item->GetData()))
    DrawLabel(e, midY - 13, std::string(SkillRecordName(skill)).c_str());
  DrawLabel(e, midY + 1, LabelOfType(cell.cellType));
}

void CPetSkillTabUILogic::DrawViewedCell(const CellDrawEvent& e, IPet* viewed) {
  const PetRecord* viewedRecord = viewed->GetPetRecord();
  IItem* item = FindCellItem(e, viewed);
  // For a viewed pet the item decides before the grid state does: a cell with an item shows its
  // icon, without cooldown or labels. A band cell stops here even when empty, since the grid does
  // not describe it.
  if (e.container == kViewedBandCells || item != nullptr) {
    IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr;
    if (record != nullptr && viewedRecord != nullptr)
      record->DrawIcon(&e, 0, 1, 4, 0, 0, viewedRecord->petId);
    return;
  }
  if (viewedRecord == nullptr || !IsGridCell(e.cell)) return;
  const SkillGridCell& cell = viewedRecord->data.skillGrid.cells[e.cell];
  // Reached only when no item was found, so a learned cell has no icon to show and stays blank.
  if (cell.state == kSkillCellLearned) return;
  if (cell.state == kSkillCellOpen) {
    if (IImage* overlay = OverlayOfType(cell.cellType))
      overlay->Draw(ScreenCoord(std::int64_t{e.x} + 4), ScreenCoord(std::int64_t{e.y} + 3), 0);
    return;
  }
  if (m_pSealedOverlay != nullptr)
    m_pSealedOverlay->Draw(ScreenCoord(std::int64_t{e.x} + 7), ScreenCoord(std::int64_t{e.y} + 3),
                           0);
}

// The UI calls this without an object, so the module is reached through m_pSingleton. With no
// module nothing is drawn, and the result is 1 either way.
int CPetSkillTabUILogic::DrawCellCallback(const void* record, IUIControl*) {
  if (m_pSingleton != nullptr) m_pSingleton->OnDrawCell(CallbackRecord<CellDrawEvent>(record));
  return 1;
}
