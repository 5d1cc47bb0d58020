// Small fakes and fixtures for the attribute engine's tests and benchmark: a
// record loader that serves hand-made tables by name, one fixture pet with its
// level-growth record, template and class rows, and list builders.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PetAttrEngine.h"
#include "PetRecords.h"
#include "RecordBytes.h"
#include "ResourceServices.h"

namespace attrtest {

// Names under which the engine asks the record loader for its tables.
inline constexpr char kLevelGrowthTableName[] = "ResBin\\vex\\kx3_pet_prof.bin";
inline constexpr char kTemplateTableName[] = "ResBin\\vex\\kx3_pet.bin";
inline constexpr char kClassTableName[] = "ResBin\\vex\\kx3_pet_class.bin";

// A table of byte rows, keyed by each row's leading little-endian integer.
class FakeResTable final : public IResTable {
 public:
  void AddRow(std::vector<std::uint8_t> bytes) { m_rows.push_back(std::move(bytes)); }

  const void* GetRow(int key, int keyWidth) override {
    for (const auto& row : m_rows) {
      if (static_cast<int>(row.size()) >= keyWidth && LeadingKey(row, keyWidth) == key)
        return row.data();
    }
    return nullptr;
  }
  const void* GetRowAt(int index) override {
    return index >= 0 && index < GetRowCount() ? m_rows[index].data() : nullptr;
  }
  int GetRowCount() override { return static_cast<int>(m_rows.size()); }

 private:
  static int LeadingKey(const std::vector<std::uint8_t>& row, int keyWidth) {
    switch (keyWidth) {
      case 1:
        return LoadField<std::int8_t>(row.data(), 0);
      case 2:
        return LoadField<std::int16_t>(row.data(), 0);
      case 4:
        return LoadField<std::int32_t>(row.data(), 0);
      default:
        return -0x7FFFFFFF;  // no row answers a bad width
    }
  }

  std::vector<std::vector<std::uint8_t>> m_rows;
};

class FakeRecordLoader final : public IRecordLoader {
 public:
  FakeResTable& Table(const std::string& name) { return m_tables[name]; }
  void Drop(const std::string& name) { m_tables.erase(name); }

  IResTable* GetTable(const char* name) override {
    auto found = m_tables.find(name != nullptr ? name : "");
    return found != m_tables.end() ? &found->second : nullptr;
  }

