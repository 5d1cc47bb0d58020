// The pet bag: one pet module per bag index 0 to 4 and one for another
// player's pet under view, and every pet-window container that holds pet data
// (the pet bag, the pet equipment, the six skill cells and two band cells of
// each pet, the summoned pet's skill bar).
//
// The server's pet list reaches it as IPetListPetListProtocolHandlerEvent: a
// listed pet becomes a pet item in container 10 (pet state 1, AI mode 0) with
// a new pet module behind it, which becomes the selected pet; any other entry
// removes the pet of its index. The bag publishes the selection as
// IPetSelectChangedEvent.
//
// Rules:
//  - Records are outside input. A bag index outside 0 to 4, an equipment slot
//    outside 0 to 5, a cell beyond its container or a negative presence byte
//    or type id is refused and no cell changes.
//  - Pet modules are made and released only through the pet system's
//    CreatePetModuleInstance and ReleasePetModuleInstance; none is made before
//    the pet system's start-up has finished.
//  - Services are found in the start handler; every operation skips the work
//    whose service is missing (the cell operations then answer 0).
#pragma once

#include <cstdint>
#include <map>

#include "IPetPackLogic.h"
#include "PetProtocolEvents.h"
#include "kernel.h"

class IGameUI;
class IItem;
class IItemContainer;
class IItemLogic;
class IItemManager;
class IPetSystem;
class IRecordLoader;
class IRemindSystem;

class CPetPackLogic : public TModuleHelper<IPetPackLogic>,
                      public IEventListener,
                      public IEventPublisher,
                      public TEventHelper<IPetListPetListProtocolHandlerEvent, 1>,
                      public CUtility,
                      public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetPackLogic)

 public:
  CPetPackLogic() = default;
  // Frees the bag's map; the modules stay with the module group.
  ~CPetPackLogic() override;

  // IPetPackLogic
  IPet* GetPet(int index, int kind) override;
  IPet* GetViewedPet() override;
  int UpdatePetRecord(const PetRecord* record, int kind) override;
  int SetItemCell(const PetRecord* record, int container, int itemKind) override;
  int SetPetItemCell(const PetRecord* record, int container, int itemKind, int petState,
                     int aiMode) override;
  int SetPetCellOfKind(const PetRecord* record, int kind) override;
  int SetEquipmentCell(int petIndex, const PetRecord* record, int kind) override;
  int UpdatePetSkillGrid(int index, SkillGridBlock grid, int showChanges, int kind) override;
  int SetCellRecord(PetRecord record, int container, int row) override;
  void UpdateSkillCells(int index, int kind) override;
  void ClearSkillCells() override;
  void ClearSummonedPetCells() override;
  void FillSummonedPetCells() override;
  int CellIndex(int petIndex, int slot) override;
  int SelectPet(IPet* pet) override;
  int SelectPetByIndex(int index) override;
  int LoadPetsFromItems(const PetSnapshotBlock* block) override;
  int ShowViewedPet(PetRecord* record) override;

  // The module of the lowest bag index that has one, else null.
  virtual IPet* FirstPet();

  // IEventPublisher: only IPetSelectChangedEvent listeners are taken.
  void AddListener(IEvent* listener, EventParam parameter) override;
  void RemoveListener(IEvent* listener) override;

  // IPetListPetListProtocolHandlerEvent
  void OnPetListed(PetRecord record) override;
  void OnPetRemoved(PetRecord record) override;

  // The message-map handlers; both answer 0.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);

  // For inspection.
  const std::map<int, IPet*>& Bag() const { return m_bag; }
  const CEventPublisherHelper<IPetSelectChangedEvent>& SelectListeners() const {
    return m_selectListeners;
  }

 private:
  IItemManager* ItemManager() const;
  IItemContainer* ContainerRow(int container, int row) const;
  // Empties every cell of a container row.
  void EmptyRow(int container, int row);
  // Creates an item of the kind and type, puts it into the cell with the
  // count, gives it the record and the record's id; 0 when none was made.
  IItem* PutRecordItem(IItemContainer* container, int cell, int itemKind, const PetRecord& record,
                       int count);
  // A pet module for an index whose pet item is in place, or null.
  IPet* MakePetModule(int index);
  // Releases the index's module; the pet left the bag for good.
  void RemovePet(int index);
  // Whether the record lists again the summoned pet that the index holds.
  bool ListsSummonedPetAgain(const PetRecord& record);
  // Whether the index holds a pet: a module or a pet item.
  bool HoldsPet(int index);
  // Empties every pet-window container that the bag writes.
  void EmptyPetCells();
  void FireWindowEvent(int kind);
  void ShowSkillChanges(int index, const SkillGridBlock& grid, int kind);
  // The skill's name when the skill-name table holds one shorter than 32
  // bytes; false otherwise.
  bool SkillName(int skillId, char (&name)[32]) const;
  IPet* MainPetOfSummoned() const;
  void PassPetState(int index, int state);

  IRemindSystem* m_pRemindSystem = nullptr;
  IItemLogic* m_pItemLogic = nullptr;
  IRecordLoader* m_pRecordLoader = nullptr;
  IGameUI* m_pGameUI = nullptr;
  IModule* m_pActivedPet = nullptr;         // "Menagerie2.ActivedPet"
  IModule* m_pStateTab = nullptr;           // "Menagerie2.PetStateTabUILogic"
  IModule* m_pProtocolPublisher = nullptr;  // "Menagerie2.PetProtocolHandlerEventPublisher"
  IPetSystem* m_pPetSystem = nullptr;       // "Menagerie2.PetSystemLogic"
  CEventPublisherHelper<IPetSelectChangedEvent> m_selectListeners;
  std::map<int, IPet*> m_bag;
  IPet* m_pViewedPet = nullptr;
};
