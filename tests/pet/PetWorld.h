// Stand-in host services for the pet object's tests, and a world that puts
// them into the host stand-in: item containers with pet, skill and equipment
// items, actors with avatars, effects, resource and record tables, a
// pet-system module and the pet windows' view class.
//
// Every service is a host object whose IModule is its second base, as the
// host's own services are; the pet module reaches them through the root
// registry under their keys. The pet module itself comes from a module
// library loaded by the host stand-in, made through the "Menagerie2" group's
// per-pet child class.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ActorServices.h"
#include "EffectServices.h"
#include "IPet.h"
#include "IPetSystem.h"
#include "ItemServices.h"
#include "LibraryModules.h"
#include "ModuleHost.h"
#include "PetAttrEngine.h"
#include "PetRecords.h"
#include "RecordBytes.h"
#include "ResourceServices.h"
#include "SharedTables.h"

namespace pettest {

// ---- Byte rows -----------------------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

template <class T>
void Put(Bytes& row, std::size_t offset, T value) {
  if (row.size() < offset + sizeof(T)) row.resize(offset + sizeof(T));
  StoreField(row.data(), offset, value);
}

// A title row as long as its table's row format: the key or range, then a
// 32-byte text.
Bytes TitleRow(std::size_t textOffset);

inline void PutText(Bytes& row, std::size_t offset, const std::string& text) {
  if (row.size() < offset + text.size() + 1) row.resize(offset + text.size() + 1);
  std::memcpy(row.data() + offset, text.c_str(), text.size() + 1);
}

// A packed field by value (assertions take references, which a packed field
// must not bind).
template <class T>
T Unpacked(T field) {
  return field;
}

// ---- Tables ----------------------------------------------------------------------

class FakeResTable final : public IResTable {
 public:
  void AddRow(Bytes row) { m_rows.push_back(std::move(row)); }

  const void* GetRow(int key, int keyWidth) override {
    for (const Bytes& row : m_rows)
      if (static_cast<int>(row.size()) >= keyWidth && KeyOf(row, keyWidth) == key)
        return row.data();
    return nullptr;
  }
  const void* GetRowAt(int index) override {
    return index >= 0 && index < GetRowCount() ? m_rows[index].data() : nullptr;
  }
  int GetRowCount() override { return static_cast<int>(m_rows.size()); }

 private:
  static long KeyOf(const Bytes& row, int width) {
    switch (width) {
      case 1:
        return LoadField<std::int8_t>(row.data(), 0);
      case 2:
        return LoadField<std::int16_t>(row.data(), 0);
      case 4:
        return LoadField<std::int32_t>(row.data(), 0);
      default:
        return 0x7FFFFFFFFFL;  // no key matches a bad width
    }
  }
  std::deque<Bytes> m_rows;  // rows stay where they are while others are added
};

class FakeResourceMgr final : public IResourceMgr, public host::CHostModule {
 public:
  FakeResTable& Table(int number) { return m_tables[number]; }
  void Drop(int number) { m_tables.erase(number); }
  IResTable* GetTable(int number) override {
    const auto found = m_tables.find(number);
    return found != m_tables.end() ? &found->second : nullptr;
  }

 private:
  std::map<int, FakeResTable> m_tables;
};

class FakeRecordLoader final : public IRecordLoader, public host::CHostModule {
 public:
  FakeResTable& Table(const std::string& name) { return m_tables[name]; }
  IResTable* GetTable(const char* name) override {
    const auto found = m_tables.find(name != nullptr ? name : "");
    return found != m_tables.end() ? &found->second : nullptr;
  }

