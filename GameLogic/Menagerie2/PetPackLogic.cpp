#include "PetPackLogic.h"

#include <algorithm>
#include <cstring>

#include "Exports.h"
#include "GameUI.h"
#include "IActivedPet.h"
#include "IPet.h"
#include "IPetStateTabUILogic.h"
#include "IPetSystem.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetSystemGlobals.h"
#include "ResourceServices.h"
#include "SharedTables.h"
#include "SystemEvents.h"

namespace {

constexpr int kReminderPetRemoved = 21528;
constexpr int kReminderSkillLearned = 21516;
constexpr int kReminderSkillReplaced = 21517;

constexpr int kSummonedBarSkillRoom = 3;
// The basic attack skill id in a pet kind row of resource table 45.
constexpr std::size_t kKindRowBasicSkillOffset = 0x256;
// The skill name in a skill record.
constexpr std::size_t kSkillRecordNameOffset = 4;
constexpr std::size_t kSkillNameRoom = 32;

// Containers compare cells as unsigned numbers: a negative cell is out of range.
bool IsCellOf(IItemContainer& cells, int cell) {
  return static_cast<std::uint32_t>(cell) < cells.GetCapacity();
}

// A record that can be written into a cell: none of its bag index, presence
// byte and type id is negative.
bool IsWritableRecord(const PetRecord& record) {
  return record.bagIndex >= 0 && record.presence >= 0 && record.typeId >= 0;
}

std::int32_t ReadRowInt32(const void* row, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(row) + offset, sizeof value);
  return value;
}

