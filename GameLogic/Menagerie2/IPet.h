// The interface of one pet module: the model of a pet of the pet bag, or of
// another player's pet under view.
//
// Rules:
//  - The pet module reads everything about its pet from the pet item that the
//    pet bag keeps in the item containers (the PetRecord as the item's extra
//    data, the skill items of the skill-cell containers) and from the pet's
//    actor while it is summoned. Every operation tests what it needs and
//    answers 0, null or an empty text when a service, the item or its record
//    is missing.
//  - Texts returned by GetTitle, GetLifespanText and FormatBehaviourText live
//    in buffers shared by every pet module: copy a text before the next call
//    on any pet.
//  - Operations come in their virtual-table slot order; the pet's name getter
//    is GetPetName, so that it does not hide IModule::GetName (the module's
//    registry name) while keeping its own slot.
//  - Resource rows and skill records are the host's read-only rows (their
//    layouts are the pet resource tables'); they live as long as their table.
#pragma once

#include <cstdint>

#include "EventListener.h"
#include "Module.h"

class IActor;
class IAvatar;
class IItem;
class IPetStatus;
struct AttrBlock;
struct AttrModList;
struct LevelGrowthRow;
struct PetRecord;
struct PrimaryAttrEntry;

// Where a pet's items lie (IPet::GetSource, IPet::SetSource).
enum PetSource : int {
  kPetSourceOwn = 0,     // one of the player's own pets
  kPetSourceViewed = 1,  // another player's pet under view
};

// Which map IPet::GetAttrFrom reads.
enum PetAttrSource : int {
  kPetAttrDisplayed = 1,  // GetAttr: with equipment bonuses and pending points
  kPetAttrLoaded = 2,     // GetAttrB: as loaded and as the server's lists set it
  kPetAttrSnapshot = 3,   // GetAttrC: as before a drag of an equipped item
};

// IPet::ApplyEquipBonus modes.
enum PetEquipMode : int {
  kEquipBonusAdd = 0,        // an item was put on
  kEquipBonusRemove = 1,     // an item was taken off
  kEquipBonusDragBegin = 2,  // a drag of an equipped item begins: snapshot, then remove
  kEquipBonusDragEnd = 3,    // the drag ended: add again
};

class IPet : public IModule, public IEventListener, public IUpdateAble {
 public:
  // ---- Record, item and actor ----
  virtual void AttachActor(IActor* actor) = 0;
  virtual void SetActorID(int id) = 0;
  virtual IPetStatus* GetStateObject() = 0;
  virtual IActor* GetActor() = 0;
  virtual IItem* GetItem() = 0;
  virtual PetRecord* GetPetRecord() = 0;
  // The pet's name from its record (at most 22 bytes, always NUL-ended), or
  // an empty text without record; valid until the next call on this pet.
  virtual const char* GetPetName() = 0;
  virtual PrimaryAttrEntry* GetPrimaryEntries() = 0;
  // The record from its level field onward (level, experience, free points ...).
  virtual void* GetLevelBlock() = 0;

  // ---- Loading ----
  virtual void Refresh(int bagIndex) = 0;
  virtual void Load(int bagIndex) = 0;
  virtual void SyncAttrsToActor() = 0;

  // ---- State and skills ----
  virtual void SetState(int state) = 0;
  virtual int GetState() = 0;
  virtual int GetBandSkillID() = 0;
  virtual int GetSkillID(int cell) = 0;
  virtual const void* GetBandSkillData() = 0;
  virtual const void* GetBasicSkillData() = 0;
  virtual int GetBasicSkillID() = 0;
  virtual int GetBarSkills(IItem* out[3]) = 0;
  virtual int GetAutoCastSkills(IItem* out[3]) = 0;
  virtual int GetLevelledSkills(IItem* out[3]) = 0;
  virtual int GetSkills(IItem* out[6]) = 0;
  virtual int GetUpgradedSkills(IItem* out[6]) = 0;
  virtual IItem* GetBarSkill(int i) = 0;
  virtual int GetBarSkillID(int i) = 0;
  virtual bool IsBarSkillData(const void* skillRecord) = 0;
  virtual bool IsAutoCastSkillData(const void* skillRecord) = 0;

  // ---- Resource rows and record values ----
  virtual const void* GetClassRow() = 0;
  virtual const void* GetKindRow() = 0;
  virtual const LevelGrowthRow* GetLevelRow() = 0;
  virtual int AlwaysZero() = 0;
  virtual bool IsTwo(int value) = 0;
  virtual int GetBagIndex() = 0;
  virtual int GetBasicSkillIDOrZero() = 0;
  virtual int GetLevel() = 0;
  virtual int GetExp() = 0;
  virtual int GetExpToNextLevel() = 0;
  virtual std::uint64_t GetGUID() = 0;
  virtual int GetTemplateID() = 0;
  virtual IAvatar* GetAvatarView() = 0;
  virtual int PlaceActor(int x, int y) = 0;
  virtual bool HasStockBasicSkill() = 0;
  virtual bool IsBound() = 0;

  // ---- Attributes ----
  virtual int SetAttr(int id, int value) = 0;
  virtual int GetAttrFrom(int id, int source) = 0;
  virtual int GetAttr(int id) = 0;
  virtual int GetAttrB(int id) = 0;
  virtual int GetAttrC(int id) = 0;
  virtual void ApplyEquipBonus(int slot, int mode) = 0;
  virtual void ApplyAttrList(const AttrModList* list, int alsoB) = 0;
  virtual int HasSnapshotAttrs() = 0;
  virtual void ClearPendingPoints() = 0;
  virtual int GetAllocatedValue(int id) = 0;
  virtual int GetPendingPoints(int i) = 0;
  virtual int GetAllocDisplayValue(int id) = 0;
  virtual void AddPoints1(int n) = 0;
  virtual void AddPoints2(int n) = 0;
  virtual void AddPoints4(int n) = 0;
  virtual void AddPoints3(int n) = 0;
  virtual void BeginPointAllocation() = 0;

  // ---- Highlight, texts and views ----
  virtual void ShowEffect(bool show) = 0;
  virtual const char* GetTitle() = 0;
  virtual int GetAptitude(int attribute) = 0;
  virtual const char* GetGradeName() = 0;
  virtual int CountSealedCells() = 0;
  virtual IAvatar* GetPortraitView() = 0;
  virtual const char* FormatBehaviourText() = 0;

  // ---- Rest timer ----
  virtual void SetTimerRunning(bool running) = 0;
  virtual bool IsTimerRunning() = 0;
  virtual unsigned int GetTimerElapsed() = 0;
  virtual void AddTimerElapsed(int ms) = 0;
  virtual void SetTimerElapsed(int ms) = 0;
  virtual void SetTimerStart(int tick) = 0;
  virtual int GetTimerStart() = 0;

  // ---- Source, life and attribute blocks ----
  virtual int GetSource() = 0;
  virtual void SetSource(int source) = 0;
  virtual int GetLife() = 0;
  virtual int GetLifeMax() = 0;
  virtual const char* GetLifespanText() = 0;
  // Block 0 (displayed) for 0, block 1 (loaded) for 1, else null.
  virtual AttrBlock* GetAttrBlock(int which) = 0;

  virtual ~IPet() = default;
};