 private:
  std::map<std::string, FakeResTable> m_tables;
};

// ---- Items -----------------------------------------------------------------------

class FakePetStatus final : public IPetStatus {
 public:
  int GetPetState() override { return state; }
  void SetPetState(int s) override { state = s; }
  int GetAIMode() override { return aiMode; }
  void SetAIMode(int mode) override { aiMode = mode; }
  void SetBehaviourState(int) override {}
  int state = 1;
  int aiMode = 0;
};

class FakeItemRecord final : public IItemRecord {
 public:
  explicit FakeItemRecord(IPetStatus* status) : m_status(status) {}
  void DrawIcon(const CellDrawEvent*, int, int, int, int, int, std::uint64_t) override {}
  IPetStatus* GetPetStatus() override { return m_status; }
  SkillKey GetSkillKey() override { return 0; }
  int GetSkillID(SkillKey) override { return 0; }
  int GetRequirement(int) override { return 0; }
  void SetSource(int, int) override {}
  int GetSourceContainer() override { return -1; }
  int GetSourceCell() override { return -1; }
  IItemRecord* GetLinkedRecord() override { return nullptr; }
  IItem* GetItem() override { return nullptr; }
  int GetEquipSlot() override { return -1; }
  bool Query(int, int) override { return true; }

 private:
  IPetStatus* m_status;
};

class FakeItem final : public IItem {
 public:
  FakeItem(int kind, int typeId) : m_kind(kind), m_typeId(typeId) {}
  int GetTypeId() override { return m_typeId; }
  int GetKind() override { return m_kind; }
  const void* GetData() override { return data; }
  void* GetExtraData() override { return extra.empty() ? nullptr : extra.data(); }
  int SetExtraData(const void* record, int size) override {
    if (record == nullptr || size != kItemExtraDataSize) return -1;
    extra.assign(static_cast<const std::uint8_t*>(record),
                 static_cast<const std::uint8_t*>(record) + size);
    return 0;
  }
  void SetGUID(std::uint32_t, std::uint32_t) override {}
  void SetFlag(int, int) override {}
  IItemRecord* GetRecord() override { return m_kind == kItemKindPet ? &m_record : nullptr; }
  void Release() override { delete this; }

  const void* data = nullptr;  // type data: a skill row for a skill item
  Bytes extra;                 // the 179-byte record, or empty
  FakePetStatus status;

 private:
  int m_kind;
  int m_typeId;
  FakeItemRecord m_record{&status};
};

class FakeContainer final : public IItemContainer {
 public:
  std::uint32_t GetCapacity() override { return 64; }
  IItem* GetItemAt(int cell) override {
    const auto found = m_cells.find(cell);
    return found != m_cells.end() ? found->second.get() : nullptr;
  }
  int HasItemAt(int cell) override { return GetItemAt(cell) != nullptr; }
  int FindFreeCell() override { return -1; }
  int QueryFreeSpace() override { return 0; }
  int PutItem(int cell, IItem* item, int) override {
    m_cells[cell].reset(static_cast<FakeItem*>(item));
    return 0;
  }
  int RemoveItem(int cell) override { return m_cells.erase(cell) != 0 ? 0 : -1; }
  FakeItem& Put(int cell, std::unique_ptr<FakeItem> item) {
    FakeItem& placed = *item;
    m_cells[cell] = std::move(item);
    return placed;
  }

 private:
  std::map<int, std::unique_ptr<FakeItem>> m_cells;
};

class FakeItemManager final : public IItemManager {
 public:
  FakeContainer& Container(int container, int row) { return m_containers[{container, row}]; }
  void Drop(int container, int row) { m_containers.erase({container, row}); }
  IItem* GetItem(int container, int row, int cell) override {
    IItemContainer* found = GetContainer(container, row);
    return found != nullptr ? found->GetItemAt(cell) : nullptr;
  }
  IItemContainer* GetContainer(int container, int row) override {
    const auto found = m_containers.find({container, row});
    return found != m_containers.end() ? &found->second : nullptr;
  }

