// What the sources of CPetItemUILogic share: the numbers of containers, bag
// item kinds and reminders, the checked reading of event parameters and host
// records, the pet values that the texts show and the bounded text buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "IPet.h"
#include "IPetPackLogic.h"
#include "ItemServices.h"
#include "Module.h"
#include "ModuleWide.h"
#include "PetRecords.h"
#include "PetResourceTables.h"
#include "RecordBytes.h"

namespace petitemui {

// Item containers.
inline constexpr int kBagContainer = kContainerPlayerBag;
// The pet bag, the target of a use.
inline constexpr int kPetBagContainer = PetContainerOf(kPetKindOwn, kPetColumnBag);
inline constexpr int kLearnContainer = kContainerLearnSkill;  // the target of a wash-point use
// The one-cell skill-book grid.
inline constexpr int kSkillBookGrid = PetContainerOf(kPetKindOwn, kPetColumnSkillBooks);
inline constexpr int kWashPointGrid = kContainerWashPoint;  // the pet grid of the wash-point window

// The tags by which a dialog answer finds its question: p2 of the binding
// question, p3 of every item question, and the two tags of the pet bar's
// confirmation (p4, p5), which carries the reminder's own number. The asking
// and the answering sources read the same tags.
inline constexpr int kBindingQuestionTag = 11;
inline constexpr int kItemQuestionTag = 24;
inline constexpr int kReminderPlacePet = 21525;
inline constexpr int kPlacePetTagA = 21;
inline constexpr int kPlacePetTagB = kReminderPlacePet;

// Bag item kinds (IItemLogic::FindBagItem).
inline constexpr int kBagKindLifeEssence = 20;
inline constexpr int kBagKindAptitudeFruit = 25;
inline constexpr int kBagKindStrengthenStone = 26;
inline constexpr int kBagKindWashPotion = 27;
inline constexpr int kBagKindDirectItem = 28;
inline constexpr int kBagKindSkillUnseal = 29;
inline constexpr int kBagKindSkillReset = 30;
inline constexpr int kBagKindLifePill = 135;

inline constexpr int kFruitUsesLimit = 3;
inline constexpr int kStrengthenCountLimit = 9;
inline constexpr std::uint32_t kStrengthenCountLast = 8;

// Texts are formatted into zeroed buffers of these sizes.
inline constexpr int kTextRoom = 1024;
inline constexpr int kPointCheckRoom = 256;

// An event parameter as a 32-bit value; empty when it does not fit.
inline std::optional<int> Int32Param(EventParam value) {
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// The fruit-use count and the strengthen count of the pet's record, read
// through its level block (the record from its level field on); 0 without.
inline int RecordFruitUses(IPet* pet) {
  const void* block = pet != nullptr ? pet->GetLevelBlock() : nullptr;
  constexpr std::size_t kOffset =
      offsetof(PetRecord, data.fruitUses) - offsetof(PetRecord, data.level);
  return block != nullptr ? LoadField<std::uint8_t>(block, kOffset) : 0;
}
inline int RecordStrengthenCount(IPet* pet) {
  const void* block = pet != nullptr ? pet->GetLevelBlock() : nullptr;
  constexpr std::size_t kOffset =
      offsetof(PetRecord, data.strengthenCount) - offsetof(PetRecord, data.level);
  return block != nullptr ? LoadField<std::uint8_t>(block, kOffset) : 0;
}

// The name shown for the pet: its kind row's name, read within its field,
// or the default name.
inline std::string DisplayName(IPet* pet) {
  const auto* kind = static_cast<const PetKindRow*>(pet->GetKindRow());
  if (kind == nullptr) return TEXT(ItemDefaultPetName);
  return std::string(PetKindName(kind));
}

// The level shown: that of the pet's level row; 0 without a row.
inline int DisplayLevel(IPet* pet) {
  const LevelGrowthRow* row = pet->GetLevelRow();
  return row != nullptr ? row->level : 0;
}

// A text of an item-type record, read within its field.
template <std::size_t N>
std::string TypeText(const char (&field)[N]) {
  return std::string(FieldText(field));
}

// The item-type record of an item, or null.
inline const ItemTypeRecord* TypeOf(IItem* item) {
  return item != nullptr ? static_cast<const ItemTypeRecord*>(item->GetData()) : nullptr;
}

// A zeroed buffer of N bytes holding the formatted text, cut to N - 1.
template <int N>
struct TextBuffer {
  std::array<char, N> bytes{};
  const char* c_str() const { return bytes.data(); }
};

template <int N, class... Args>
TextBuffer<N> FormatInto(int room, const char* format, Args... args) {
  TextBuffer<N> text;
  FormatBounded(text.bytes.data(), room, 1, format, args...);
  return text;
}

// A text formatted into the 1,024-byte buffer of the item texts.
template <class... Args>
TextBuffer<kTextRoom> FormatText(const char* format, Args... args) {
  return FormatInto<kTextRoom>(kTextRoom, format, args...);
}

}  // namespace petitemui
