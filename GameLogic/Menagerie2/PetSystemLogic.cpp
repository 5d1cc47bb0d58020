#include "PetSystemLogic.h"

#include <cstring>

#include "ActorServices.h"
#include "Exports.h"
#include "GameUI.h"
#include "IActivedPet.h"
#include "IPet.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetAttrEngine.h"
#include "PetRecords.h"
#include "PetSystemAccess.h"
#include "PetSystemGlobals.h"
#include "ResourceServices.h"
#include "SharedTables.h"
#include "SkillServices.h"
#include "SystemEvents.h"

namespace {

// Serves both as the p2 value that OnUIEvent1135 waits for and as the number handed to the
// reminder system.
constexpr int kReminderNotice = 21504;

// Resource tables of the aptitude caps and the rows they are read at.
constexpr int kTablePetClasses = 41;
constexpr int kTablePetStars = 42;
// Byte offsets into the kind row. The last field read is two bytes at 0x240, so a row must be at
// least 0x242 (578) bytes long.
constexpr std::size_t kKindRowClassId = 0x234;
constexpr std::size_t kKindRowStrengthFactor = 0x23a;
constexpr std::size_t kKindRowWisdomFactor = 0x23c;
constexpr std::size_t kKindRowLifeForceFactor = 0x23e;
constexpr std::size_t kKindRowSpiritFactor = 0x240;
constexpr std::size_t kClassRowGrowth = 2;
constexpr std::size_t kStarRowValue = 2;
constexpr std::int32_t kAptitudeScaleFloor = 1200;

// Copies the bytes instead of casting the pointer because fields need not be aligned: the growth
// value, for one, is a 32-bit number at offset 2. The offset is not checked against the row's
// length, so the caller must know the layout.
template <class T>
T ReadRow(const void* row, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(row) + offset, sizeof value);
  return value;
}

// factor x growth x scale / 10000 with the 32-bit signed products of the
// formula (wrapping, not undefined, on overflow), truncating toward zero.
int AptitudeCap(std::int16_t factor, std::int32_t growth, std::int16_t scale) {
  // Going through unsigned keeps the sign: -5 x 10 x 1200 comes back as -60000 and gives -6. A
  // fraction is dropped: 15 x 7 x 1200 = 126000 gives 12.
  const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(factor) *
                                                 static_cast<std::uint32_t>(growth) *
                                                 static_cast<std::uint32_t>(scale));
  return product / 10000;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPetSystemLogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
ON_EVENT(kCategoryGame, kCodeHostNotice, OnUIEvent1135)
ON_EVENT(kCategoryGame, kCodeTemporaryRecall, OnUIEvent1207)
END_MESSAGE_MAP(CPetSystemLogic)

MENAGERIE2_FACTORY(CreatePetSystemLogic) {
  return CreateModuleObject<CPetSystemLogic>(kernel, owner, name);
}

CPetSystemLogic::CPetSystemLogic() : CSingleton<CPetSystemLogic>(this) {}

IPetSystem* LibraryPetSystem() { return CSingleton<CPetSystemLogic>::m_pSingleton; }

// The module-wide values point into the host that started this module: they
// go with it, so that a later host in the same process starts from nothing.
CPetSystemLogic::~CPetSystemLogic() {
  // Only the object that the singleton pointer names may clear the shared values; another instance
  // going away leaves them alone. The test works here because the CSingleton base is destroyed
  // after this body has run.
  if (m_pSingleton == this) ForgetStartUp();
}

void CPetSystemLogic::ForgetStartUp() {
  // Covers the shared values and, through the null record, the attribute engine. The member
  // pointers and the listener registrations of this object are not touched.
  ClearPetSystemGlobals();
  LoadAttrGrowthTable(nullptr);
}

void CPetSystemLogic::FindPublishers() {
  m_pPetPackPublisher = FindService<IModule>(menagerie2::kKeyPetPackLogic);
  m_pStateTabPublisher = FindService<IModule>(menagerie2::kKeyPetStateTabUILogic);
  m_pProtocolPublisher = FindService<IModule>(menagerie2::kKeyPetProtocolHandlerEventPublisher);
}

// ---------------------------------------------------------------------------
// Start and stop