 private:
  std::map<std::pair<int, int>, FakeContainer> m_containers;
};

class FakeItemLogic final : public IItemLogic, public host::CHostModule {
 public:
  FakeItemManager manager;
  IItemManager* GetItemManager() override { return &manager; }
  IItemRenderer* GetItemRenderer() override { return nullptr; }
  IItem* GetItem(int container, int cell) override { return manager.GetItem(container, 0, cell); }
  IItemContainer* GetContainer(int container) override {
    return manager.GetContainer(container, 0);
  }
  IItem* CreateItem(int kind, int typeId) override { return new FakeItem(kind, typeId); }
  int GetKindOfType(int) override { return 1; }
  int UnpackPetData(PetItemData* out, const PetRecord* record) override {
    if (out == nullptr || record == nullptr) return -1;
    *out = UnpackPetRecord(*record);
    return 0;
  }
  void ConvertPosition(int*, int*, int*) override {}
  int FindBagItem(int, int, int, int, int) override { return -1; }
  bool IsPlayerContainer(int) override { return true; }
  IImage* GetItemImage(int, int, int) override { return nullptr; }
  std::uint32_t GetMoney1() override { return 0; }
  std::uint32_t GetMoney2() override { return 0; }
};

// ---- Actors, avatars, effects ----------------------------------------------------

// An avatar: an actor's or a pet view's. Its module ID is the owner ID of the
// effects attached to it.
class FakeAvatar : public IAvatar, public host::CHostModule {
 public:
  void SetPosition(int x, int y) override { m_position = {x, y}; }
  const HostPoint* GetPosition() override { return &m_position; }
  void Refresh(int) override {}
  void SetTemplate(ActorTemplate* actorTemplate, int) override {
    templates.push_back(actorTemplate);
  }
  ActorTemplate* GetTemplate(int) override { return ownTemplate; }
  void SetPortraitID(int portraitId) override { portraitIds.push_back(portraitId); }
  void EnableAutoUpdate(int) override {}
  void SetDirection(float) override {}
  float GetDirection() override { return 0; }
  void RenderFrame(int, int, int, int) override {}
  IAvatarAnimation* GetAnimation(int, int) override { return nullptr; }
  IAvatarSprite* GetSprite() override { return nullptr; }

  std::vector<ActorTemplate*> templates;  // every template set, in order
  std::vector<int> portraitIds;
  ActorTemplate* ownTemplate = nullptr;

 private:
  HostPoint m_position{};
};

// A pet window's view, made through the registry under the view class key.
class FakeView final : public FakeAvatar {
 public:
  FakeView() { ++s_live; }
  ~FakeView() { --s_live; }
  void Destroy() override { delete this; }
  static int Live() { return s_live; }

 private:
  static inline int s_live = 0;
};

class FakeStateMachine final : public IActorStateMachine {
 public:
  bool CanEnterState(int, int, int, int, int) override { return true; }
  int EnterState(int state, int, int, int, int) override {
    calls.push_back("enter " + std::to_string(state));
    return 0;
  }
  int ForceState(int, int, int, int, int) override { return 0; }
  int LeaveState(int) override { return 0; }
  bool IsInState(int) override { return false; }
  IActorState* GetState(int) override { return nullptr; }
  void ResetCommands() override { calls.push_back("reset commands"); }
  void Configure(int a, int b, int c) override {
    calls.push_back("configure " + std::to_string(a) + " " + std::to_string(b) + " " +
                    std::to_string(c));
  }
  std::vector<std::string> calls;
};

class FakeMotion final : public IActorMotion {
 public:
  void Reset() override { ++resets; }
  int resets = 0;
};

class FakePlacement final : public IActorPlacement {
 public:
  void Attach(PlacementContext context) override { attached.push_back(context); }
  std::vector<PlacementContext> attached;
};

// An actor. Its actor ID is also its module ID (IActor and IModule share the
// names GetID and SetID).
class FakeActor final : public IActor, public host::CHostModule {
 public:
  explicit FakeActor(int id) : m_id(id) {}
  void SetID(int id) override { m_id = id; }
  int GetID() override { return m_id; }
  void SetGUID(std::uint32_t, std::uint32_t) override {}
  void SetName(const char*) override {}
  const char* GetDisplayName() override { return ""; }
  void SetActorType(int) override {}
  int GetActorType() override { return kActorTypePet; }
  int GetTargetClass() override { return 0; }
  void SetTemplateID(int) override {}
  void SetVisible(bool) override {}
  bool IsAlive() override { return true; }
  void Invalidate(int) override {}
  void Reset() override {}
  int Query() override { return 0; }
  void CancelAction(int, int) override {}
  void FaceActor(IActor* other) override { faced = other; }
  void SetPosition(int x, int y) override { position = {x, y}; }
  HostPoint GetPosition() override { return position; }
  IActorMotion* GetMotion() override { return &motion; }
  IActorPlacement* GetPlacement() override { return withPlacement ? &placement : nullptr; }
  int GetAttribute(int attributeId, int) override {
    const auto found = attributes.find(attributeId);
    return found != attributes.end() ? found->second : 0;
  }
  const void* GetPlayerData() override { return nullptr; }
  int GetHeroValue() override { return 0; }
  IAvatar* GetAvatar() override { return avatar; }
  IActorStateMachine* GetStateMachine() override { return &states; }