// The first 32-bit field of a skill item's record: its skill id.
bool SkillIdOfItem(IItem* item, std::int32_t* skillId) {
  const void* data = item != nullptr ? item->GetData() : nullptr;
  if (data == nullptr) return false;
  *skillId = ReadRowInt32(data, 0);
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPetPackLogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
END_MESSAGE_MAP(CPetPackLogic)

MENAGERIE2_FACTORY(CreatePetPackLogic) {
  return CreateModuleObject<CPetPackLogic>(kernel, owner, name);
}

CPetPackLogic::~CPetPackLogic() = default;

// ---------------------------------------------------------------------------
// Start and stop

int CPetPackLogic::OnStart(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;
  m_pGameUI = FindService<IGameUI>(kServiceKeyGameUI);
  m_pRemindSystem = FindService<IRemindSystem>(kServiceKeyRemindSystem);
  m_pRecordLoader = FindService<IRecordLoader>(kServiceKeyRecordLoader);
  m_pItemLogic = FindService<IItemLogic>(kServiceKeyItemLogic);
  m_pActivedPet = FindService<IModule>(menagerie2::kKeyActivedPet);
  m_pStateTab = FindService<IModule>(menagerie2::kKeyPetStateTabUILogic);
  m_pProtocolPublisher = FindService<IModule>(menagerie2::kKeyPetProtocolHandlerEventPublisher);
  m_pPetSystem = FindService<IPetSystem>(menagerie2::kKeyPetSystemLogic);
  if (IEventPublisher* publisher = PublisherOf(m_pProtocolPublisher))
    publisher->AddListener(static_cast<IPetListPetListProtocolHandlerEvent*>(this), 0);
  return 0;
}

int CPetPackLogic::OnStop(CKernelEvent*) {
  for (const auto& entry : m_bag) ReleasePetModuleInstance(entry.second);
  m_bag.clear();
  if (m_pViewedPet != nullptr) {
    m_pViewedPet->SetActorID(-1);
    ReleasePetModuleInstance(m_pViewedPet);
    m_pViewedPet = nullptr;
  }
  // No cell may show a pet without its module into the next session.
  EmptyPetCells();
  return 0;
}

void CPetPackLogic::EmptyPetCells() {
  for (const int kind : {kPetKindOwn, kPetKindViewed}) {
    EmptyRow(PetContainerOf(kind, kPetColumnBag), 0);
    EmptyRow(PetContainerOf(kind, kPetColumnEquipment), 0);
    for (int index = 0; index < kPetBagSize; ++index) UpdateSkillCells(index, kind);
  }
  ClearSummonedPetCells();
}

// ---------------------------------------------------------------------------
// Pets of the bag

IPet* CPetPackLogic::GetPet(int index, int kind) {
  if (kind != kPetKindOwn) return m_pViewedPet;
  const auto found = m_bag.find(index);
  return found != m_bag.end() ? found->second : nullptr;
}

IPet* CPetPackLogic::GetViewedPet() {
  if (m_pViewedPet == nullptr) {
    m_pViewedPet = CreatePetModuleInstance<IPet>();
    if (m_pViewedPet != nullptr) m_pViewedPet->SetSource(kPetSourceViewed);
  }
  return m_pViewedPet;
}

IPet* CPetPackLogic::FirstPet() {
  for (int index = 0; index < kPetBagSize; ++index) {
    if (IPet* pet = GetPet(index, kPetKindOwn)) return pet;
  }
  return nullptr;
}

void CPetPackLogic::RemovePet(int index) {
  const auto found = m_bag.find(index);
  if (found == m_bag.end()) return;
  // Heard while the module is still in the bag: the pet system compares it
  // with the summoned pet.
  if (m_pPetSystem != nullptr) m_pPetSystem->OnPetLeavingBag(found->second);
  ReleasePetModuleInstance(found->second);
  m_bag.erase(found);
}

bool CPetPackLogic::ListsSummonedPetAgain(const PetRecord& record) {
  IPet* held = GetPet(record.bagIndex, kPetKindOwn);
  if (held == nullptr || held != MainPetOfSummoned()) return false;
  const PetRecord* heldRecord = held->GetPetRecord();
  return heldRecord != nullptr && heldRecord->petId == record.petId;
}

bool CPetPackLogic::HoldsPet(int index) {
  if (GetPet(index, kPetKindOwn) != nullptr) return true;
  IItemManager* items = ItemManager();
  return items != nullptr &&
         items->GetItem(PetContainerOf(kPetKindOwn, kPetColumnBag), 0, index) != nullptr;
}

IPet* CPetPackLogic::MakePetModule(int index) {
  IItemManager* items = ItemManager();
  if (items == nullptr || GetKernel() == nullptr) return nullptr;
  if (items->GetItem(PetContainerOf(kPetKindOwn, kPetColumnBag), 0, index) == nullptr)
    return nullptr;
  return CreatePetModuleInstance<IPet>();
}

int CPetPackLogic::SelectPet(IPet* pet) {
  m_selectListeners.Publish(&IPetSelectChangedEvent::OnSelectChanged, pet);
  return 1;
}

int CPetPackLogic::SelectPetByIndex(int index) { return SelectPet(GetPet(index, kPetKindOwn)); }

// ---------------------------------------------------------------------------
// The pet list

void CPetPackLogic::OnPetListed(PetRecord record) {
  const int index = record.bagIndex;
  // Refused: no cell, module or event. (A record that cannot be written would
  // otherwise leave the old pet item in place and give it this record's grid.)
  if (!IsPetBagIndex(index) || !IsWritableRecord(record)) return;

  // The summoned pet listed again stays summoned: its pet item keeps its
  // state and AI mode, and its new module takes over its actor. Read before
  // the cell is written, while it still holds the old record and status.
  IPet* previous = GetPet(index, kPetKindOwn);
  const bool keepsSummoned = ListsSummonedPetAgain(record);
  int petState = kPetState1;
  int aiMode = 0;
  if (IPetStatus* status = keepsSummoned ? previous->GetStateObject() : nullptr) {
    petState = status->GetPetState();
    aiMode = status->GetAIMode();
  }

  // An entry whose pet item was not put in place (the host made no item for
  // its type) leaves the index as it was: the cell still holds the old pet,
  // which must neither get a fresh module nor this record's grid.
  if (SetPetItemCell(&record, PetContainerOf(kPetKindOwn, kPetColumnBag), kItemKindPet, petState,
                     aiMode) == 0) {
    FireWindowEvent(kPetKindOwn);
    return;
  }
  if (IPet* pet = MakePetModule(index)) {
    // The new module takes over before the old one goes, so the index never
    // reads as empty.
    pet->Refresh(index);
    pet->SetAttr(kAttrLivePool104, -1);
    pet->SetAttr(kAttrLivePool105, -1);
    if (keepsSummoned) {
      // The old module's release would take the actor out of the world.
      if (IActor* actor = previous->GetActor()) {
        pet->AttachActor(actor);
        previous->SetActorID(-1);
      }
      ReleasePetModuleInstance(previous);
    } else {
      RemovePet(index);
    }
    m_bag[index] = pet;
    SelectPet(pet);
  }
  UpdatePetSkillGrid(index, record.data.skillGrid, kSkillChangesSilent, kPetKindOwn);
  FireWindowEvent(kPetKindOwn);
}

void CPetPackLogic::OnPetRemoved(PetRecord record) {
  const int index = record.bagIndex;
  if (!IsPetBagIndex(index)) return;  // refused: no cell, module or event
  // An entry for an index that holds no pet removes nothing: no reminder,
  // no selection, no event.
  if (!HoldsPet(index)) return;

  if (m_pRemindSystem != nullptr) m_pRemindSystem->Remind(kReminderPetRemoved, 0);
  RemovePet(index);
  // Every entry that does not list a pet empties its cell, whatever its
  // presence byte holds: a pet item must never stay without its module.
  if (IItemContainer* bag = ContainerRow(PetContainerOf(kPetKindOwn, kPetColumnBag), 0))
    bag->RemoveItem(index);
  SelectPet(FirstPet());
  UpdatePetSkillGrid(index, SkillGridBlock{}, kSkillChangesSilent, kPetKindOwn);
  FireWindowEvent(kPetKindOwn);
}

// ---------------------------------------------------------------------------
// Cells

IItemManager* CPetPackLogic::ItemManager() const {
  return m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
}

IItemContainer* CPetPackLogic::ContainerRow(int container, int row) const {
  IItemManager* items = ItemManager();
  return items != nullptr ? items->GetContainer(container, row) : nullptr;
}

IItem* CPetPackLogic::PutRecordItem(IItemContainer* container, int cell, int itemKind,
                                    const PetRecord& record, int count) {
  IItem* item = m_pItemLogic->CreateItem(itemKind, record.typeId);
  if (item == nullptr) return nullptr;
  container->PutItem(cell, item, count);
  WriteRecordInto(*item, record);
  return item;
}

int CPetPackLogic::SetItemCell(const PetRecord* record, int container, int itemKind) {
  IItemContainer* cells = ContainerRow(container, 0);
  if (cells == nullptr || record == nullptr) return 0;
  // The cell is checked against the container itself, not the bag's size:
  // the equipment shown for the selected pet lives in cells 0 to 5.
  if (!IsWritableRecord(*record) || !IsCellOf(*cells, record->bagIndex)) return 0;
  if (record->presence == 0) {
    cells->RemoveItem(record->bagIndex);
    return 1;
  }
  return PutRecordItem(cells, record->bagIndex, itemKind, *record, record->presence) != nullptr;
}

int CPetPackLogic::SetPetItemCell(const PetRecord* record, int container, int itemKind,
                                  int petState, int aiMode) {
  if (itemKind != kItemKindPet) return 0;
  IItemContainer* cells = ContainerRow(container, 0);
  if (cells == nullptr || record == nullptr) return 0;
  if (!IsWritableRecord(*record) || !IsPetBagIndex(record->bagIndex)) return 0;
  if (record->presence == 0) {
    cells->RemoveItem(record->bagIndex);
    return 1;
  }
  IItem* item = PutRecordItem(cells, record->bagIndex, itemKind, *record, record->presence);
  if (item == nullptr) return 0;
  if (IPetStatus* status = PetStatusOf(item)) {
    status->SetPetState(petState);
    status->SetAIMode(aiMode);
  }
  return 1;
}

int CPetPackLogic::SetPetCellOfKind(const PetRecord* record, int kind) {
  return SetItemCell(record, PetContainerOf(kind, kPetColumnBag), kItemKindPet);
}

int CPetPackLogic::SetEquipmentCell(int petIndex, const PetRecord* record, int kind) {
  IItemContainer* cells = ContainerRow(PetContainerOf(kind, kPetColumnEquipment), 0);
  if (cells == nullptr || record == nullptr) return 0;
  if (!IsWritableRecord(*record)) return 0;
  if (!IsPetBagIndex(petIndex) || !IsPetEquipmentSlot(record->bagIndex)) return 0;
  const int cell = CellIndex(petIndex, record->bagIndex);
  if (record->presence == 0) {
    cells->RemoveItem(cell);
    return 1;
  }
  return PutRecordItem(cells, cell, kItemKindEquipment, *record, record->presence) != nullptr;
}

int CPetPackLogic::SetCellRecord(PetRecord record, int container, int row) {
  IItemContainer* cells = ContainerRow(container, row);
  if (cells == nullptr) return 0;
  const int cell = record.bagIndex;
  if (!IsCellOf(*cells, cell)) return 0;
  if (record.presence == 0) {
    cells->RemoveItem(cell);
    return 1;
  }
  IItem* held = cells->GetItemAt(cell);
  if (held != nullptr && held->GetTypeId() == record.typeId) {
    WriteRecordInto(*held, record);
    return 1;
  }
  // An item of another type is replaced, not re-labelled: the cell's type is
  // what the skill cells show and cast (a band refill after a level change
  // brings a new skill). A skill that cannot be made leaves the cell empty.
  if (held != nullptr) cells->RemoveItem(cell);
  return PutRecordItem(cells, cell, m_pItemLogic->GetKindOfType(record.typeId), record,
                       record.presence) != nullptr;
}

int CPetPackLogic::CellIndex(int petIndex, int slot) {
  if (petIndex < 0 || slot < 0) return -1;
  return kPetEquipmentSlots * petIndex + kPetEquipmentSlots + slot;
}

void CPetPackLogic::EmptyRow(int container, int row) {
  IItemContainer* cells = ContainerRow(container, row);
  if (cells == nullptr) return;
  const std::uint32_t capacity = cells->GetCapacity();
  for (std::uint32_t cell = 0; cell < capacity; ++cell) {
    if (cells->GetItemAt(static_cast<int>(cell)) != nullptr)
      cells->RemoveItem(static_cast<int>(cell));
  }
}

void CPetPackLogic::UpdateSkillCells(int index, int kind) {
  if (!IsPetBagIndex(index)) return;
  EmptyRow(PetContainerOf(kind, kPetColumnBandCells), index);
  EmptyRow(PetContainerOf(kind, kPetColumnSkillCells), index);
}

void CPetPackLogic::ClearSkillCells() {
  for (int index = 0; index < kPetBagSize; ++index) UpdateSkillCells(index, kPetKindOwn);
}

void CPetPackLogic::ClearSummonedPetCells() { EmptyRow(kContainerSummonedPetBar, 0); }

void CPetPackLogic::FillSummonedPetCells() {
  IPet* pet = MainPetOfSummoned();
  if (pet == nullptr) return;
  IItem* barSkills[kSummonedBarSkillRoom] = {};
  pet->GetBarSkills(barSkills);
  int cell = 0;
  for (IItem* item : barSkills) {
    std::int32_t skillId = 0;
    if (!SkillIdOfItem(item, &skillId)) continue;
    SetCellRecord(SkillCellRecord(cell, skillId), kContainerSummonedPetBar, 0);
    ++cell;
  }
}

// ---------------------------------------------------------------------------
// Records and skill grids

int CPetPackLogic::UpdatePetRecord(const PetRecord* record, int kind) {
  if (m_pItemLogic == nullptr || record == nullptr) return 0;
  IItemContainer* cells = m_pItemLogic->GetContainer(PetContainerOf(kind, kPetColumnBag));
  if (cells == nullptr) return 0;
  const int index = record->bagIndex;
  if (!IsPetBagIndex(index)) return 0;
  IItem* item = cells->GetItemAt(index);
  IPet* pet = GetPet(index, kind);
  if (item == nullptr || pet == nullptr) return 0;
  item->SetExtraData(record, kItemExtraDataSize);
  cells->PutItem(index, item, record->presence);  // the same item: it stays, with the new count
  pet->Load(index);
  FireWindowEvent(kind);
  return 1;
}

int CPetPackLogic::UpdatePetSkillGrid(int index, SkillGridBlock grid, int showChanges, int kind) {
  IItemManager* items = ItemManager();
  if (items == nullptr || !IsPetBagIndex(index)) return 0;

  int stored = 0;
  IItem* petItem = items->GetItem(PetContainerOf(kind, kPetColumnBag), 0, index);
  if (const void* extra = petItem != nullptr ? petItem->GetExtraData() : nullptr) {
    PetRecord record;
    std::memcpy(&record, extra, sizeof record);
    record.data.skillGrid = grid;
    WriteRecordInto(*petItem, record);
    stored = 1;
  }

  if (showChanges != 0 && m_pRemindSystem != nullptr) ShowSkillChanges(index, grid, kind);

  // Every one of the six cells is written, whatever the grid's count says.
  UpdateSkillCells(index, kind);
  const int skillCells = PetContainerOf(kind, kPetColumnSkillCells);
  for (int cell = 0; cell < SkillGridBlock::kCellRoom; ++cell) {
    const auto skillId = static_cast<std::int32_t>(grid.cells[cell].skillId);
    SetCellRecord(SkillCellRecord(cell, skillId), skillCells, index);
  }

  IPet* pet = GetPet(index, kind);
  if (pet != nullptr) {
    if (const void* kindRow = pet->GetKindRow()) {
      const int bandCells = PetContainerOf(kind, kPetColumnBandCells);
      SetCellRecord(SkillCellRecord(0, pet->GetBandSkillID()), bandCells, index);
      SetCellRecord(SkillCellRecord(1, ReadRowInt32(kindRow, kKindRowBasicSkillOffset)), bandCells,
                    index);
    }
    if (MainPetOfSummoned() == pet) {
      ClearSummonedPetCells();
      FillSummonedPetCells();
    }
  }
  return stored;
}

bool CPetPackLogic::SkillName(int skillId, char (&name)[32]) const {
  std::memset(name, 0, sizeof name);
  if (m_pRecordLoader == nullptr) return false;
  IResTable* table = m_pRecordLoader->GetTable(TEXT(PetFileSkillRecords));
  const void* row = table != nullptr ? table->GetRow(skillId, 4) : nullptr;
  if (row == nullptr) return false;
  const char* text = static_cast<const char*>(row) + kSkillRecordNameOffset;
  const std::size_t length = strnlen(text, kSkillNameRoom);
  if (length >= kSkillNameRoom) return false;
  std::memcpy(name, text, length);
  return true;
}

void CPetPackLogic::ShowSkillChanges(int index, const SkillGridBlock& grid, int kind) {
  IItemContainer* cells = ContainerRow(PetContainerOf(kind, kPetColumnSkillCells), index);
  if (cells == nullptr) return;
  for (int cell = 0; cell < SkillGridBlock::kCellRoom; ++cell) {
    const auto newId = static_cast<std::int32_t>(grid.cells[cell].skillId);
    IItem* held = cells->GetItemAt(cell);
    const int oldId = held != nullptr ? held->GetTypeId() : 0;
    if (newId <= 0 || newId == oldId) continue;
    char newName[kSkillNameRoom];
    if (!SkillName(newId, newName) || newName[0] == '\0') continue;
    if (oldId <= 0) {
      m_pRemindSystem->RemindFormat(kPetReminderChannel, kReminderSkillLearned,
                                    TEXT(PetSkillLearnedFormat), newName);
      continue;
    }
    char oldName[kSkillNameRoom];
    if (!SkillName(oldId, oldName) || oldName[0] == '\0') continue;
    m_pRemindSystem->RemindFormat(kPetReminderChannel, kReminderSkillReplaced,
                                  TEXT(PetSkillReplacedFormat), newName, oldName);
  }
}

void CPetPackLogic::FireWindowEvent(int kind) {
  const int number = PetContainerOf(kind, kPetColumnUIEvent);
  if (number > 0 && m_pGameUI != nullptr) m_pGameUI->FireUIEvent(number, "");
}

// ---------------------------------------------------------------------------
// The host's snapshot and the viewed pet

int CPetPackLogic::LoadPetsFromItems(const PetSnapshotBlock* block) {
  int firstIndex = -1;
  int summoned = -1;
  const int count = block != nullptr ? block->count : 0;
  // The bag has five places; a larger count is read as five.
  for (int i = 0; i < count && i < PetSnapshotBlock::kEntryRoom; ++i) {
    const PetSnapshotEntry& entry = block->entries[i];
    const PetRecord record = MakePetRecord(entry.pet);
    if (record.typeId == 0) continue;
    const int index = record.bagIndex;
    if (!IsPetBagIndex(index)) continue;  // refused: no cell, module or state

    const int bag = PetContainerOf(kPetKindOwn, kPetColumnBag);
    SetPetItemCell(&record, bag, kItemKindPet, entry.petState, entry.aiMode);
    const int equipCount =
        std::clamp(std::int32_t{entry.equipCount}, 0, PetSnapshotEntry::kEquipRoom);
    for (int e = 0; e < equipCount; ++e) {
      const PetRecord equipment = MakePetRecord(entry.equip[e].item);
      SetEquipmentCell(index, &equipment, kPetKindOwn);
    }

    IItemManager* items = ItemManager();
    if (items != nullptr && GetKernel() != nullptr && items->GetItem(bag, 0, index) != nullptr) {
      IPet* pet = GetPet(index, kPetKindOwn);
      if (pet != nullptr) {
        pet->Load(index);
      } else if ((pet = CreatePetModuleInstance<IPet>()) != nullptr) {
        m_bag[index] = pet;
        pet->Refresh(index);
      }
      if (pet != nullptr) {
        pet->SetAttr(kAttrLivePool104, entry.live104);
        pet->SetAttr(kAttrLivePool105, entry.live105);
      }
    }

    UpdatePetSkillGrid(index, record.data.skillGrid, kSkillChangesSilent, kPetKindOwn);
    if (i == 0) firstIndex = index;
    if (entry.petState == kPetStateSummoned) summoned = index;
    PassPetState(index, entry.petState);
  }
  // No summoned pet among the entries and none in the world: the first pet
  // becomes the selected one.
  if (summoned == -1 && MainPetOfSummoned() == nullptr) SelectPetByIndex(firstIndex);
  return 0;
}

int CPetPackLogic::ShowViewedPet(PetRecord* record) {
  if (record == nullptr) return 0;
  IPet* viewed = GetViewedPet();
  if (viewed == nullptr) return 0;
  IItemContainer* cells = ContainerRow(PetContainerOf(kPetKindViewed, kPetColumnBag), 0);
  if (cells == nullptr || !IsWritableRecord(*record)) return 0;

  record->bagIndex = 0;  // the viewed pet always sits in cell 0
  if (record->presence == 0) {
    cells->RemoveItem(0);
  } else {
    PutRecordItem(cells, 0, kItemKindPet, *record, record->presence);
    viewed->Refresh(0);
  }
  UpdatePetSkillGrid(0, record->data.skillGrid, kSkillChangesSilent, kPetKindViewed);
  FireWindowEvent(kPetKindViewed);
  return 1;
}

// ---------------------------------------------------------------------------
// Listeners of the selection

void CPetPackLogic::AddListener(IEvent* listener, EventParam parameter) {
  if (dynamic_cast<IPetSelectChangedEvent*>(listener) != nullptr)
    m_selectListeners.AddListener(listener, parameter);
}

void CPetPackLogic::RemoveListener(IEvent* listener) {
  if (dynamic_cast<IPetSelectChangedEvent*>(listener) != nullptr)
    m_selectListeners.RemoveListener(listener);
}

// ---------------------------------------------------------------------------
// Partner modules

IPet* CPetPackLogic::MainPetOfSummoned() const {
  IActivedPet* actived = ServiceFromModule<IActivedPet>(m_pActivedPet);
  return actived != nullptr ? actived->GetMainPet() : nullptr;
}

void CPetPackLogic::PassPetState(int index, int state) {
  if (IPetStateTabUILogic* stateTab = ServiceFromModule<IPetStateTabUILogic>(m_pStateTab))
    stateTab->SetPetState(index, static_cast<std::uint8_t>(state));
}
