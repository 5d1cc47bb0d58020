// Server message bodies for the pet bag's tests, built from the layouts of
// the protocol: message 8 with one pet-list record (type 0x21), message 15
// with a viewed pet's record (kind 0x1C) and message 24 (a pet entered the
// world).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "PetProtocolMessages.h"
#include "PetRecords.h"

namespace bagtest {

using Body = std::vector<std::uint8_t>;

// A pet as the server lists it: present, with the name, level and grid given.
struct PetEntry {
  std::uint64_t petId = 0;
  int bagIndex = 0;
  int typeId = 0;
  int presence = kPetPresent;
  std::string name;
  int level = 1;
  // Skill ids of grid cells 0 to 5 (0: an empty cell).
  std::vector<std::uint32_t> skills;
};

inline PetRecord MakeRecord(const PetEntry& pet) {
  PetRecord record{};
  record.petId = pet.petId;
  record.bagIndex = static_cast<std::int8_t>(pet.bagIndex);
  record.typeId = pet.typeId;
  record.presence = static_cast<std::int8_t>(pet.presence);
  SetPetName(record.data, pet.name);
  record.data.level = static_cast<std::int16_t>(pet.level);
  record.data.skillGrid.count = static_cast<std::uint8_t>(pet.skills.size());
  for (std::size_t cell = 0; cell < pet.skills.size() && cell < 6; ++cell) {
    SkillGridCell& grid = record.data.skillGrid.cells[cell];
    grid.cellType = 8;
    grid.state = pet.skills[cell] != 0 ? kSkillCellLearned : kSkillCellOpen;
    grid.skillId = pet.skills[cell];
  }
  return record;
}

// Message 8 with one pet-list record holding the entries, in order.
inline Body PetListMessage(const std::vector<PetRecord>& entries) {
  Body body(sizeof(PetReplyMsg) + kPetReplyRecordSize, 0);
  PetReplyMsg head{};
  head.recordCount = 1;
  std::memcpy(body.data(), &head, sizeof head);
  std::uint8_t* record = body.data() + sizeof(PetReplyMsg);
  record[0] = kPetRecordList;
  PetListBody list{};
  list.count = static_cast<std::int8_t>(entries.size());
  for (std::size_t i = 0; i < entries.size() && i < kPetListRoom; ++i) list.entries[i] = entries[i];
  std::memcpy(record + 1, &list, sizeof list);
  return body;
}

inline Body PetListMessage(std::initializer_list<PetEntry> pets) {
  std::vector<PetRecord> entries;
  for (const PetEntry& pet : pets) entries.push_back(MakeRecord(pet));
  return PetListMessage(entries);
}

// Message 15, kind 0x1C: another player's pet.
inline Body ViewPetMessage(const PetRecord& record) {
  Body body(kPetViewMsgSize, 0);
  body[0] = kPetViewKindRecord;
  std::memcpy(body.data() + kPetViewRecordOffset, &record, sizeof record);
  return body;
}

// Message 24: the pet of the bag index entered the world as the actor.
inline Body EnterWorldMessage(int bagIndex, std::uint32_t actorId) {
  PetEnterWorldMsg message{};
  message.actorId = actorId;
  message.bagIndex = static_cast<std::int8_t>(bagIndex);
  Body body(sizeof message, 0);
  std::memcpy(body.data(), &message, sizeof message);
  return body;
}

}  // namespace bagtest