  std::map<int, int> attributes;
  FakeAvatar* avatar = nullptr;
  IActor* faced = nullptr;
  HostPoint position{};
  FakeMotion motion;
  FakePlacement placement;
  bool withPlacement = true;
  FakeStateMachine states;

 private:
  int m_id;
};

struct ActorAttributeSet {
  IActor* actor;
  int id;
  int value;
};

class FakeActorMgr final : public IActorMgr, public host::CHostModule {
 public:
  void Add(FakeActor& actor) { m_actors[actor.GetID()] = &actor; }
  IActor* GetHero() override { return hero; }
  IActor* FindActor(int id) override {
    const auto found = m_actors.find(id);
    return id != 0 && found != m_actors.end() ? found->second : nullptr;
  }
  int AddActor(IActor*) override { return 0; }
  int RemoveActor(int, int) override { return 0; }
  int ChangeActorID(IActor*, int) override { return 0; }
  int SelectTarget(IActor*, int, int) override { return 0; }
  void SetSelectedTargetID(int) override {}
  int GetSelectedTargetID() override { return 0; }
  int GetRelation(IActor*) override { return 0; }
  IActor* ProbeActor(float, int, int) override { return nullptr; }
  PlacementContext GetPlacementContext() override { return 4242; }
  void SetActorAttribute(IActor* actor, int attributeId, int value) override {
    sets.push_back({actor, attributeId, value});
  }

  IActor* hero = nullptr;
  std::vector<ActorAttributeSet> sets;

 private:
  std::map<int, FakeActor*> m_actors;
};

class FakeEffect final : public IEffect {
 public:
  bool IsFinished() override { return false; }
};

class FakeEffectMgr final : public IEffectMgr, public host::CHostModule {
 public:
  IEffect* CreateEffect(const char*, int, int, float, int, int) override { return nullptr; }
  IEffect* CreateEntityEffect(const char* name, const HostPoint*, int, int, ArgbColor) override {
    names.emplace_back(name != nullptr ? name : "");
    m_effects.push_back(std::make_unique<FakeEffect>());
    return m_effects.back().get();
  }
  int Play(IEffect*, int, int, int) override { return -1; }
  void Move(int, int, int) override {}
  void Stop(int) override {}
  std::vector<std::string> names;

 private:
  std::vector<std::unique_ptr<FakeEffect>> m_effects;
};

class FakeEntityMgr final : public IEntityMgr, public host::CHostModule {
 public:
  int UpdateEntity(IAvatar*, IActor*) override { return 0; }
  int AttachEffect(IEffect* effect, int ownerId, int a, int b, int c, int d) override {
    calls.push_back("attach owner " + std::to_string(ownerId) + " " + std::to_string(a) + " " +
                    std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d) +
                    (effect != nullptr ? "" : " no effect"));
    return nextHandle++;
  }
  int DetachEffect(int ownerId, int handle) override {
    calls.push_back("detach owner " + std::to_string(ownerId) + " handle " +
                    std::to_string(handle));
    return 0;
  }
  int PlayAttachedEffect(IEffect*, int, int, int, int, int) override { return 0; }
  std::vector<std::string> calls;
  int nextHandle = 7;
};

class FakeBehaviorStateMgr final : public IBehaviorStateMgr, public host::CHostModule {
 public:
  const BehaviorStateRecord* GetStateRecord(int key, int) override {
    const auto found = records.find(key);
    return found != records.end() ? &found->second : nullptr;
  }
  std::map<int, BehaviorStateRecord> records;
};