int CPetSystemLogic::OnStart(CKernelEvent* event) {
  // A start that stops half-way must not leave an earlier start's values.
  ForgetStartUp();
  IModuleRegistry* registry = KernelRegistry();
  if (registry == nullptr) return 0;

  // Without a required service the start stops here, before it listens to
  // anything or loads the module-wide values.
  const bool allFound = FindServices(
      Optional(m_pPetPack, menagerie2::kKeyPetPackLogic),
      Optional(m_pSelectedPet, menagerie2::kKeySelectedPet),
      Optional(m_pActivedPet, menagerie2::kKeyActivedPet),
      Optional(m_pStateTab, menagerie2::kKeyPetStateTabUILogic),
      Optional(m_pProtocolHandler, menagerie2::kKeyPetProtocolHandler),
      Required(m_pRemindSystem, kServiceKeyRemindSystem),
      Required(m_pSkillLogic, kServiceKeySkillLogic), Required(m_pActorMgr, kServiceKeyActorMgr),
      Required(m_pGameUI, kServiceKeyGameUI), Required(m_pResourceMgr, kServiceKeyResourceMgr),
      Optional(m_pItemLogic, kServiceKeyItemLogic));
  if (!allFound) return 1;

  FindPublishers();
  if (IEventPublisher* stateTab = PublisherOf(m_pStateTabPublisher))
    stateTab->AddListener(static_cast<IPetStateChangedEvent*>(this), 0);
  if (IEventPublisher* petPack = PublisherOf(m_pPetPackPublisher))
    petPack->AddListener(static_cast<IPetSelectChangedEvent*>(this), 0);
  if (IEventPublisher* protocol = PublisherOf(m_pProtocolPublisher))
    protocol->AddListener(static_cast<IPetEnterWorldProtocolHandlerEvent*>(this), 0);

  LoadPetLevelGrowthRecord(registry);
  InitPetSystemGlobals(event, GetKernel());
  return 0;
}

int CPetSystemLogic::OnStop(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;
  FindPublishers();
  if (IEventPublisher* stateTab = PublisherOf(m_pStateTabPublisher))
    stateTab->RemoveListener(static_cast<IPetStateChangedEvent*>(this));
  if (IEventPublisher* petPack = PublisherOf(m_pPetPackPublisher))
    petPack->RemoveListener(static_cast<IPetSelectChangedEvent*>(this));
  // The enter-world listener stays with the protocol publisher.
  // The bag releases every pet at its stop: no pet of the next session is
  // the summoned one, nor the one a recall of this session took out.
  m_nSummonedIndex = -1;
  m_bRecalled = 0;
  m_nRecalledIndex = -1;
  return 0;
}

// ---------------------------------------------------------------------------
// Host events

int CPetSystemLogic::OnUIEvent1135(CKernelEvent* event) {
  if (event != nullptr && event->p2 == kReminderNotice && m_pRemindSystem != nullptr)
    m_pRemindSystem->Remind(kReminderNotice, 0);
  return 0;
}

int CPetSystemLogic::OnUIEvent1207(CKernelEvent* event) {
  IPetStateTabUILogic* stateTab = ServiceFromModule<IPetStateTabUILogic>(m_pStateTab);
  if (event == nullptr || stateTab == nullptr) return 0;
  if (event->p1 == 1) {
    // The recall is for the summoned pet; noted before the request, whose
    // answers may end the summoning.
    IActivedPet* actived = GetActivedPetModule();
    IPet* summoned = actived != nullptr ? actived->GetMainPet() : nullptr;
    const PetRecord* record = summoned != nullptr ? summoned->GetPetRecord() : nullptr;
    if (stateTab->RecallPet() != 0) {
      m_bRecalled = 1;
      m_nRecalledIndex = summoned->GetBagIndex();
      m_nRecalledPetId = record != nullptr ? record->petId : 0;
    }
  } else if (m_bRecalled != 0) {
    // The re-summon brings back the pet that was recalled, not whichever pet
    // is selected now; nothing when that pet left the bag. The state tab
    // summons the selected pet, so the recalled one is selected first (as
    // it would be once it enters the world).
    if (IPet* recalled = RecalledPet(); recalled != nullptr && m_pPetPack != nullptr) {
      if (GetSelectedPet() != recalled) m_pPetPack->SelectPet(recalled);
      stateTab->SummonPet();
    }
    m_bRecalled = 0;
    m_nRecalledIndex = -1;
  }
  return 0;
}

IPet* CPetSystemLogic::RecalledPet() {
  IPet* pet = GetPet(m_nRecalledIndex);
  const PetRecord* record = pet != nullptr ? pet->GetPetRecord() : nullptr;
  return record != nullptr && record->petId == m_nRecalledPetId ? pet : nullptr;
}

