// The pet-system module: the facade that the other modules ask for the
// selected, summoned and viewed pets (IPetSystem), and the module whose start
// handler runs the pet system's start-up.
//
// It keeps the selected and the summoned pet's bag index from the pet bag's
// select-changed event, the state tab's state-changed event and the
// protocol's enter-world event; recalls and re-summons the pet on the host's
// temporary-recall event (2600, 1207); and turns the host notice
// (2600, 1135) with p2 = 21504 into that reminder. One instance exists; the
// start-up and the pet object reach it through its singleton pointer.
//
// Partner modules that are not part of the build (the selected-pet module,
// the state tab) are looked up like the others and their calls skipped while
// they are absent.
#pragma once

#include <cstdint>

#include "IPetPackLogic.h"
#include "IPetStateTabUILogic.h"
#include "IPetSystem.h"
#include "PetProtocolEvents.h"
#include "kernel.h"

class IActorMgr;
class IGameUI;
class IItemLogic;
class IRemindSystem;
class IResourceMgr;

class CPetSystemLogic : public TModuleHelper<IPetSystem>,
                        public IEventListener,
                        public TEventHelper<IPetSelectChangedEvent, 1>,
                        public TEventHelper<IPetStateChangedEvent, 1>,
                        public TEventHelper<IPetEnterWorldProtocolHandlerEvent, 1>,
                        public CSingleton<CPetSystemLogic>,
                        public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetSystemLogic)

 public:
  CPetSystemLogic();
  ~CPetSystemLogic() override;

  // IPetSystem
  IPet* GetPet(int index) override;
  IPet* GetSelectedPet() override;
  IPet* GetSummonedPet() override;
  ISelectedPet* GetSelectedPetModule() override;
  IActivedPet* GetActivedPetModule() override;
  IActor* GetSelectedPetActor() override;
  IActor* GetSummonedPetActor() override;
  IActor* GetCurrentPetActor() override;
  int GetSelectedIndex() override;
  int GetSummonedIndex() override;
  int GetUsableBagSlots() override;
  IPet* GetViewedPet() override;
  int GetViewedPetActorID() override;
  void SetViewedPetActor(int actorId) override;
  int ComputeAptitudeCaps(int out[4], const void* kindRow) override;
  AttrValueList* GetPetRecordAttrs(AttrValueList* out, const PetRecord* record) override;

  // IPetSelectChangedEvent: the selected index follows the bag's selection.
  void OnSelectChanged(IPet* pet) override;

  // The state tab's IPetStateChangedEvent operations (also called by
  // OnEnterWorld). A summoned pet also becomes the selected pet.
  void OnPetSummoned(IPet* pet) override;
  void OnPetState0(IPet* pet) override;
  void OnPetState1(IPet* pet) override;

  // IPetEnterWorldProtocolHandlerEvent
  void OnEnterWorld(const PetEnterWorldMsg* message) override;

  // IPetSystem, after the destructor.
  void SetActorAttribute(IActor* actor, int attributeId, int value) override;
  void OnPetLeavingBag(IPet* pet) override;

  // The raw indices as the typed events left them (for inspection).
  int SelectedIndexField() const { return m_nSelectedIndex; }
  int SummonedIndexField() const { return m_nSummonedIndex; }
  bool RecalledFlag() const { return m_bRecalled != 0; }

  // The message-map handlers.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);
  int OnUIEvent1135(CKernelEvent* event);  // a host notice, p2 the reminder number
  int OnUIEvent1207(CKernelEvent* event);  // temporary recall (p1 = 1) and re-summon

 private:
  // Finds the three publishers this module listens to (at start and again
  // at stop, where it leaves them).
  void FindPublishers();
  // The pet that the temporary recall took out of the world, while it is
  // still in the bag at its index; null otherwise.
  IPet* RecalledPet();
  // Drops what the start-up found (the module-wide values and the attribute
  // engine's level-growth record and record loader).
  static void ForgetStartUp();

  IModule* m_pActivedPet = nullptr;     // "Menagerie2.ActivedPet"
  IModule* m_pSelectedPet = nullptr;    // "Menagerie2.SelectedPet"
  IPetPackLogic* m_pPetPack = nullptr;  // "Menagerie2.PetPackLogic"
  IModule* m_pStateTab = nullptr;       // "Menagerie2.PetStateTabUILogic"
  IGameUI* m_pGameUI = nullptr;
  IRemindSystem* m_pRemindSystem = nullptr;
  IActorMgr* m_pActorMgr = nullptr;
  IModule* m_pSkillLogic = nullptr;  // required at start, not used
  IItemLogic* m_pItemLogic = nullptr;
  IResourceMgr* m_pResourceMgr = nullptr;
  IModule* m_pStateTabPublisher = nullptr;
  IModule* m_pPetPackPublisher = nullptr;
  IModule* m_pProtocolPublisher = nullptr;
  IModule* m_pProtocolHandler = nullptr;  // looked up, not used
  std::int32_t m_nSelectedIndex = -1;
  std::int32_t m_nSummonedIndex = -1;
  std::int32_t m_bRecalled = 0;
  // Which pet the temporary recall took out: the re-summon is for it.
  std::int32_t m_nRecalledIndex = -1;
  std::uint64_t m_nRecalledPetId = 0;
};