class FakeTemplateMgr final : public IResTemplateMgr, public host::CHostModule {
 public:
  // The template of number n is the address of byte n % 64 of a private block.
  static ActorTemplate* TemplateOf(int number) {
    return reinterpret_cast<ActorTemplate*>(&s_block[number & 63]);
  }
  ActorTemplate* GetTemplate(int templateNumber, int) override {
    return templateNumber > 0 ? TemplateOf(templateNumber) : nullptr;
  }

 private:
  static inline unsigned char s_block[64] = {};
};

// The pet-system module as far as the pet object needs it: being there.
class FakePetSystem final : public TModuleHelper<IPetSystem> {
 public:
  IPet* GetPet(int) override { return nullptr; }
  IPet* GetSelectedPet() override { return nullptr; }
  IPet* GetSummonedPet() override { return nullptr; }
  ISelectedPet* GetSelectedPetModule() override { return nullptr; }
  IActivedPet* GetActivedPetModule() override { return nullptr; }
  IActor* GetSelectedPetActor() override { return nullptr; }
  IActor* GetSummonedPetActor() override { return nullptr; }
  IActor* GetCurrentPetActor() override { return nullptr; }
  int GetSelectedIndex() override { return -1; }
  int GetSummonedIndex() override { return -1; }
  int GetUsableBagSlots() override { return 0; }
  IPet* GetViewedPet() override { return nullptr; }
  int GetViewedPetActorID() override { return -1; }
  void SetViewedPetActor(int) override {}
  int ComputeAptitudeCaps(int*, const void*) override { return 0; }
  AttrValueList* GetPetRecordAttrs(AttrValueList* out, const PetRecord*) override { return out; }
  void SetActorAttribute(IActor*, int, int) override {}
  void OnPetLeavingBag(IPet*) override {}
  void Destroy() override {}  // the test owns it
};

// ---- The fixture pet ------------------------------------------------------------

// The fixture kind: type id, its rows' keys and fields.
inline constexpr int kPetTypeId = 5001;
inline constexpr std::int16_t kPetClassId = 12;
inline constexpr std::int16_t kTemplateClassKey = 77;  // the engine's second-table key
inline constexpr int kTemplateNumber = 3300;
inline constexpr std::int16_t kBehaviourKey = 9;
inline constexpr int kBandSkillLow = 34200001;
inline constexpr int kBandSkillMid = 34200002;
inline constexpr int kBandSkillHigh = 34200003;
inline constexpr int kBasicSkill = 34100005;

// Level-growth values of every level of the fixture record.
inline constexpr std::int16_t kGrowthPrimary[4] = {10, 20, 30, 40};
inline constexpr std::int32_t kGrowth5 = 100;
inline constexpr std::int32_t kGrowth6 = 50;
inline constexpr std::int16_t kGrowth14 = 12;
inline int ExperienceToNext(int level) { return 1000 + level; }

// The fixture pet record: level 10, bases 90, 80, 70, 60, aptitudes 1000,
// 1000, 2000, 3000, 10 free points.
inline PetRecord MakeFixtureRecord(int bagIndex) {
  PetRecord record{};
  record.petId = 0x1122334455667788ULL + static_cast<std::uint64_t>(bagIndex);
  record.bagIndex = static_cast<std::int8_t>(bagIndex);
  record.typeId = kPetTypeId;
  record.presence = kPetPresent;
  record.bound = 0;
  SetPetName(record.data, "Biscuit");
  record.data.level = 10;
  record.data.experience = 345;
  record.data.freePoints = 10;
  record.data.grade = 3;
  record.data.attr119 = 19;
  record.data.life = 101;
  record.data.lifeMax = 1200000;
  record.data.fruitUses = 2;
  record.data.strengthenCount = 4;
  record.data.growthBonus5 = 0;
  record.data.growthBonus6 = 7;
  const std::int32_t bases[4] = {90, 80, 70, 60};
  const std::int32_t aptitudes[4] = {1000, 1000, 2000, 3000};
  for (int k = 0; k < 4; ++k) {
    record.data.primary[k].base = bases[k];
    record.data.primary[k].aptitude = aptitudes[k];
  }
  record.data.skillGrid.count = 6;
  for (int cell = 0; cell < 6; ++cell) {
    record.data.skillGrid.cells[cell].cellType = 8;
    record.data.skillGrid.cells[cell].state = kSkillCellOpen;
  }
  return record;
}