 private:
  std::map<std::string, FakeResTable> m_tables;
};

// A packed field by value. Test assertions take their arguments by reference,
// and a reference must not be bound to a packed (possibly misaligned) field.
template <class T>
T Unpacked(T field) {
  return field;
}

template <class T>
std::vector<std::uint8_t> BytesOf(const T& record) {
  std::vector<std::uint8_t> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

// ---- The fixture pet ----------------------------------------------------------
// Type 1001, template class key 7, level 12. Its level-12 growth row and its
// record are laid out so that every value lands in a different place.

inline constexpr std::int32_t kPetTypeId = 1001;
inline constexpr std::int16_t kPetClassKey = 7;
inline constexpr std::int16_t kPetLevel = 12;

// The level-growth record: row i describes level i + 1 (experience 1000 x
// level, so a test can tell rows apart); level 12 carries the fixture growth.
inline LevelGrowthRecord MakeLevelGrowthRecord() {
  LevelGrowthRecord record{};
  record.key = 0;
  for (int i = 0; i < LevelGrowthRecord::kLevelCount; ++i) {
    record.rows[i].level = static_cast<std::int16_t>(i + 1);
    record.rows[i].experienceToNext = 1000 * (i + 1);
  }
  LevelGrowthRow& row = record.rows[kPetLevel - 1];
  row.growthPrimary[0] = 10;
  row.growthPrimary[1] = 20;
  row.growthPrimary[2] = 30;
  row.growthPrimary[3] = 40;
  row.growth5 = 500;
  row.growth6 = 300;
  row.growth7 = 77;
  row.growth8 = 8;
  row.growth9 = 9;
  row.growth55 = 55;
  row.growth11 = 11;
  row.growth12 = 12;
  row.growth14 = 140;
  row.growth13 = 13;
  row.growth10 = 100;
  // Bytes the engine does not read.
  std::memset(row.reserved02, 0x5A, sizeof row.reserved02);
  std::memset(row.reserved20, 0x5A, sizeof row.reserved20);
  std::memset(row.reserved2E, 0x5A, sizeof row.reserved2E);
  return record;
}

// A template row: type id at 0, the class key at 0x2C.
inline std::vector<std::uint8_t> TemplateRow(std::int32_t typeId, std::int16_t classKey) {
  std::vector<std::uint8_t> row(0x40, 0);
  StoreField(row.data(), 0, typeId);
  StoreField(row.data(), 0x2C, classKey);
  return row;
}

// A class row: the 16-bit class id, then a 32-bit growth factor.
inline std::vector<std::uint8_t> ClassRow(std::int16_t classKey) {
  std::vector<std::uint8_t> row(6, 0);
  StoreField(row.data(), 0, classKey);
  StoreField<std::int32_t>(row.data(), 2, 1000);
  return row;
}

// A loader that serves the fixture pet's three tables.
inline std::unique_ptr<FakeRecordLoader> MakeFixtureLoader() {
  auto loader = std::make_unique<FakeRecordLoader>();
  loader->Table(kLevelGrowthTableName).AddRow(BytesOf(MakeLevelGrowthRecord()));
  loader->Table(kTemplateTableName).AddRow(TemplateRow(kPetTypeId, kPetClassKey));
  loader->Table(kClassTableName).AddRow(ClassRow(kPetClassKey));
  return loader;
}

// Bases 90, 150, 70, 460; aptitudes 1200, 1500, 2000, 999; growth bonuses 50
// and -100.
inline PetItemData MakeFixturePet() {
  PetItemData pet{};
  pet.petId = 0x1122334455667788ull;
  pet.typeId = kPetTypeId;
  pet.presence = 1;
  pet.data.level = kPetLevel;
  pet.data.growthBonus5 = 50;
  pet.data.growthBonus6 = -100;
  const std::int32_t bases[4] = {90, 150, 70, 460};
  const std::int32_t aptitudes[4] = {1200, 1500, 2000, 999};
  for (int k = 0; k < 4; ++k) {
    pet.data.primary[k].base = bases[k];
    pet.data.primary[k].aptitude = aptitudes[k];
  }
  return pet;
}

// ---- Lists --------------------------------------------------------------------

inline AttrMod Mod(int id, int component, std::int32_t value) {
  AttrMod mod{};
  mod.id = static_cast<std::uint16_t>(id);
  mod.component = static_cast<std::uint8_t>(component);
  mod.value = value;
  return mod;
}

inline constexpr int kBase = kAttrComponentBase;
inline constexpr int kFlat = kAttrComponentFlat;
inline constexpr int kPercent = kAttrComponentPercent;
inline constexpr int kFinal = kAttrComponentFinal;

// A list of the given modifications (heap-held, exactly one list long, so that
// a read past its room is caught by the address sanitizer).
inline std::unique_ptr<AttrModList> ListOf(const std::vector<AttrMod>& mods) {
  auto list = std::make_unique<AttrModList>();
  for (const AttrMod& mod : mods) AppendAttrMod(*list, mod);
  return list;
}

using IdValues = std::vector<std::pair<int, std::int32_t>>;

inline IdValues EntriesOf(const AttrValueList& list) {
  IdValues entries;
  for (int i = 0; i < AttrValueCount(list); ++i)
    entries.emplace_back(Unpacked(list.entries[i].id), Unpacked(list.entries[i].value));
  return entries;
}

}  // namespace attrtest
