#include "PetWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace pettest {

namespace {

// Record tables of the attribute engine, by the names the library asks for.
constexpr char kLevelGrowthTableName[] = "ResBin\\vex\\kx3_pet_prof.bin";
constexpr char kTemplateTableName[] = "ResBin\\vex\\kx3_pet.bin";
constexpr char kClassTableName[] = "ResBin\\vex\\kx3_pet_class.bin";
// The pet windows' view class.
constexpr char kViewClassKey[] = "ActorSystem.AvatarView";

// Looked up by string at run time, so a mismatch with the library's export shows up as the "level
// growth not loaded" failure, not as a link error.
constexpr char kLoadGrowthExport[] = "PetTestLoadGrowthTable";
using LoadGrowthFn = int (*)(IRecordLoader*);

// Rows are indexed from 0 but levels from 1: level 10 sits in rows[9] with experienceToNext 1010.
// The whole struct is copied out as raw bytes, so its layout is the row format.
Bytes LevelGrowthRecordBytes() {
  LevelGrowthRecord record{};
  record.key = 0;
  for (int level = 1; level <= LevelGrowthRecord::kLevelCount; ++level) {
    LevelGrowthRow& row = record.rows[level - 1];
    row.level = static_cast<std::int16_t>(level);
    row.experienceToNext = ExperienceToNext(level);
    for (int k = 0; k < 4; ++k) row.growthPrimary[k] = kGrowthPrimary[k];
    row.growth5 = kGrowth5;
    row.growth6 = kGrowth6;
    row.growth14 = kGrowth14;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return Bytes(bytes, bytes + sizeof record);
}

// The row is 0x25A bytes, which the last field fills exactly (0x256 plus 4). Put would silently
// lengthen the row for an offset past its end.
Bytes FixtureKindRow() {
  Bytes row(0x25A, 0);
  Put<std::int32_t>(row, 0x000, kPetTypeId);
  PutText(row, 0x004, "Kitten");
  Put<std::int32_t>(row, 0x012, kTemplateNumber);
  Put<std::int16_t>(row, 0x234, kPetClassId);
  Put<std::int16_t>(row, 0x238, kBehaviourKey);
  Put<std::int32_t>(row, 0x24A, kBandSkillLow);
  Put<std::int32_t>(row, 0x24E, kBandSkillMid);
  Put<std::int32_t>(row, 0x252, kBandSkillHigh);
  Put<std::int32_t>(row, 0x256, kBasicSkill);
  return row;
}

}  // namespace

PetWorld::PetWorld() {
  std::string error;
  if (!m_host.LoadLibrary(PET_TEST_LIBRARY, &error)) ADD_FAILURE() << error;
  m_host.Registry().RegisterFactory(
      kViewClassKey,
      [](IKernel* kernel, IModuleRegistry* owner, const char* name) -> IModule* {
        // Not leaked: the view deletes itself in Destroy, so it must come from new.
        auto* view = new FakeView;
        view->Init(kernel, owner);
        view->SetName(name);
        return view;
      },
      m_host.Group());

  // The engine's record tables and the pet resource tables.
  records.Table(kLevelGrowthTableName).AddRow(LevelGrowthRecordBytes());
  Bytes templateRow(0x30, 0);
  Put<std::int32_t>(templateRow, 0, kPetTypeId);
  // Links the template row to the class row below, whose first field holds the same key, 77.
  // Change both together.
  Put<std::int16_t>(templateRow, 0x2C, kTemplateClassKey);
  records.Table(kTemplateTableName).AddRow(templateRow);
  Bytes engineClassRow(4, 0);
  Put<std::int16_t>(engineClassRow, 0, kTemplateClassKey);
  records.Table(kClassTableName).AddRow(engineClassRow);

  m_kindRow = FixtureKindRow();
  InstallKindRow();
  Bytes classRow(8, 0);
  Put<std::int16_t>(classRow, 0, kPetClassId);
  Put<std::int32_t>(classRow, 2, 50);
  resources.Table(kResTablePetClass).AddRow(classRow);
  resources.Table(kResTablePetLevelGrowth).AddRow(LevelGrowthRecordBytes());

  BehaviorStateRecord behaviour{};
  behaviour.portraitValue = 0x0123;
  SetFieldText(behaviour.textA, "Curious");
  SetFieldText(behaviour.textB, "Naps in the sun");
  // The map index must equal the key at 0x238 of the kind row, or the lookup returns null.
  behaviourStates.records[kBehaviourKey] = behaviour;

  RegisterAllServices();
  // A failed library load was already reported above and execution goes on, so the pointer needs
  // this check.
  if (m_host.Library() != nullptr) {
    auto load = reinterpret_cast<LoadGrowthFn>(m_host.Library()->Symbol(kLoadGrowthExport));
    if (load == nullptr || load(&records) != 0) ADD_FAILURE() << "level growth not loaded";
  }
  m_host.Start();
}

// This body runs before any member is destroyed, so modules released here can still reach the
// services, items and actors.
PetWorld::~PetWorld() { m_host.ReleaseAll(); }

// The table is replaced, not appended to, because GetRow returns the first match and an old row
// with the same key would win. AddRow stores a copy, so edits through KindRow() count only after
// another call. Table and row pointers taken earlier dangle afterwards.
void PetWorld::InstallKindRow() {
  resources.Drop(kResTablePetKind);
  resources.Table(kResTablePetKind).AddRow(m_kindRow);
}

// A title row as long as its table's row format (key or range, 32-byte text).
Bytes TitleRow(std::size_t textOffset) { return Bytes(textOffset + 32, 0); }

void PetWorld::AddTitleRows() {
  struct Keyed {
    std::int32_t key;
    const char* text;
  };
  for (const Keyed& row : {Keyed{1, "Adept"}, Keyed{2, "Master"}, Keyed{3, "Sage"}}) {
    Bytes bytes = TitleRow(4);
    Put<std::int32_t>(bytes, 0, row.key);
    PutText(bytes, 4, row.text);
    resources.Table(kResTablePetSkillTitle).AddRow(bytes);
  }
  struct Range {
    std::int32_t minimum;
    std::int32_t maximum;
    const char* text;
  };
  // Neighbouring ranges share a bound. The fixture aptitudes 1000 + 1000 + 2000 + 3000 give 7000,
  // which is "Gifted" when the maximum is exclusive.
  for (const Range& row :
       {Range{0, 7000, "Plain"}, Range{7000, 9000, "Gifted"}, Range{9000, 1000000, "Prodigy"}}) {
    Bytes bytes = TitleRow(8);
    Put<std::int32_t>(bytes, 0, row.minimum);
    Put<std::int32_t>(bytes, 4, row.maximum);
    PutText(bytes, 8, row.text);
    resources.Table(kResTablePetGiftTitle).AddRow(bytes);
  }
  for (const Keyed& row : {Keyed{0, ""}, Keyed{4, "+4"}, Keyed{5, "+5"}}) {
    Bytes bytes = TitleRow(4);
    Put<std::int32_t>(bytes, 0, row.key);
    PutText(bytes, 4, row.text);
    resources.Table(kResTablePetStrengthenTitle).AddRow(bytes);
  }
}

void PetWorld::Register(const char* key, IModule* service) {
  m_host.Registry().RegisterService(key, service);
}

// The implicit conversion to IModule* adjusts the address where IModule is a second base; a cast
// through void* would lose that.
void PetWorld::RegisterAllServices() {
  Register(kServiceKeyActorMgr, &actors);
  Register(kServiceKeyItemLogic, &items);
  Register(kServiceKeyRecordLoader, &records);
  Register(kServiceKeyEntityMgr, &entities);
  Register(kServiceKeyEffectMgr, &effects);
  Register(kServiceKeyBehaviorStateMgr, &behaviourStates);
  Register(kServiceKeyResourceMgr, &resources);
  Register(kServiceKeyResTemplateMgr, &templates);
  Register("Menagerie2.PetSystemLogic", &petSystem);
}

IPet* PetWorld::CreatePet() {
  IModuleRegistry* child = m_host.Group().CreateGroup(host::kPetChildClass);
  if (child == nullptr) return nullptr;
  IModule* module = child->FindModule(host::kPetModuleKey);
  child->Attach(&m_host.Group());
  return ServiceFromModule<IPet>(module);
}

// The pet's owner is its child registry, and that child's name and ID tell the group what to
// release. False for a null pet, a missing owner module or a nonzero result.
bool PetWorld::ReleasePet(IPet* pet) {
  IModule* child = pet != nullptr ? ModulePartOf(pet->GetOwner()) : nullptr;
  return child != nullptr && m_host.Group().ReleaseModule(child->GetName(), child->GetID()) == 0;
}

// The item copies the record, so later changes must go through RecordIn. An item already in that
// cell is destroyed.
FakeItem& PetWorld::PutPet(const PetRecord& record, int container) {
  auto item = std::make_unique<FakeItem>(kItemKindPet, Unpacked(record.typeId));
  item->SetExtraData(&record, sizeof record);
  return items.manager.Container(container, 0).Put(record.bagIndex, std::move(item));
}

// Points into the item's own bytes, so writes take effect at once; the pointer lasts until the
// item or its extra data is replaced. Null if the container, item or record is absent.
PetRecord* PetWorld::RecordIn(int container, int cell) {
  IItem* item = items.manager.GetItem(container, 0, cell);
  return item != nullptr ? static_cast<PetRecord*>(item->GetExtraData()) : nullptr;
}

FakeItem& PetWorld::PutSkill(int container, int bagIndex, int cell, int skillId,
                             std::int16_t barMark, std::uint8_t castMode) {
  Bytes row(0x180, 0);
  Put<std::int32_t>(row, 0, skillId);
  Put<std::int16_t>(row, 0x138, barMark);
  Put<std::uint8_t>(row, 0x15C, castMode);
  // The item keeps only a raw pointer to its row, so the row must outlive it. Growing a deque at
  // the end leaves existing elements in place.
  m_skillRows.push_back(std::move(row));
  auto item = std::make_unique<FakeItem>(1, skillId);
  item->data = m_skillRows.back().data();
  return items.manager.Container(container, bagIndex).Put(cell, std::move(item));
}

FakeItem& PetWorld::PutEquipmentAtCell(int cell, const std::vector<Bonus>& bonuses) {
  EquipBonusRecord record{};
  // Holds the container cell, not the slot within one pet, and must fit in 8 bits.
  record.slot = static_cast<std::int8_t>(cell);
  record.typeId = 7100;
  record.presence = kPetPresent;
  // Bonuses beyond the room of the first run are dropped silently.
  for (std::size_t i = 0; i < bonuses.size() && i < EquipBonusData::kFirstRunRoom; ++i) {
    record.bonus.firstRun[i].attrId = bonuses[i].attrId;
    record.bonus.firstRun[i].component = bonuses[i].component;
    record.bonus.firstRun[i].value = bonuses[i].value;
  }
  auto item = std::make_unique<FakeItem>(kItemKindEquipment, Unpacked(record.typeId));
  item->SetExtraData(&record, sizeof record);
  return items.manager.Container(11, 0).Put(cell, std::move(item));
}

// Each pet has six cells, starting at cell 6: bag index 0, slot 2 gives cell 8, and bag index 1,
// slot 0 gives 12. A slot above 5 would land in the next pet's cells.
FakeItem& PetWorld::PutEquipment(int bagIndex, int slot, const std::vector<Bonus>& bonuses,
                                 std::int8_t presence) {
  FakeItem& item = PutEquipmentAtCell(slot + 6 * (bagIndex + 1), bonuses);
  // Patches the item's copy, since PutEquipmentAtCell has already stored kPetPresent there.
  static_cast<EquipBonusRecord*>(item.GetExtraData())->presence = presence;
  return item;
}

// Actor and avatar live as long as the world. A repeated actor ID replaces the earlier actor in
// lookups, and ID 0 is never found. Pass distinct avatar IDs when a test must tell effect owners
// apart, as the default is shared.
FakeActor& PetWorld::AddActor(int actorId, int avatarModuleId) {
  m_avatars.push_back(std::make_unique<FakeAvatar>());
  m_avatars.back()->SetID(avatarModuleId);
  m_actors.push_back(std::make_unique<FakeActor>(actorId));
  FakeActor& actor = *m_actors.back();
  actor.avatar = m_avatars.back().get();
  actors.Add(actor);
  return actor;
}

}  // namespace pettest