// One bonus entry of an equipment record.
struct Bonus {
  std::int8_t attrId;
  std::uint8_t component;
  std::uint16_t value;
};

// ---- The world -----------------------------------------------------------------

// The host stand-in with the stand-in services registered, the pet module
// library loaded and the fixture tables in place.
class PetWorld {
 public:
  PetWorld();
  ~PetWorld();
  PetWorld(const PetWorld&) = delete;
  PetWorld& operator=(const PetWorld&) = delete;

  host::CModuleHost& Host() { return m_host; }

  // A new pet module made like the pet bag makes one: a child of the
  // per-pet class in the "Menagerie2" group, its pet module found under the
  // pet key, the child attached (which starts its modules once the host has
  // started). Null when the library made none.
  IPet* CreatePet();
  // Releases a pet's child object through the group, as the pet bag does.
  bool ReleasePet(IPet* pet);

  // The pet item of a bag index (container 10, or 80 for a viewed pet) with
  // the record as its extra data.
  FakeItem& PutPet(const PetRecord& record, int container = 10);
  PetRecord* RecordIn(int container, int cell);
  // A skill item in cell `cell` of row `bagIndex` of `container` (45, 46, 82,
  // 83), whose data is a skill row with the skill id and the two marks.
  FakeItem& PutSkill(int container, int bagIndex, int cell, int skillId, std::int16_t barMark = 0,
                     std::uint8_t castMode = 0);
  // An equipment item of the pet at bag index `bagIndex` in slot `slot` of
  // container 11, carrying the bonuses in its first run.
  FakeItem& PutEquipment(int bagIndex, int slot, const std::vector<Bonus>& bonuses,
                         std::int8_t presence = kPetPresent);
  // The equipment cell of container 11 for an arbitrary cell number.
  FakeItem& PutEquipmentAtCell(int cell, const std::vector<Bonus>& bonuses);

  // An actor of the world with an avatar whose module ID is avatarModuleId.
  FakeActor& AddActor(int actorId, int avatarModuleId = 900);

  // Rows of the fixture kind, its class and its titles.
  Bytes& KindRow() { return m_kindRow; }
  void InstallKindRow();
  // Titles: skill cells 1 "Adept", 2 "Master", 3 "Sage"; aptitude sums
  // [0, 7000) "Plain", [7000, 9000) "Gifted", [9000, ...) "Prodigy";
  // strengthen counts 0 "", 4 "+4", 5 "+5".
  void AddTitleRows();

  // Registers or removes a host service.
  void Register(const char* key, IModule* service);
  void RegisterAllServices();

  FakeItemLogic items;
  FakeActorMgr actors;
  FakeEntityMgr entities;
  FakeEffectMgr effects;
  FakeBehaviorStateMgr behaviourStates;
  FakeTemplateMgr templates;
  FakeResourceMgr resources;
  FakeRecordLoader records;
  FakePetSystem petSystem;

 private:
  std::deque<Bytes> m_skillRows;
  std::deque<std::unique_ptr<FakeActor>> m_actors;
  std::deque<std::unique_ptr<FakeAvatar>> m_avatars;
  Bytes m_kindRow;
  host::CModuleHost m_host;  // last: its modules go before the services they use
};

// The world per test, and the fixture pet made and loaded in it.
class PetTest : public ::testing::Test {
 protected:
  IPet* LoadedPet(const PetRecord& record) {
    world.PutPet(record);
    IPet* pet = world.CreatePet();
    if (pet != nullptr) pet->Load(record.bagIndex);
    return pet;
  }
  IPet* LoadedPet(int bagIndex = 0) { return LoadedPet(MakeFixtureRecord(bagIndex)); }

  PetWorld world;
};

}  // namespace pettest
