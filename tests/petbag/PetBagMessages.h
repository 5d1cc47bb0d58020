// Server message bodies for the tests of the real module library, built from
// the layouts of the protocol: message 8 (a bare result code, or one record:
// the pet list 0x21, an option result 0x22, a list option 0x23), message 15
// with a viewed pet's record (kind 0x1C) and message 24 (a pet entered the
// world). Every test that frames one of these messages does it here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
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

// ---- Message 8 --------------------------------------------------------------

// Message 8 with the head alone: a bare result code and no record.
inline Body ResultMessage(int code) {
  Body body(sizeof(PetReplyMsg), 0);
  PetReplyMsg head{};
  head.result = static_cast<std::int16_t>(code);
  std::memcpy(body.data(), &head, sizeof head);
  return body;
}

// Message 8 with one record of the type: the record's bytes after its type,
// the rest of its room zero.
inline Body ReplyMessage(std::uint8_t type, const void* bytes, std::size_t size) {
  Body body(sizeof(PetReplyMsg) + kPetReplyRecordSize, 0);
  PetReplyMsg head{};
  head.recordCount = 1;
  std::memcpy(body.data(), &head, sizeof head);
  body[sizeof head] = type;
  if (size > 0) std::memcpy(body.data() + sizeof head + 1, bytes, size);
  return body;
}

template <typename RecordBody>
inline Body ReplyMessage(std::uint8_t type, const RecordBody& record) {
  static_assert(sizeof record <= kPetReplyRecordBodySize, "the record body fits its room");
  return ReplyMessage(type, &record, sizeof record);
}

// Message 8 with one pet-list record holding the entries, in order.
inline Body PetListMessage(const std::vector<PetRecord>& entries) {
  PetListBody list{};
  list.count = static_cast<std::int8_t>(entries.size());
  for (std::size_t i = 0; i < entries.size() && i < kPetListRoom; ++i) list.entries[i] = entries[i];
  return ReplyMessage(kPetRecordList, list);
}

inline Body PetListMessage(std::initializer_list<PetEntry> pets) {
  std::vector<PetRecord> entries;
  for (const PetEntry& pet : pets) entries.push_back(MakeRecord(pet));
  return PetListMessage(entries);
}

// Message 8 with one option record (type 0x22): the sub-command, its result
// (1 = success) and the pet's new record.
inline Body OptionMessage(int subCommand, int result, const PetRecord& record) {
  PetOptionResult option{};
  option.subCommand = static_cast<std::uint8_t>(subCommand);
  option.result = result;
  option.record = record;
  return ReplyMessage(kPetRecordOption, option);
}

// Message 8 with one list-option record (type 0x23): the sub-command, the bag
// index it names, then its data.
inline Body ListOptionMessage(std::uint8_t subCommand, std::int32_t bagIndex, const void* data,
                              std::size_t size) {
  std::vector<std::uint8_t> record(kPetListOptionDataOffset + size, 0);
  record[0] = subCommand;
  std::memcpy(record.data() + 1, &bagIndex, sizeof bagIndex);
  if (size > 0) std::memcpy(record.data() + kPetListOptionDataOffset, data, size);
  return ReplyMessage(kPetRecordListOption, record.data(), record.size());
}

// The same with a whole pet record as its data.
inline Body ListOptionMessage(std::uint8_t subCommand, std::int32_t bagIndex,
                              const PetRecord& record) {
  return ListOptionMessage(subCommand, bagIndex, &record, sizeof record);
}

// ---- Messages 15 and 24 -----------------------------------------------------

// Message 15, kind 0x1C: another player's pet.
inline Body ViewPetMessage(const PetRecord& record) {
  Body body(kPetViewMsgSize, 0);
  body[0] = kPetViewKindRecord;
  std::memcpy(body.data() + kPetViewRecordOffset, &record, sizeof record);
  return body;
}

// Message 24: the pet of the bag index entered the world as the actor, at
// (x, y) and with the attribute entries (id, value); `count` is the count
// field as sent, the number of entries when it is left out.
inline Body EnterWorldMessage(int bagIndex, std::uint32_t actorId, int x = 0, int y = 0,
                              const std::vector<std::pair<int, int>>& attrs = {}, int count = -1) {
  PetEnterWorldMsg message{};
  message.actorId = actorId;
  message.bagIndex = static_cast<std::int8_t>(bagIndex);
  message.count = static_cast<std::int16_t>(count >= 0 ? count : static_cast<int>(attrs.size()));
  for (std::size_t i = 0; i < attrs.size() && i < kPetEnterWorldRoom; ++i) {
    message.entries[i].attrId = static_cast<std::int16_t>(attrs[i].first);
    message.entries[i].value = attrs[i].second;
  }
  message.x = x;
  message.y = y;
  Body body(sizeof message, 0);
  std::memcpy(body.data(), &message, sizeof message);
  return body;
}

}  // namespace bagtest