// ---------------------------------------------------------------------------
// Typed events

void CPetSystemLogic::OnSelectChanged(IPet* pet) {
  m_nSelectedIndex = pet != nullptr ? pet->GetBagIndex() : -1;
}

void CPetSystemLogic::OnPetSummoned(IPet* pet) {
  // A summon for an index that holds no pet (an enter-world or a state
  // answer for an empty index) says nothing about the pet that is summoned.
  if (pet == nullptr) return;
  const int index = pet->GetBagIndex();
  m_nSummonedIndex = index;
  if (IPetStateTabUILogic* stateTab = ServiceFromModule<IPetStateTabUILogic>(m_pStateTabPublisher))
    stateTab->NotifyPetActive();
  // The summoned pet's bar is rebuilt and the AI bar shown whether or not the
  // state tab is there.
  if (m_pPetPack != nullptr) {
    m_pPetPack->ClearSummonedPetCells();
    m_pPetPack->FillSummonedPetCells();
  }
  if (m_pGameUI != nullptr)
    m_pGameUI->FireUIEvent(kUIEventShowPetAIAccelBar, TEXT(PetAIBarShowFormat), 1);
  // The summoned pet becomes the selected one through the bag, like every
  // selection, so that the windows show the pet their commands act on.
  if (m_pPetPack != nullptr && GetSelectedPet() != pet) m_pPetPack->SelectPet(pet);
  m_nSelectedIndex = index;
}

void CPetSystemLogic::OnPetState0(IPet* pet) {
  // Only the summoned pet counts: with index 3 summoned, an event for the pet at 5 changes
  // nothing. The selected index is kept in either case.
  if (pet == nullptr || pet->GetBagIndex() != m_nSummonedIndex) return;
  m_nSummonedIndex = -1;
  if (m_pPetPack != nullptr) m_pPetPack->ClearSummonedPetCells();
}

void CPetSystemLogic::OnPetState1(IPet* pet) { OnPetState0(pet); }

void CPetSystemLogic::OnPetLeavingBag(IPet* pet) {
  if (pet == nullptr || pet != GetSummonedPet()) return;
  m_nSummonedIndex = -1;
  if (m_pPetPack != nullptr) m_pPetPack->ClearSummonedPetCells();
}

void CPetSystemLogic::OnEnterWorld(const PetEnterWorldMsg* message) {
  IPet* pet = nullptr;
  // When the message or the bag is missing, or the bag has no such pet, the null pet still reaches
  // OnPetSummoned and resets both indices.
  if (m_pPetPack != nullptr && message != nullptr)
    pet = m_pPetPack->GetPet(message->bagIndex, kPetKindOwn);
  IActor* actor = pet != nullptr ? pet->GetActor() : nullptr;
  if (IAvatar* avatar = actor != nullptr ? actor->GetAvatar() : nullptr) avatar->Refresh(1);
  OnPetSummoned(pet);
}

// ---------------------------------------------------------------------------
// IPetSystem

IPet* CPetSystemLogic::GetPet(int index) {
  // The index is passed on unchecked, including the -1 that stands for no pet, so the bag decides
  // what the selected and summoned getters return then.
  return m_pPetPack != nullptr ? m_pPetPack->GetPet(index, kPetKindOwn) : nullptr;
}

IPet* CPetSystemLogic::GetSelectedPet() { return GetPet(m_nSelectedIndex); }

IPet* CPetSystemLogic::GetSummonedPet() { return GetPet(m_nSummonedIndex); }

ISelectedPet* CPetSystemLogic::GetSelectedPetModule() {
  return ServiceFromModule<ISelectedPet>(m_pSelectedPet);
}

IActivedPet* CPetSystemLogic::GetActivedPetModule() {
  return ServiceFromModule<IActivedPet>(m_pActivedPet);
}

IActor* CPetSystemLogic::GetSelectedPetActor() {
  IPet* pet = GetSelectedPet();
  return pet != nullptr ? pet->GetActor() : nullptr;
}

IActor* CPetSystemLogic::GetSummonedPetActor() {
  IPet* pet = GetSummonedPet();
  return pet != nullptr ? pet->GetActor() : nullptr;
}

IActor* CPetSystemLogic::GetCurrentPetActor() { return GetSummonedPetActor(); }

