// The state tab's class, start and stop, summon and recall, and the pet
// state changes. The page's commands and equipment moves are in
// PetStateTabCommands.cpp, its drawing and texts in PetStateTabDrawing.cpp,
// the server's results in PetStateTabResults.cpp.
#include "PetStateTabUILogic.h"

#include <lua.hpp>

#include "ActorServices.h"
#include "DeviceDisplay.h"
#include "EffectServices.h"
#include "Exports.h"
#include "GameUI.h"
#include "IActivedPet.h"
#include "IPet.h"
#include "IPetProtocolHandler.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetStateTabShared.h"
#include "ResourceServices.h"
#include "ScriptEntry.h"
#include "SystemEvents.h"

namespace {

using statetab::PetStateOf;

constexpr EventParam kSummonNoticeValue = 4;

constexpr char kCheckSource[] = "PetStateTabUILogic";
// Fixed numbers handed to ReportCheckFailed to tell the two frame images apart. They are not taken
// from the compiler's line count, so edits to this file do not move them.
constexpr int kCheckLineModelFrame = 467;
constexpr int kCheckLinePortraitFrame = 473;

// In SetPetState, rest is the one state that lets the pet's timer run; ready stops it, as every
// other state does. Both take a pet that was out in the world off the scene.
constexpr int kPetStateRest = 0;
constexpr int kPetStateReady = 1;
constexpr int kHeroStateNoSummon = 35;

constexpr int kEveryControl = 0;
constexpr int kControlEquipment = statetab::kPetEquipment;
constexpr int kControlPortrait = statetab::kPortraitCells;
constexpr int kControlViewedPortrait = statetab::kViewedPortraitCells;

// Takes a pet's actor out of sight, as the summoned-pet module hides the
// summoned pet's: the hero's selection of it ends first.
void HideActorOf(IActorMgr* actors, IPet* pet) {
  IActor* actor = pet != nullptr ? pet->GetActor() : nullptr;
  if (actor == nullptr) return;
  // Only a selection of this very actor is ended; a hero who has some other target keeps it. This
  // comes before the hiding, so the hero is not left with an unseen target.
  if (actors != nullptr && actors->GetSelectedTargetID() == actor->GetID())
    actors->SelectTarget(nullptr, 1, 0);
  actor->SetVisible(false);
}

// Takes 1 to kStarCount from MakeStarEffects. Every value outside 1-4 gets the fifth name, so the
// result is never null, but a kStarCount above 5 would repeat the fifth effect.
const char* StarEffectName(int k) {
  switch (k) {
    case 1:
      return TEXT(StateStarEffect1);
    case 2:
      return TEXT(StateStarEffect2);
    case 3:
      return TEXT(StateStarEffect3);
    case 4:
      return TEXT(StateStarEffect4);
    default:
      return TEXT(StateStarEffect5);
  }
}

}  // namespace

