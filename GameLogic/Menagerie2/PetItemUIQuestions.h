// The questions that the item use on pets has open: what each one was asked
// about, so that its answer acts on that item and that pet or on nothing.
//
// An answer carries back only the values its question was shown with, so
// two open questions with the same values cannot be told apart. The newest
// one stands; a newer question with the same values, or a newer use that
// makes it moot, ends the older one. The host closes the oldest question
// first, so the answers of the ended ones come back before the standing
// one's and are spent without effect.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

class IItemRecord;

namespace petitemui {

// An item as it lay in its cell: its record and its type (the address of a
// record may come back with another item once the first has ended).
struct ItemIdentity {
  const IItemRecord* record = nullptr;
  int typeId = 0;
  bool operator==(const ItemIdentity& other) const {
    return record == other.record && typeId == other.typeId;
  }
};

// A pet by its bag index and its id.
struct PetIdentity {
  int bagIndex = -1;
  std::uint64_t guid = 0;
  bool operator==(const PetIdentity& other) const {
    return bagIndex == other.bagIndex && guid == other.guid;
  }
};

// What a question was asked about.
struct AskedAbout {
  ItemIdentity item;
  PetIdentity pet;
};

enum class QuestionShape : int {
  kBinding,   // p2 11: (kind, bag position)
  kItem,      // p3 24: (kind, container, cell)
  kPlacePet,  // reminder 21525: the pending pet item
};

// The values an answer brings back, by which it finds its question.
struct QuestionKey {
  QuestionShape shape;
  int kind;
  int container;
  int cell;
  bool operator<(const QuestionKey& other) const {
    return std::tie(shape, kind, container, cell) <
           std::tie(other.shape, other.kind, other.container, other.cell);
  }
};

// The keys are the kinds and bag places that the module itself asked about,
// so the map holds at most one slot per kind and cell of the bag.
class OpenQuestions {
 public:
  // A question is shown: it stands, and a standing one with the same key
  // becomes an older one.
  void Ask(const QuestionKey& key, const AskedAbout& about) {
    Slot& slot = m_slots[key];
    if (slot.standing) AddOlder(slot);
    slot.standing = about;
  }

  // The standing question of the key is moot: its answer will do nothing.
  void End(const QuestionKey& key) {
    const auto found = m_slots.find(key);
    if (found == m_slots.end() || !found->second.standing) return;
    AddOlder(found->second);
    found->second.standing.reset();
  }

  // Spends an answer of the key: what the standing question was asked
  // about when no older question of the key is still open; empty for the
  // answer of an older or ended question, and for a question never asked.
  std::optional<AskedAbout> Answer(const QuestionKey& key) {
    const auto found = m_slots.find(key);
    if (found == m_slots.end()) return std::nullopt;
    Slot& slot = found->second;
    std::optional<AskedAbout> asked;
    if (slot.older > 0)
      --slot.older;
    else
      asked.swap(slot.standing);
    if (slot.older == 0 && !slot.standing) m_slots.erase(found);
    return asked;
  }

  void Clear() { m_slots.clear(); }

 private:
  struct Slot {
    std::optional<AskedAbout> standing;
    int older = 0;  // asked before the standing one (or ended), not yet answered
  };
  static void AddOlder(Slot& slot) {
    if (slot.older < INT_MAX) ++slot.older;
  }

  std::map<QuestionKey, Slot> m_slots;
};

}  // namespace petitemui
