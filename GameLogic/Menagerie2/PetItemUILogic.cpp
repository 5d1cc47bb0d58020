// CPetItemUILogic, part 1: construction, start and stop, the dispatch of a
// use by its PetUseKind, the host's usable-query (3100, 5) and use (3100, 7)
// events, the answers of the module's questions and the two small script
// functions "lua_UseItemForPet" and "lua_GetPetType".
#include "PetItemUILogic.h"

#include "ActorServices.h"
#include "Exports.h"
#include "GameUI.h"
#include "IActivedPet.h"
#include "IPet.h"
#include "IPetBarUILogic.h"
#include "IPetPackLogic.h"
#include "IPetProtocolHandler.h"
#include "IPetSkillTabUILogic.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetItemUIShared.h"
#include "PetResourceTables.h"
#include "ResourceServices.h"
#include "ScriptArgs.h"
#include "ScriptEntry.h"
#include "SystemEvents.h"

using namespace petitemui;

namespace {

constexpr char kCheckSource[] = "PetItemUILogic";
constexpr int kCheckLineServices = 106;

// Binding choice (p2 of (3100, 5) and (3100, 7)) to binding filter.
constexpr int kFilterBoundOnly = 0;
constexpr int kFilterUnboundOnly = 1;
// Choice 1 gives filter 0 and choice 2 gives filter 1. Other choices, 0 included, give 2, which is
// neither of the two constants above.
int BindingFilterOf(EventParam choice) { return choice == 1 ? 0 : choice == 2 ? 1 : 2; }

// The bag item kind that (3100, 5) and (3100, 7) search with.
int QueryBagItemKind(int kind) {
  // Kinds without a case get 0. In a use request the kinds that search for themselves skip this
  // lookup, and the skill book's handler ignores the position that comes from it.
  switch (kind) {
    case kUseWashPotion:
      return kBagKindWashPotion;
    case kUseLifeEssence:
      return kBagKindLifeEssence;
    case kUseStrengthenStone:
      return kBagKindStrengthenStone;
    default:
      return 0;
  }
}

// Kinds whose handler searches the bag with its own bag item kind, so a use
// request hands on no position of its own.
bool HandlerSearchesItself(int kind) {
  // For these kinds the request hands on -1, which makes SearchBag run inside the handler, under
  // m_nRequestFilter if that is set.
  return kind == kUseAptitudeFruit || kind == kUseDirectItem || kind == kUseSkillUnseal ||
         kind == kUseSkillReset;
}

// Registered in this order.
const ScriptFunctionRow kScriptFunctions[] = {
    {"lua_GetPetSkillBookInfo", &ScriptEntry<&CPetItemUILogic::LuaGetPetSkillBookInfo>},
    {"lua_GetPetType", &ScriptEntry<&CPetItemUILogic::LuaGetPetType>},
    {"lua_GetSkillType", &ScriptEntry<&CPetItemUILogic::LuaGetSkillType>},
    {"lua_IsRepeatSkill", &ScriptEntry<&CPetItemUILogic::LuaIsRepeatSkill>},
    {"lua_GetSkillDesc", &ScriptEntry<&CPetItemUILogic::LuaGetSkillDesc>},
    {"lua_PetGetWashPointItemName", &ScriptEntry<&CPetItemUILogic::LuaPetGetWashPointItemName>},
    {"lua_UseItemForPet", &ScriptEntry<&CPetItemUILogic::LuaUseItemForPet>},
    {"lua_GetPetSelectSkillGrid", &ScriptEntry<&CPetItemUILogic::LuaGetPetSelectSkillGrid>},
    {"lua_ClearLearnBook", &ScriptEntry<&CPetItemUILogic::LuaClearLearnBook>},
};

}  // namespace