// Only these three events come through the map. Item, selection, protocol and window events reach
// the class as a listener, through the registrations made in OnStart and taken back in OnStop.
BEGIN_MESSAGE_MAP(CPetStateTabUILogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
ON_EVENT(kCategoryItemMove, kCodeDeferredMove, OnDeferredItem)
END_MESSAGE_MAP(CPetStateTabUILogic)

MENAGERIE2_FACTORY(CreatePetStateTabUILogic) {
  return CreateModuleObject<CPetStateTabUILogic>(kernel, owner, name);
}

// The singleton base is given this object so that static functions called from script, such as
// LuaPushSelectedPetIndex, can find the module through m_pSingleton.
CPetStateTabUILogic::CPetStateTabUILogic() : CSingleton<CPetStateTabUILogic>(this) {}

// The host may end the module without a stop: the images it still holds are
// its own to release.
CPetStateTabUILogic::~CPetStateTabUILogic() { ReleaseImages(); }

// May run twice, at the stop and again in the destructor: each pointer is nulled after its
// release, so the second run finds nothing. The null also tells MakeImages to load the image again
// at a later start.
void CPetStateTabUILogic::ReleaseImages() {
  for (IImage** image : {&m_pDragMaskImage, &m_pModelFrameImage, &m_pPortraitFrameImage}) {
    if (*image != nullptr) (*image)->Release();
    *image = nullptr;
  }
}

// Asked anew at each call and not kept, because the summoned pet can change within one method, as
// in SetPetState while its listeners run. Null means no module or no summoned pet.
IPet* CPetStateTabUILogic::SummonedPet() const {
  return m_pActivedPet != nullptr ? m_pActivedPet->GetMainPet() : nullptr;
}

IPet* CPetStateTabUILogic::SelectedPet() const {
  return m_pSelectedPet != nullptr ? m_pSelectedPet->GetSelectedPet() : nullptr;
}

// The GUID goes with the index because an index alone names a place in the list, not a pet. PetOf
// turns the pair back into a pointer, so no pet pointer has to be held while an answer is awaited.
CPetStateTabUILogic::PetRef CPetStateTabUILogic::RefOf(IPet* pet) {
  return pet != nullptr ? PetRef{pet->GetBagIndex(), pet->GetGUID()} : PetRef{};
}

// Gives the pet only while it still sits at its old index. With a reference to index 3 and GUID A,
// a pet with GUID B now at index 3 gives null, as does an empty place.
IPet* CPetStateTabUILogic::PetOf(const PetRef& ref) const {
  if (m_pPetPackLogic == nullptr || !IsPetBagIndex(ref.bagIndex)) return nullptr;
  IPet* pet = m_pPetPackLogic->GetPet(ref.bagIndex, kPetKindOwn);
  return pet != nullptr && pet->GetGUID() == ref.guid ? pet : nullptr;
}

// Null both without a protocol handler and when the handler does not offer the list interface; the
// summon and recall methods test for it before they send.
IPetListProtocolHandler* CPetStateTabUILogic::ListRequests() const {
  return m_pProtocolHandler != nullptr
             ? RequestInterface<IPetListProtocolHandler>(m_pProtocolHandler)
             : nullptr;
}

// ---------------------------------------------------------------------------
// Start and stop

void CPetStateTabUILogic::FindPublishers() {
  // Run at the stop as well as at the start, so that listeners are removed from the publishers the
  // registry names at that moment, not through pointers kept since the start.
  m_pProtocolPublisher = FindService<IModule>(TEXT(KeyStateProtocolPublisher));
  m_pItemEventPublisher = FindService<IModule>(TEXT(KeyStateItemPublisher));
  m_pPackPublisher = FindService<IModule>(TEXT(KeyStatePackPublisher));
  m_pUIEventPublisher = FindService<IModule>(TEXT(KeyStateUIPublisher));
}

// The services come first because all later steps use them: the publishers for the listeners, the
// game UI for the callbacks, the display for the images and the effect manager for the stars. A
// service that is missing does not end the start; the steps that depend on it are passed over or
// tested one by one.
int CPetStateTabUILogic::OnStart(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;

  m_pGameUI = FindService<IGameUI>(TEXT(KeyStateGameUI));
  m_pRemindSystem = FindService<IRemindSystem>(TEXT(KeyStateRemindSystem));
  m_pItemLogic = FindService<IItemLogic>(TEXT(KeyStateItemLogic));
  m_pDisplay = FindService<IDisplay>(TEXT(KeyStateDisplay));
  m_pDevice = FindService<IDevice>(TEXT(KeyStateDevice));
  m_pMoveGuard = FindService<IItemMoveGuard>(TEXT(KeyStateMoveGuard));
  m_pActorMgr = FindService<IActorMgr>(TEXT(KeyStateActorMgr));
  m_pEffectMgr = FindService<IEffectMgr>(TEXT(KeyStateEffectMgr));
  m_pEntityMgr = FindService<IEntityMgr>(TEXT(KeyStateEntityMgr));
  m_pActivedPet = FindService<IActivedPet>(TEXT(KeyStateActivedPet));
  m_pSelectedPet = FindService<ISelectedPet>(TEXT(KeyStateSelectedPet));
  m_pPetPackLogic = FindService<IPetPackLogic>(TEXT(KeyStatePetPack));
  m_pProtocolHandler = FindService<IPetProtocolHandler>(TEXT(KeyStateProtocol));
  m_pRecordLoader = FindService<IRecordLoader>(TEXT(KeyStateRecordLoader));

  FindPublishers();
  // The cast chooses which of the class's event interfaces is registered. OnStop must use the same
  // cast for the same publisher, so that the pointer it removes is the one added here.
  if (IEventPublisher* items = PublisherOf(m_pItemEventPublisher))
    items->AddListener(static_cast<IItemEvent*>(this), 0);
  if (IEventPublisher* pack = PublisherOf(m_pPackPublisher))
    pack->AddListener(static_cast<IPetSelectChangedEvent*>(this), 0);
  if (IEventPublisher* protocol = PublisherOf(m_pProtocolPublisher)) {
    // One publisher serves three interfaces, and the parameter says which group of results each is
    // registered for. A further protocol interface needs its own line here and a matching removal
    // in OnStop.
    protocol->AddListener(static_cast<IPetListPetListOptionProtocolHandlerEvent*>(this),
                          kPetListenListOption);
    protocol->AddListener(static_cast<IPetListPetWearProtocolHandlerEvent*>(this), kPetListenWear);
    protocol->AddListener(static_cast<IPetAttrProtocolHandlerEvent*>(this), kPetListenAttr);
  }
  if (IEventPublisher* ui = PublisherOf(m_pUIEventPublisher))
    ui->AddListener(static_cast<IPetStateTabUIEvent*>(this), 0);

  if (m_pGameUI != nullptr) {
    // Every script function and draw callback below is registered under this ID, which lets OnStop
    // drop them all with the single UnregisterModule call.
    const int id = GetID();
    // The names are stored scrambled: the table is made when it is registered.
    const ScriptFunctionRow scriptFunctions[] = {
        {TEXT(StateFnRotateModel), &ScriptEntry<&RotateModel>},
        {TEXT(StateFnSelectedIndex), &ScriptEntry<&LuaPushSelectedPetIndex>},
        {TEXT(StateFnAptitudeText), &ScriptEntry<&LuaPushAptitudeText>},
        {TEXT(StateFnOtherAptitudeText), &ScriptEntry<&LuaPushOtherAptitudeText>},
    };
    RegisterScriptFunctions(*m_pGameUI, scriptFunctions, id);
    m_pGameUI->RegisterUICallback(kUICallbackControlDraw, &DrawControlCallback, id, kEveryControl,
                                  0, 0, 0);
    for (const int control : {kControlEquipment, kControlPortrait, kControlViewedPortrait})
      m_pGameUI->RegisterUICallback(kUICallbackCellDraw, &DrawCellCallback, id, control, 0, 0, 0);
  }
  MakeImages();
  MakeStarEffects();
  return 0;
}

void CPetStateTabUILogic::MakeImages() {
  // Each image is made only while its pointer is null, so a second start without a stop neither
  // leaks nor reloads one. A failed load leaves null and is tried again at the next start; only
  // the two frames report it.
  if (m_pDragMaskImage == nullptr)
    m_pDragMaskImage = CreateIImageByPath(m_pDisplay, TEXT(StateImageDragMask), 0, 0, 0);
  if (m_pModelFrameImage == nullptr) {
    m_pModelFrameImage = CreateIImageByPath(m_pDisplay, TEXT(StateImageModelFrame), 0, 0, 0);
    if (m_pModelFrameImage == nullptr)
      ReportCheckFailed(GetKernel(), kCheckSource, kCheckLineModelFrame);
  }
  if (m_pPortraitFrameImage == nullptr) {
    m_pPortraitFrameImage = CreateIImageByPath(m_pDisplay, TEXT(StateImagePortraitFrame), 0, 0, 0);
    if (m_pPortraitFrameImage == nullptr)
      ReportCheckFailed(GetKernel(), kCheckSource, kCheckLinePortraitFrame);
  }
}

// The effects play from the first start on; a later start keeps them.
void CPetStateTabUILogic::MakeStarEffects() {
  if (m_pEffectMgr == nullptr) return;
  for (int k = 1; k <= kStarCount; ++k) {
    // k counts from 1 and the arrays from 0, so star 1 is kept in element 0. An effect that could
    // not be created stays null and gets another try at the next start, while one that exists is
    // not played twice.
    if (m_pStarEffects[k - 1] != nullptr) continue;
    m_pStarEffects[k - 1] = m_pEffectMgr->CreateEffect(StarEffectName(k), 0, 1, 0.0f, 0, 100);
    if (m_pStarEffects[k - 1] != nullptr)
      m_nStarPlayIds[k - 1] = m_pEffectMgr->Play(m_pStarEffects[k - 1], 0, 0, 0);
  }
}

// Without a kernel nothing happens. Without a registry only the unregistering is skipped: the
// awaited checks, the images and the drag are still cleared, so a later start begins with none of
// them.
int CPetStateTabUILogic::OnStop(CKernelEvent*) {
  if (GetKernel() == nullptr) return 0;
  if (KernelRegistry() != nullptr) {
    FindPublishers();
    if (IEventPublisher* ui = PublisherOf(m_pUIEventPublisher))
      ui->RemoveListener(static_cast<IPetStateTabUIEvent*>(this));
    if (IEventPublisher* protocol = PublisherOf(m_pProtocolPublisher)) {
      protocol->RemoveListener(static_cast<IPetListPetListOptionProtocolHandlerEvent*>(this));
      protocol->RemoveListener(static_cast<IPetListPetWearProtocolHandlerEvent*>(this));
      protocol->RemoveListener(static_cast<IPetAttrProtocolHandlerEvent*>(this));
    }
    if (IEventPublisher* items = PublisherOf(m_pItemEventPublisher))
      items->RemoveListener(static_cast<IItemEvent*>(this));
    if (IEventPublisher* pack = PublisherOf(m_pPackPublisher))
      pack->RemoveListener(static_cast<IPetSelectChangedEvent*>(this));
    if (m_pGameUI != nullptr) m_pGameUI->UnregisterModule(GetID());
  }
  // No answer to a check of this session reaches the next one.
  m_PointChecksAwaited.clear();
  // The star effects are not released with the images. Their pointers stay set, and that is how
  // MakeStarEffects knows at a later start to keep them.
  ReleaseImages();
  // No drag end reaches a stopped module: nothing of the drag outlives it.
  EndDragAtStop();
  return 0;
}

// ---------------------------------------------------------------------------
// The module's own publisher

void CPetStateTabUILogic::AddListener(IEvent* listener, EventParam parameter) {
  // This publisher calls IPetStateChangedEvent methods only, so a listener without that interface
  // is ignored without a word. A null listener fails the cast and is ignored too.
  if (dynamic_cast<IPetStateChangedEvent*>(listener) != nullptr)
    m_StateChangedPublisher.AddListener(listener, parameter);
}

void CPetStateTabUILogic::RemoveListener(IEvent* listener) {
  if (dynamic_cast<IPetStateChangedEvent*>(listener) != nullptr)
    m_StateChangedPublisher.RemoveListener(listener);
}

// ---------------------------------------------------------------------------
// IPetStateTabUILogic

int CPetStateTabUILogic::GetCheckedPetIndex() { return m_nCheckedPetIndex; }

void CPetStateTabUILogic::SetCheckedPetIndex(int index) { m_nCheckedPetIndex = index; }

// Answers come in the order of the requests; an answer for a pet that has
// left its index since (released, or another pet listed there) names none.
int CPetStateTabUILogic::TakePointCheckAnswerIndex() {
  // The entry is removed before its pet is looked up, so the queue keeps step with the answers
  // even when a pet is gone. With pets at 2 and 4 awaited and the one at 2 released, the first
  // answer gives -1 and the second 4. An answer nobody awaits also gives -1.
  if (m_PointChecksAwaited.empty()) return -1;
  const PetRef check = m_PointChecksAwaited.front();
  m_PointChecksAwaited.pop_front();
  return PetOf(check) != nullptr ? check.bagIndex : -1;
}

void CPetStateTabUILogic::NotifyPetActive() {
  // An event held back by the drag's silence is dropped, not kept for later; the page is refreshed
  // by the next call made after the silence ends.
  if (m_pGameUI != nullptr && !m_dragSilence.Silent())
    m_pGameUI->FireUIEvent(kUIEventPetActive, "");
}

// Returns 0 when a check fails and nothing is sent, otherwise what the request returned. The pet's
// own state is not touched here; SetPetState writes it.
int CPetStateTabUILogic::SummonPet() {
  IPet* pet = SelectedPet();
  IPetListProtocolHandler* requests = ListRequests();
  if (pet == nullptr || requests == nullptr) return 0;
  if (PetStateOf(pet) == kPetStateSummoned) return 0;
  IActor* hero = m_pActorMgr != nullptr ? m_pActorMgr->GetHero() : nullptr;
  // A missing hero or state machine does not block the summon; only a hero known to be in the
  // forbidding state does.
  IActorStateMachine* heroStates = hero != nullptr ? hero->GetStateMachine() : nullptr;
  if (heroStates != nullptr && heroStates->IsInState(kHeroStateNoSummon)) return 0;
  const int result = requests->RequestSummon(pet->GetBagIndex());
  // Said after every summon that passed the checks, also one the sender refused.
  FireEvent(kCategorySummonNotice, kCodeSummonNotice, kSummonNoticeValue, 0, 0, 0);
  return result;
}

int CPetStateTabUILogic::RecallPet() {
  IPetListProtocolHandler* requests = ListRequests();
  if (m_pActivedPet == nullptr || requests == nullptr) return 0;
  IPet* pet = SummonedPet();
  // PetStateOf gives -1 for a null pet, so this one test also protects the use of pet in the next
  // line.
  if (PetStateOf(pet) != kPetStateSummoned) return 0;
  return requests->RequestRecall(pet->GetBagIndex());
}

void CPetStateTabUILogic::SetPetState(int petIndex, std::uint8_t state) {
  // Even when the state cannot be applied, the page is told to refresh.
  if (m_pPetPackLogic == nullptr || m_pActivedPet == nullptr || m_pGameUI == nullptr) {
    NotifyPetActive();
    return;
  }
  IPet* pet = m_pPetPackLogic->GetPet(petIndex, kPetKindOwn);
  IPetStatus* status = pet != nullptr ? pet->GetStateObject() : nullptr;
  // The pet was out in the world until this answer, summoned or not now.
  const bool wasOut = status != nullptr && status->GetPetState() == kPetStateSummoned;
  if (status != nullptr) {
    // wasOut had to be read before this write, which replaces the state it tests.
    status->SetPetState(state);
    PageChangedFor(pet);
    // A repeated rest answer leaves a timer that is already running alone.
    if (state != kPetStateRest)
      pet->SetTimerRunning(false);
    else if (!pet->IsTimerRunning())
      pet->SetTimerRunning(true);
  }
  // Read before anything is hidden or published, since either may change who the summoned pet is.
  IPet* summoned = m_pActivedPet->GetMainPet();
  const bool wasSummoned = summoned != nullptr && summoned->GetBagIndex() == petIndex;

  // Any state other than summoned, rest and ready passes both branches: it is written to the pet,
  // but no window is shown and no listener is told.
  if (state == kPetStateSummoned) {
    m_pGameUI->FireUIEvent(kUIEventShowWindow, TEXT(StateWindowSummoned));
    m_StateChangedPublisher.Publish(&IPetStateChangedEvent::OnPetSummoned, pet);
  } else if (state == kPetStateRest || state == kPetStateReady) {
    // Suppose pet 2 is out, pet 5 has become the summoned one, and a rest answer for 2 arrives:
    // wasSummoned is false, as the main pet's index is 5, but wasOut is true, so only the actor of
    // pet 2 is hidden. Calling HidePetActor there would act on pet 5.
    if (wasSummoned) {
      m_pActivedPet->HidePetActor();
      m_pActivedPet->StopAction();
    } else if (wasOut) {
      // Answers out of order: another pet was summoned before this one's
      // answer came, so this pet is no longer the summoned one, but its
      // actor still stands in the world.
      HideActorOf(m_pActorMgr, pet);
    }
    m_StateChangedPublisher.Publish(state == kPetStateRest ? &IPetStateChangedEvent::OnPetState0
                                                           : &IPetStateChangedEvent::OnPetState1,
                                    pet);
    // The listeners may have ended the summoning.
    if (m_pActivedPet->GetMainPet() == nullptr)
      m_pGameUI->FireUIEvent(kUIEventShowWindow, TEXT(StateWindowNoSummoned));
  }
  NotifyPetActive();
}

void CPetStateTabUILogic::OnPetStateChanged(int bagIndex, std::uint8_t state) {
  SetPetState(bagIndex, state);
}

// ---------------------------------------------------------------------------
// Summon and recall from the pet window

void CPetStateTabUILogic::OnSummonPet() { static_cast<void>(SummonPet()); }

// The window's recall is for the selected pet, not the summoned one.
void CPetStateTabUILogic::OnRecallPet() {
  IPet* pet = SelectedPet();
  IPetListProtocolHandler* requests = ListRequests();
  // The test is on the selected pet's own state, so this reaches a pet that is still out while the
  // module already names another as summoned; RecallPet cannot.
  if (pet == nullptr || requests == nullptr || PetStateOf(pet) != kPetStateSummoned) return;
  static_cast<void>(requests->RequestRecall(pet->GetBagIndex()));
}

// ---------------------------------------------------------------------------
// Script functions and callbacks

int CPetStateTabUILogic::LuaPushSelectedPetIndex(lua_State* L) {
  // A static function has no object, so it goes through the singleton. A missing module and an
  // empty selection both give the script -1, and exactly one value is pushed on every path,
  // matching the count returned.
  IPet* pet = m_pSingleton != nullptr ? m_pSingleton->SelectedPet() : nullptr;
  lua_pushinteger(L, pet != nullptr ? pet->GetBagIndex() : -1); /* index */
  return 1;
}

// OnListOption7, OnPetSkillsChanged, OnListOption11 and OnItemClick are not
// the state tab's business.
void CPetStateTabUILogic::OnListOption7(std::uint16_t) {}
void CPetStateTabUILogic::OnPetSkillsChanged(int, SkillGridBlock) {}
void CPetStateTabUILogic::OnListOption11(int, std::uint8_t) {}
void CPetStateTabUILogic::OnItemClick(const ItemCellEvent*) {}