int CPetSystemLogic::GetSelectedIndex() {
  // Asks the pet instead of returning the field: if the field holds 4 but the bag has no pet
  // there, the answer is -1. SelectedIndexField still gives 4.
  IPet* pet = GetSelectedPet();
  return pet != nullptr ? pet->GetBagIndex() : -1;
}

int CPetSystemLogic::GetSummonedIndex() {
  IPet* pet = GetSummonedPet();
  return pet != nullptr ? pet->GetBagIndex() : -1;
}

int CPetSystemLogic::GetUsableBagSlots() {
  IActor* hero = m_pActorMgr != nullptr ? m_pActorMgr->GetHero() : nullptr;
  return hero != nullptr ? PlayerDataPetBarCells(hero->GetPlayerData()) : 0;
}

IPet* CPetSystemLogic::GetViewedPet() {
  return m_pPetPack != nullptr ? m_pPetPack->GetViewedPet() : nullptr;
}

int CPetSystemLogic::GetViewedPetActorID() {
  IPet* pet = GetViewedPet();
  IActor* actor = pet != nullptr ? pet->GetActor() : nullptr;
  return actor != nullptr ? actor->GetID() : -1;
}

void CPetSystemLogic::SetViewedPetActor(int actorId) {
  if (IPet* pet = GetViewedPet()) pet->SetActorID(actorId);
}

int CPetSystemLogic::ComputeAptitudeCaps(int out[4], const void* kindRow) {
  // Every failing path returns 0 before out is written, so the caller's array is either filled
  // completely or unchanged.
  if (out == nullptr || kindRow == nullptr || m_pResourceMgr == nullptr) return 0;
  IResTable* classes = m_pResourceMgr->GetTable(kTablePetClasses);
  IResTable* stars = m_pResourceMgr->GetTable(kTablePetStars);
  if (classes == nullptr || stars == nullptr) return 0;
  const void* classRow = classes->GetRow(ReadRow<std::int16_t>(kindRow, kKindRowClassId), 2);
  if (classRow == nullptr) return 0;
  const auto growth = ReadRow<std::int32_t>(classRow, kClassRowGrowth);

  // Finds the largest star value, but never less than the floor: 900, 1500 and 1300 give 1500,
  // while an empty table or values below 1200 give 1200.
  std::int32_t scale = kAptitudeScaleFloor;
  const int rows = stars->GetRowCount();
  for (int i = 0; i < rows; ++i) {
    const void* row = stars->GetRowAt(i);
    if (row == nullptr) continue;
    const auto value = ReadRow<std::int32_t>(row, kStarRowValue);
    if (value >= scale) scale = value;
  }
  // The formula takes the scale as a signed 16-bit number, so star values keep their size only up
  // to 32767.
  const auto scale16 = static_cast<std::int16_t>(scale);

  // The output order is life force, spirit, strength, wisdom, unlike the row, where strength and
  // wisdom come first. With factor 1000, growth 100 and scale 1200 a cap is 120000000 / 10000 =
  // 12000.
  out[0] = AptitudeCap(ReadRow<std::int16_t>(kindRow, kKindRowLifeForceFactor), growth, scale16);
  out[1] = AptitudeCap(ReadRow<std::int16_t>(kindRow, kKindRowSpiritFactor), growth, scale16);
  out[2] = AptitudeCap(ReadRow<std::int16_t>(kindRow, kKindRowStrengthFactor), growth, scale16);
  out[3] = AptitudeCap(ReadRow<std::int16_t>(kindRow, kKindRowWisdomFactor), growth, scale16);
  return 1;
}

AttrValueList* CPetSystemLogic::GetPetRecordAttrs(AttrValueList* out, const PetRecord* record) {
  if (out == nullptr) return nullptr;
  // Emptied before the other checks, so a failure returns an empty list and no leftovers. Null is
  // returned only for a null out.
  ClearAttrValueList(*out);
  if (m_pItemLogic == nullptr || record == nullptr) return out;
  PetItemData data{};
  // A negative result means the record could not be unpacked. Otherwise the data is turned into an
  // attribute block first, and the list is made from that block.
  if (m_pItemLogic->UnpackPetData(&data, record) < 0) return out;
  AttrBlock block{};
  BuildPetAttrs(&data, &block);
  ListAllAttrs(out, &block);
  return out;
}

void CPetSystemLogic::SetActorAttribute(IActor* actor, int attributeId, int value) {
  if (m_pActorMgr != nullptr) m_pActorMgr->SetActorAttribute(actor, attributeId, value);
}