BEGIN_MESSAGE_MAP(CPetItemUILogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
ON_EVENT(kCategoryItemUse, kCodeUsableQuery, OnItemUsableQuery)
ON_EVENT(kCategoryItemUse, kCodeUseRequest, OnUseItemRequest)
ON_EVENT(kCategoryBagItem, kCodeBagItemUsed, OnBagItemUsed)
ON_EVENT(kCategoryDialog, kCodeDialogAnswer, OnWashPointConfirmed)
END_MESSAGE_MAP(CPetItemUILogic)

MENAGERIE2_FACTORY(CreatePetItemUILogic) {
  return CreateModuleObject<CPetItemUILogic>(kernel, owner, name);
}

// The static callbacks and script functions get no object passed in. They reach this one through
// m_pSingleton and test it for null first.
CPetItemUILogic::CPetItemUILogic() : CSingleton<CPetItemUILogic>(this) {}

CPetItemUILogic::~CPetItemUILogic() {
  // The object owns a reference to the dropped pet item as long as the pointer is set, and gives
  // it back here if it is still held at the end.
  if (m_pDroppedPetItem != nullptr) m_pDroppedPetItem->Release();
}

// The result is null both when the service is missing and when no pet is selected, so callers need
// a single test.
IPet* CPetItemUILogic::SelectedPet() const {
  return m_pSelectedPet != nullptr ? m_pSelectedPet->GetSelectedPet() : nullptr;
}

// ---------------------------------------------------------------------------
// Start and stop

int CPetItemUILogic::OnStart(CKernelEvent*) {
  // Without the registry nothing below runs. The handler map then stays empty, and UseItem does
  // nothing for whatever kind it is given.
  if (KernelRegistry() == nullptr) return 0;

  // The protocol handler and the publishers are not counted as missing:
  // without them the requests and listeners that need them are skipped.
  const bool allFound = FindServices(
      Required(m_pActorMgr, kServiceKeyActorMgr), Required(m_pItemLogic, kServiceKeyItemLogic),
      Required(m_pGameUI, kServiceKeyGameUI), Required(m_pRemindSystem, kServiceKeyRemindSystem),
      Required(m_pRecordLoader, kServiceKeyRecordLoader),
      Required(m_pInfoSystem, kServiceKeyInfoSystem),
      Required(m_pPetPack, menagerie2::kKeyPetPackLogic),
      Required(m_pPetBar, menagerie2::kKeyPetBarUILogic),
      Required(m_pSkillTab, menagerie2::kKeyPetSkillTabUILogic),
      Required(m_pActivedPet, menagerie2::kKeyActivedPet),
      Required(m_pSelectedPet, menagerie2::kKeySelectedPet),
      Optional(m_pProtocolHandler, menagerie2::kKeyPetProtocolHandler),
      Optional(m_pItemEventPublisher, menagerie2::kKeyPetItemEventPublisher),
      Optional(m_pUIEventPublisher, menagerie2::kKeyPetUIEventPublisher),
      Optional(m_pProtocolEventPublisher, menagerie2::kKeyPetProtocolHandlerEventPublisher));
  // A missing service is reported but does not end the start. The steps below go on with what was
  // found, which is why the members are tested for null where they are used.
  if (!allFound) ReportCheckFailed(GetKernel(), kCheckSource, kCheckLineServices);

  // The class has several listener bases. Each cast picks the base that its publisher calls
  // through; without it the pointer could refer to the wrong part of the object.
  if (IEventPublisher* items = PublisherOf(m_pItemEventPublisher))
    items->AddListener(static_cast<IItemEvent*>(this), 0);
  if (IEventPublisher* ui = PublisherOf(m_pUIEventPublisher))
    ui->AddListener(static_cast<IPetUseItemUIEvent*>(this), 0);
  if (IEventPublisher* protocol = PublisherOf(m_pProtocolEventPublisher))
    protocol->AddListener(static_cast<IPetListPetOptionProtocolHandlerEvent*>(this), 0);

  if (m_pGameUI != nullptr) {
    // The script functions and both callbacks are registered under this module's ID, the same ID
    // that OnStop hands to UnregisterModule.
    RegisterScriptFunctions(*m_pGameUI, kScriptFunctions, GetID());
    m_pGameUI->RegisterUICallback(kUICallbackDialogAnswer, &OnDialogResult, GetID(), 0, 0, 0, 0);
    m_pGameUI->RegisterUICallback(kUICallbackCellDraw, &DrawCellCallback, GetID(), kSkillBookGrid,
                                  0, 0, 0);
  }

  // Without the loader these table pointers are not set here. The strengthen and draw tables are
  // tested for null before their rows are read.
  if (m_pRecordLoader != nullptr) {
    m_pStrengthenTable = m_pRecordLoader->GetTable(TEXT(ItemTableStrengthen));
    m_pWashTable = m_pRecordLoader->GetTable(TEXT(ItemTableWash));
    m_pAptitudeDrawTable = m_pRecordLoader->GetTable(TEXT(ItemTableAptitudeDraw));
  }

  // UseItem looks the handler up by kind and ignores kinds without an entry, such as 9. A new kind
  // therefore needs a line here besides its handler. A second start writes the same entries again
  // and adds no duplicates.
  m_mapUseHandlers[kUseWashPotion] = &CPetItemUILogic::UseWashPotion;
  m_mapUseHandlers[kUseLifeEssence] = &CPetItemUILogic::UseLifeEssence;
  m_mapUseHandlers[kUseAptitudeFruit] = &CPetItemUILogic::UseAptitudeFruit;
  m_mapUseHandlers[kUseStrengthenStone] = &CPetItemUILogic::UseStrengthenStone;
  m_mapUseHandlers[kUseDirectItem] = &CPetItemUILogic::UseDirectItem;
  m_mapUseHandlers[kUseSkillUnseal] = &CPetItemUILogic::UseSkillUnsealItem;
  m_mapUseHandlers[kUseSkillReset] = &CPetItemUILogic::UseSkillResetItem;
  m_mapUseHandlers[kUseSkillBook] = &CPetItemUILogic::UseSkillBook;
  m_mapUseHandlers[kUseLifePill] = &CPetItemUILogic::UseLifePill;
  return 0;
}

int CPetItemUILogic::OnStop(CKernelEvent*) {
  // The callbacks and script functions are withdrawn first, before the state they work on is taken
  // down.
  if (m_pGameUI != nullptr) m_pGameUI->UnregisterModule(GetID());
  // With the map empty, a use that still arrives finds no handler and ends in UseItem without
  // effect.
  m_mapUseHandlers.clear();
  // Nothing the player chose outlives the session: the book's copy leaves
  // the grid, and the pending item, the dropped pet item and every open
  // question end.
  IItemContainer* grid =
      m_pItemLogic != nullptr ? m_pItemLogic->GetContainer(kSkillBookGrid) : nullptr;
  // Cell 0 of the grid is where the book's copy lies. It is removed only if the container exists
  // and the cell is occupied.
  if (grid != nullptr && grid->GetItemAt(0) != nullptr) grid->RemoveItem(0);
  m_gridBook = ItemIdentity{};
  ClearPendingItem();
  m_questions.Clear();
  return 0;
}

// ---------------------------------------------------------------------------
// Dispatch

void CPetItemUILogic::UseItem(IPet* pet, int kind, int confirm, int bagPosition) {
  if (pet == nullptr) return;
  const auto handler = m_mapUseHandlers.find(kind);
  // The handler's return value is dropped below, so a caller cannot tell a sent use from a refused
  // one. The player learns of a refusal through the notice or reminder that the handler shows.
  if (handler == m_mapUseHandlers.end()) return;
  (this->*(handler->second))(pet, kind, confirm, bagPosition);
}

void CPetItemUILogic::UseItemOnSelectedPet(int kind, int confirm, int bagPosition) {
  if (IPet* pet = SelectedPet()) UseItem(pet, kind, confirm, bagPosition);
}

int CPetItemUILogic::GetStrengthenStage(IPet* pet) {
  if (pet == nullptr) return 0;
  // The unsigned cast turns a negative count into a very large one, so a single comparison refuses
  // both ends of the range with stage 0. Within the range three counts share a stage: 0 to 2 give
  // 1, and 3 to 5 give 2.
  const auto count = static_cast<std::uint32_t>(pet->GetAttr(kAttrStrengthenCount));
  return count <= kStrengthenCountLast ? static_cast<int>(count / 3 + 1) : 0;
}

// ---------------------------------------------------------------------------
// The host's usable query and use request

int CPetItemUILogic::OnItemUsableQuery(CKernelEvent* event) {
  if (event == nullptr) return 0;
  const std::optional<int> kind = Int32Param(event->p1);
  // A kind that does not fit an int or lies outside the range ends the query here, and no answer
  // event is sent.
  if (!kind || *kind < kUseWashPotion || *kind > kUseLifePill) return 0;
  const int bagItemKind = QueryBagItemKind(*kind);
  const int filter = BindingFilterOf(event->p2);

  int stage = 0;
  bool affordable = false;
  IPet* pet = SelectedPet();
  if (*kind == kUseStrengthenStone && pet != nullptr && m_pStrengthenTable != nullptr &&
      m_pItemLogic != nullptr) {
    const int count = RecordStrengthenCount(pet);
    // The price that matters is that of the next count: a pet at count 4 is tested against the row
    // for 5. If that row is missing, the cost of -1 makes the stone unaffordable.
    const PetStrengthenStageRow* next = FindStrengthenStageRow(m_pStrengthenTable, count + 1);
    affordable = IsAffordable(next != nullptr ? next->cost : -1);
    stage = GetStrengthenStage(pet);
  }
  // Money counts for the strengthen stone alone; for the other kinds a found item is enough. With
  // no pet or no table, affordable stays false and the stone is answered as not usable.
  const bool usable =
      m_pItemLogic != nullptr &&
      m_pItemLogic->FindBagItem(kBagContainer, 0, bagItemKind, filter, stage) >= 0 &&
      (*kind != kUseStrengthenStone || affordable);
  // The answer travels as an event of its own, with 1 or 0 in its first value. The return value is
  // 0 either way.
  SendEvent(kCategoryItemUse, kCodeUsableAnswer, usable ? 1 : 0, 0, 0, 0, 0);
  return 0;
}

int CPetItemUILogic::OnUseItemRequest(CKernelEvent* event) {
  if (event == nullptr) return 0;
  // Taken as unsigned: a negative kind is above 8 too.
  if (static_cast<std::uint64_t>(event->p1) > static_cast<std::uint64_t>(kUseSkillBook)) return 0;
  // The range test above looks at the full 64-bit value, so this cast loses nothing. A value of
  // 2^32 + 1 is refused there instead of turning into kind 1 here.
  const int kind = static_cast<int>(event->p1);
  const int filter = BindingFilterOf(event->p2);
  IPet* pet = SelectedPet();
  if (pet == nullptr) return 0;

  const int stage = kind == kUseStrengthenStone ? GetStrengthenStage(pet) : 0;
  const bool bound = pet->IsBound();
  int position = -1;
  if (m_pItemLogic != nullptr && !HandlerSearchesItself(kind))
    position = m_pItemLogic->FindBagItem(kBagContainer, 0, QueryBagItemKind(kind), filter, stage);

  // Only a request for bound items on a pet that is not yet bound needs the question. A pet that
  // is already bound goes straight on to the use.
  if (filter == kFilterBoundOnly && !bound) {
    ShowQuestion(TEXT(ItemBindingQuestion), 0, kBindingQuestionTag, kind, position, 0);
    // The position can be -1, either because nothing was found or because the handler searches for
    // itself. An empty identity is stored then, and AnswerBinding skips its item check for a
    // negative position.
    const ItemIdentity item = position >= 0 ? HeldItem(kBagContainer, position) : ItemIdentity{};
    m_questions.Ask({QuestionShape::kBinding, kind, kBagContainer, position},
                    {item, IdentityOf(pet)});
    return 0;
  }
  // Unbound items only: the handler's own search must not fall back on a
  // bound item, which would bind the pet without its question.
  m_nRequestFilter = filter == kFilterUnboundOnly ? filter : -1;
  // Confirm is 1, so a handler that finds its item sends the use without a further question.
  UseItemOnSelectedPet(kind, 1, position);
  // The filter holds for this one call. Left set, it would also narrow later searches, such as
  // those started by lua_UseItemForPet with position -1.
  m_nRequestFilter = -1;
  return 0;
}

// ---------------------------------------------------------------------------
// Answers of the module's questions

// An answer finds its question by the values it carries back; only the
// standing question's OK acts, and only on what that question asked about.
int CPetItemUILogic::OnDialogResult(const void* record, IUIControl*) {
  CPetItemUILogic* self = m_pSingleton;
  const DialogAnswer* answer = CallbackRecord<DialogAnswer>(record);
  if (self == nullptr || answer == nullptr) return 0;
  const bool ok = answer->button == kDialogButtonOk;

  // The tags sit in different slots, so the order of the tests counts. An item question has its
  // kind in p2, so kBindingQuestionTag must differ from the kinds that are asked about. Its
  // container and cell lie in p4 and p5, where the place-pet tags are looked for before its own
  // tag.
  if (answer->p2 == kBindingQuestionTag)
    self->AnswerBinding(answer->p3, answer->p4, ok);
  else if (answer->p4 == kPlacePetTagA && answer->p5 == kPlacePetTagB)
    self->AnswerPlacePet(ok);
  else if (answer->p3 == kItemQuestionTag)
    self->AnswerItemQuestion(answer->p2, answer->p4, answer->p5, ok);
  return 0;
}

void CPetItemUILogic::AnswerBinding(int kind, int bagPosition, bool ok) {
  const std::optional<AskedAbout> asked =
      m_questions.Answer({QuestionShape::kBinding, kind, kBagContainer, bagPosition});
  // The question is looked up before the button is considered, so a refusal reaches m_questions as
  // well. After that, only kinds 1 to 7 go on.
  if (!asked || !ok || kind < kUseWashPotion || kind > kUseSkillReset) return;
  IPet* pet = SelectedPetIfAsked(asked->pet);
  if (pet == nullptr) return;
  // The cell may have changed while the dialog was open. With a negative position there is no cell
  // to compare, and the handler makes its own search in UseItem.
  if (bagPosition >= 0 && !StillHolds(kBagContainer, bagPosition, asked->item)) return;
  UseItem(pet, kind, 1, bagPosition);
}

void CPetItemUILogic::AnswerPlacePet(bool ok) {
  const std::optional<AskedAbout> asked = m_questions.Answer({QuestionShape::kPlacePet, 0, 0, 0});
  if (!asked || !ok || m_pPetBar == nullptr) return;
  // The question itself carries no item, as its zeros show. What is to be placed comes from
  // m_pending, which must still be a pet item with a record when the OK arrives.
  if (m_pending.kind != kPendingPetItem || PendingRecord() == nullptr) return;
  // The order container, cell, control, index is what PlacePetInFreeCell receives as a plain
  // array, so the compiler would not notice a swap.
  const std::int32_t place[4] = {m_pending.place.container, m_pending.place.cell,
                                 m_pending.place.control, m_pending.place.index};
  m_pPetBar->PlacePetInFreeCell(place);
}

void CPetItemUILogic::AnswerItemQuestion(int kind, int container, int cell, bool ok) {
  const std::optional<AskedAbout> asked =
      m_questions.Answer({QuestionShape::kItem, kind, container, cell});
  if (!asked || !ok) return;
  const int extra = GridChosenFor(kind);
  // These are kinds 1 to 4 and 6 to 8. The direct item and the life pill are sent without a
  // question, so an answer that names them is dropped.
  const bool asks = (kind >= kUseWashPotion && kind <= kUseStrengthenStone) ||
                    (kind >= kUseSkillUnseal && kind <= kUseSkillBook);
  IPet* pet = SelectedPetIfAsked(asked->pet);
  if (asks && pet != nullptr && m_pProtocolHandler != nullptr &&
      StillHolds(container, cell, asked->item))
    m_pProtocolHandler->RequestUseItem(container, cell, -1, kPetBagContainer, pet->GetBagIndex(),
                                       -1, extra);
}

// ---------------------------------------------------------------------------
// What a question remembers

ItemIdentity CPetItemUILogic::HeldItem(int container, int cell) const {
  IItem* item = m_pItemLogic != nullptr ? m_pItemLogic->GetItem(container, cell) : nullptr;
  IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr;
  // The identity is made of the record's address and the type ID. An empty cell, an item without a
  // record and a missing service all give the same empty identity.
  return record != nullptr ? ItemIdentity{record, item->GetTypeId()} : ItemIdentity{};
}

bool CPetItemUILogic::StillHolds(int container, int cell, const ItemIdentity& item) const {
  // The null test comes first because an empty cell also yields an empty identity. Without it, a
  // question that remembered no item would match a cell that holds none.
  return item.record != nullptr && HeldItem(container, cell) == item;
}

PetIdentity CPetItemUILogic::IdentityOf(IPet* pet) {
  // Index and GUID are taken together, so a pet that has moved to another bag index no longer
  // counts as the one asked about.
  return pet != nullptr ? PetIdentity{pet->GetBagIndex(), pet->GetGUID()} : PetIdentity{};
}

IPet* CPetItemUILogic::SelectedPetIfAsked(const PetIdentity& asked) const {
  IPet* pet = SelectedPet();
  // The pet is fetched anew and compared by identity, so no pet pointer has to stay valid while a
  // dialog is open.
  return pet != nullptr && IdentityOf(pet) == asked ? pet : nullptr;
}

int CPetItemUILogic::SelectedGrid(int which) const {
  return m_pSkillTab != nullptr ? m_pSkillTab->GetSelectedGrid(which) : 0;
}

// The skill tab's chosen cell that a use of the kind sends: the unseal item
// takes section 1's, the reset item section 2's, the skill book section 3's;
// any other kind sends 0.
int CPetItemUILogic::GridChosenFor(int kind) const {
  // The handlers and AnswerItemQuestion both take the cell from here, so a use sends the same
  // section's choice with or without a question.
  switch (kind) {
    case kUseSkillUnseal:
      return SelectedGrid(1);
    case kUseSkillReset:
      return SelectedGrid(2);
    case kUseSkillBook:
      return SelectedGrid(3);
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// The interface and the two small script functions

void CPetItemUILogic::GetPendingItemPlace(ItemCellEvent* out) {
  // The caller gets a copy of the place, so later changes to the pending item do not reach it.
  if (out != nullptr) *out = m_pending.place;
}

int CPetItemUILogic::GetSelectedPetType() {
  IPet* pet = SelectedPet();
  const auto* kind = pet != nullptr ? static_cast<const PetKindRow*>(pet->GetKindRow()) : nullptr;
  // The type reported is the kind row's basicAttackSkill value. 0 stands for no selected pet or no
  // kind row.
  return kind != nullptr ? kind->basicAttackSkill : 0;
}

int CPetItemUILogic::LuaGetPetType(lua_State* L) {
  CPetItemUILogic* self = m_pSingleton;
  // A value is pushed even without the module object, so the returned count of 1 always matches
  // the Lua stack.
  lua_pushinteger(L, self != nullptr ? self->GetSelectedPetType() : 0); /* type */
  return 1;
}

int CPetItemUILogic::LuaUseItemForPet(lua_State* L) {
  CPetItemUILogic* self = m_pSingleton;
  int kind = 0;
  int confirm = 0;
  // Both arguments must be readable, or nothing happens. The position of -1 leaves the search to
  // the handler, and confirm is passed on: 1 sends at once, while other values open the dialog of
  // the kinds that have one.
  if (self != nullptr && ReadScriptInt32(L, 1, &kind) && ReadScriptInt32(L, 2, &confirm))
    self->UseItemOnSelectedPet(kind, confirm, -1);
  return 0;
}
