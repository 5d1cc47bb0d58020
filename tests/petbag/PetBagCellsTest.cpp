// The pet bag's single-cell writes as the state tab uses them: item cells
// bounded by their container (the selected pet's shown equipment is cells 0
// to 5 of container 11) and skill-cell records that replace an item of
// another type (a band refill after a level change).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PetBagHost.h"

namespace bagtest {
namespace {

using ::testing::IsEmpty;

constexpr int kCollar = 6010001;  // an equipment type of the data set

PetRecord EquipmentInCell(int cell) {
  PetRecord record{};
  record.petId = 99000001;
  record.bagIndex = static_cast<std::int8_t>(cell);
  record.typeId = kCollar;
  record.presence = 1;
  return record;
}

// The record a skill or band cell holds.
PetRecord SkillCell(int cell, int skillId) {
  PetRecord record{};
  record.bagIndex = static_cast<std::int8_t>(cell);
  record.typeId = skillId;
  record.presence = skillId > 0 ? 1 : 0;
  return record;
}

// ---- SetItemCell: any cell of the container, none beyond it -------------------------

struct ItemCellCase {
  int container;
  int cell;
  int written;
};

class ItemCellBounds : public ThreePetsTest, public ::testing::WithParamInterface<ItemCellCase> {};

TEST_P(ItemCellBounds, FollowTheContainersCapacity) {
  const ItemCellCase& c = GetParam();
  const PetRecord record = EquipmentInCell(c.cell);

  EXPECT_EQ(m_bag->SetItemCell(&record, c.container, kItemKindEquipment), c.written);

  if (c.written == 1) {
    IItem* item = Item(c.container, 0, c.cell);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetTypeId(), kCollar);
    EXPECT_EQ(RecordOf(item).bagIndex, c.cell);
  } else {
    EXPECT_THAT(TakeItemLines(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ItemCellBounds,
    ::testing::Values(ItemCellCase{kEquipment[0], 0, 1},
                      ItemCellCase{kEquipment[0], 5, 1},   // the last shown slot
                      ItemCellCase{kEquipment[0], 35, 1},  // the last cell of pet 4
                      ItemCellCase{kEquipment[0], 36, 0}, ItemCellCase{kEquipment[0], 127, 0},
                      ItemCellCase{kEquipment[0], -1, 0}, ItemCellCase{kBag[0], 5, 0},
                      ItemCellCase{kBag[1], 1, 0}),
    [](const ::testing::TestParamInfo<ItemCellCase>& info) {
      const int cell = info.param.cell;
      return "Container" + std::to_string(info.param.container) + "Cell" +
             (cell < 0 ? "Minus" + std::to_string(-cell) : std::to_string(cell));
    });

TEST_F(ThreePetsTest, ShownCellFiveIsEmptiedByPresenceZero) {
  PetRecord record = EquipmentInCell(5);
  ASSERT_EQ(m_bag->SetItemCell(&record, kEquipment[0], kItemKindEquipment), 1);
  record.presence = 0;

  EXPECT_EQ(m_bag->SetItemCell(&record, kEquipment[0], kItemKindEquipment), 1);

  EXPECT_EQ(Item(kEquipment[0], 0, 5), nullptr);
}

// ---- SetCellRecord: the cell's type follows the record ------------------------------

TEST_F(ThreePetsTest, ABandRefillAfterALevelCrossingShowsTheNewBandSkill) {
  IPet* wolfy = Pet(0);
  ASSERT_NE(wolfy, nullptr);
  const int lowBand = wolfy->GetBandSkillID();
  ASSERT_EQ(Types(kBandCells[0], 0)[0], lowBand);
  PetRecord record = RecordOf(Item(kBag[0], 0, 0));
  record.data.level = 45;  // from the band below 40 into the band 40 to 69
  ASSERT_EQ(m_bag->UpdatePetRecord(&record, 0), 1);
  const int midBand = wolfy->GetBandSkillID();
  ASSERT_NE(midBand, lowBand);

  EXPECT_EQ(m_bag->SetCellRecord(SkillCell(0, midBand), kBandCells[0], 0), 1);

  EXPECT_EQ(Types(kBandCells[0], 0)[0], midBand);
  IItem* band = Item(kBandCells[0], 0, 0);
  ASSERT_NE(band, nullptr);
  ASSERT_NE(band->GetData(), nullptr);
  std::int32_t dataSkill = 0;
  std::memcpy(&dataSkill, band->GetData(), sizeof dataSkill);
  EXPECT_EQ(dataSkill, midBand);  // the skill record is the new skill's, too
}

TEST_F(ThreePetsTest, ARecordOfTheSameTypeKeepsTheItem) {
  IItem* before = Item(kBandCells[0], 0, 0);
  ASSERT_NE(before, nullptr);
  PetRecord record = SkillCell(0, before->GetTypeId());
  record.petId = 0x0000000500000007ull;

  EXPECT_EQ(m_bag->SetCellRecord(record, kBandCells[0], 0), 1);

  EXPECT_EQ(Item(kBandCells[0], 0, 0), before);
  EXPECT_EQ(RecordOf(before).petId, record.petId);
}

TEST_F(ThreePetsTest, AnUnknownSkillInAnOccupiedCellLeavesItEmpty) {
  ASSERT_NE(Item(kBandCells[0], 0, 0), nullptr);

  EXPECT_EQ(m_bag->SetCellRecord(SkillCell(0, 39999999), kBandCells[0], 0), 0);

  EXPECT_EQ(Item(kBandCells[0], 0, 0), nullptr);
}

}  // namespace
}  // namespace bagtest
