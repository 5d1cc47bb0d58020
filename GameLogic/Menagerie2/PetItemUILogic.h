// The item use on pets: turns a pet-window button, the host's use and
// usable-query events, the use of an item from the player's bag and the
// skill-book grid into use requests to the server, shows the items'
// reminders, questions and information dialogs, and turns the server's
// pet-option results into reminders, record updates and UI events.
//
// The class is split by concern over five sources, each with a banner:
//   PetItemUILogic.cpp         start, stop, dispatch by kind, the host's use
//                              and usable-query events, dialog answers
//   PetItemUIHandlers.cpp      the nine item handlers, one per PetUseKind
//   PetItemUIResults.cpp       the pet-option results
//   PetItemUIBagItems.cpp      bag items, the pending item, the wash point
//   PetItemUISkillBook.cpp     the skill-book grid and its script queries
//
// Rules:
//  - Services and partner modules are found in the start handler and
//    borrowed; every step that needs a missing one is skipped without a
//    word (only the start handler reports missing services, once).
//  - Outside input is checked where it enters: event parameters and script
//    numbers outside 32 bits are refused, texts of the host's records are
//    read within their fields, and the pending item's record is used only
//    while the item at the pending place still holds it.
//  - A request concerns only what the player chose: every open question
//    remembers the item and the pet it was asked about (OpenQuestions), and
//    its OK sends only while that cell still holds that item and that pet is
//    still the selected one; a newer use from the bag ends the question
//    about the pending item; a book becomes the pending item only when no
//    other item is pending; with nothing pending, nothing is sent.
//  - The script functions and UI callbacks are static and reach the module
//    through its singleton; with the module gone they do nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "IItemEvent.h"
#include "IPetItemUILogic.h"
#include "PetItemUIQuestions.h"
#include "PetProtocolEvents.h"
#include "PetUIEvents.h"
#include "kernel.h"

struct lua_State;
struct ItemTypeRecord;
class IActivedPet;
class IActorMgr;
class IGameUI;
class IInfoSystem;
class IItem;
class IItemLogic;
class IItemRecord;
class IPet;
class IPetBarUILogic;
class IPetPackLogic;
class IPetSkillTabUILogic;
class IPetUseItemProtocolHandler;
class IRecordLoader;
class IRemindSystem;
class IResTable;
class ISelectedPet;
class IUIControl;

// The kinds of item use on a pet: the first argument of "lua_UseItemForPet"
// and p1 of the host events (3100, 5) and (3100, 7). There is no kind 9.
enum PetUseKind : int {
  kUseWashPotion = 1,
  kUseLifeEssence = 2,
  kUseAptitudeFruit = 3,
  kUseStrengthenStone = 4,
  kUseDirectItem = 5,
  kUseSkillUnseal = 6,
  kUseSkillReset = 7,
  kUseSkillBook = 8,
  kUseLifePill = 10,
};

// What the pending item is.
enum PendingItemKind : int {
  kPendingNone = 0,
  kPendingPetItem = 1,          // a pet item waiting for the pet bar
  kPendingSkillBook = 2,        // the book whose copy lies on the skill-book grid
  kPendingWashPoint = 3,        // a wash-point item
  kPendingSummonedPetItem = 5,  // an item used on the summoned pet
};

// The item a use left for a later step: what it is, its record and type as
// it lay in its cell, and that cell. Set and forgotten whole.
struct PendingItem {
  PendingItemKind kind = kPendingNone;
  IItemRecord* record = nullptr;
  int typeId = 0;
  ItemCellEvent place{};
};

class CPetItemUILogic : public TModuleHelper<IPetItemUILogic>,
                        public IEventListener,
                        public TEventHelper<IItemEvent, 1>,
                        public TEventHelper<IPetUseItemUIEvent, 1>,
                        public TPetProtocolHandlerEventHelper,
                        public CSingleton<CPetItemUILogic>,
                        public CUtility,
                        public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetItemUILogic)

 public:
  // A handler of one kind: (pet, kind, confirm flag, bag position or -1).
  using UseHandler = int (CPetItemUILogic::*)(IPet* pet, int kind, int confirm, int bagPosition);

  CPetItemUILogic();
  ~CPetItemUILogic() override;

  // IPetItemUILogic
  void GetPendingItemPlace(ItemCellEvent* out) override;
  int GetSelectedPetType() override;
  int GetPendingSkillType() override;
  bool IsRepeatSkill() override;
  bool GetPendingBookPlace(ItemCellEvent* out) override;
  bool IsRepeatSkillOf(IPet* pet) override;

  // IItemEvent: clicks and drags are not this module's.
  void OnItemClick(const ItemCellEvent*) override {}
  void OnItemDragBegin(const ItemCellEvent*) override {}
  void OnItemDragEnd(const ItemCellEvent*) override {}
  void OnItemDraw(const CellDrawEvent* e) override;
  void OnItemMove(const ItemMoveRecord* e) override;
  void OnItemActivate(const ItemCellEvent* e) override;

  // IPetUseItemUIEvent (UI command 1004): the pending item on the pet item
  // last dropped onto the wash-point grid.
  void OnConfirmUseItem() override;

  // IPetListPetOptionProtocolHandlerEvent
  void OnOption2Ok(PetRecord record) override;
  void OnOption2Failed(int result) override;
  void OnOption3Ok(PetRecord record) override;
  void OnOption3Failed(int result) override;
  void OnOption13Ok(PetRecord record) override;
  void OnOption13Failed(int result) override;
  void OnOption14Ok(PetRecord record) override;
  void OnOption14Failed(int result) override;
  void OnOption15Ok(PetRecord record) override;
  void OnOption15Failed(int result) override;
  void OnOption16Ok(PetRecord record) override;
  void OnOption16Failed(int result) override;
  void OnOption17Ok(PetRecord record) override;
  void OnOption17Failed(int result) override;
  void OnOption18Ok(PetRecord record) override;
  void OnOption18Failed(int result) override;
  void OnOption19Ok(PetRecord record) override;
  void OnOption19Failed(int result) override;
  void OnPetLifeChanged(PetLifeUpdate update) override;
  void OnAttrPointCheckResult(int resultCode) override;

  // The message-map handlers.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);
  int OnItemUsableQuery(CKernelEvent* event);     // (3100, 5): answered by (3100, 6)
  int OnUseItemRequest(CKernelEvent* event);      // (3100, 7)
  int OnBagItemUsed(CKernelEvent* event);         // (3300, 5): 1 when the item was this module's
  int OnWashPointConfirmed(CKernelEvent* event);  // (3900, 2): 1 for dialog 51001 with OK

  // Calls the kind's handler; nothing for a null pet or a kind without one.
  void UseItem(IPet* pet, int kind, int confirm, int bagPosition);
  // UseItem on the selected pet, when there is one.
  void UseItemOnSelectedPet(int kind, int confirm, int bagPosition);
  // n / 3 + 1 for a strengthen count n (attribute 121) from 0 to 8, else 0.
  static int GetStrengthenStage(IPet* pet);
  // Forgets the pending item, ends the question about it and releases the
  // dropped pet item.
  void ClearPendingItem();

  // The type-33 callback: the answers of the module's questions; 0.
  static int OnDialogResult(const void* record, IUIControl* control);
  // The type-17 callback of control 47: the skill-book grid's cell; 1.
  static int DrawCellCallback(const void* record, IUIControl* control);

  // Script functions, in their registration order.
  static int LuaGetPetSkillBookInfo(lua_State* L);
  static int LuaGetPetType(lua_State* L);
  static int LuaGetSkillType(lua_State* L);
  static int LuaIsRepeatSkill(lua_State* L);
  static int LuaGetSkillDesc(lua_State* L);
  static int LuaPetGetWashPointItemName(lua_State* L);
  static int LuaUseItemForPet(lua_State* L);
  static int LuaGetPetSelectSkillGrid(lua_State* L);
  static int LuaClearLearnBook(lua_State* L);

  // For inspection.
  int PendingKind() const { return m_pending.kind; }
  const IItem* DroppedPetItem() const { return m_pDroppedPetItem; }
  std::size_t HandlerCount() const { return m_mapUseHandlers.size(); }

 private:
  IPet* SelectedPet() const;
  // The pending item's record while the item at the pending place holds it.
  IItemRecord* PendingRecord() const;
  // The item-type record of the pending book (pending kind 2), or null.
  const ItemTypeRecord* PendingBookType() const;
  void EndPendingBook();
  void SetPendingItem(PendingItemKind kind, IItem* item, const ItemCellEvent& place);
  void ForgetPendingItem();

  // What the questions remember and check (PetItemUILogic.cpp).
  petitemui::ItemIdentity HeldItem(int container, int cell) const;
  bool StillHolds(int container, int cell, const petitemui::ItemIdentity& item) const;
  static petitemui::PetIdentity IdentityOf(IPet* pet);
  // The selected pet when it is the pet a question was asked for, else null.
  IPet* SelectedPetIfAsked(const petitemui::PetIdentity& asked) const;
  void AnswerBinding(int kind, int bagPosition, bool ok);
  void AnswerPlacePet(bool ok);
  void AnswerItemQuestion(int kind, int container, int cell, bool ok);

  // The nine handlers (PetItemUIHandlers.cpp).
  int UseWashPotion(IPet* pet, int kind, int confirm, int bagPosition);
  int UseLifeEssence(IPet* pet, int kind, int confirm, int bagPosition);
  int UseAptitudeFruit(IPet* pet, int kind, int confirm, int bagPosition);
  int UseStrengthenStone(IPet* pet, int kind, int confirm, int bagPosition);
  int UseDirectItem(IPet* pet, int kind, int confirm, int bagPosition);
  int UseSkillUnsealItem(IPet* pet, int kind, int confirm, int bagPosition);
  int UseSkillResetItem(IPet* pet, int kind, int confirm, int bagPosition);
  int UseSkillBook(IPet* pet, int kind, int confirm, int bagPosition);
  int UseLifePill(IPet* pet, int kind, int confirm, int bagPosition);
  // Shared steps of the handlers.
  bool HasPrerequisites(IPet* pet, bool needsSkillTab) const;
  int SearchBag(int bagPosition, int bagItemKind, std::initializer_list<int> filters,
                int stage) const;
  void SendUse(IPet* pet, int bagPosition, int extra);
  void AskUse(const char* text, IPet* pet, int kind, int bagPosition);
  void ShowNotice(const char* text, const char* title = nullptr);
  void ShowQuestion(const char* text, int p1, int p2, int p3, int p4, int p5);
  std::string LifeEssenceRateText(float rate) const;
  bool IsAffordable(std::int32_t cost) const;
  int SelectedGrid(int which) const;
  int GridChosenFor(int kind) const;

  // Bag items and the wash point (PetItemUIBagItems.cpp).
  void AskPlacePetInBar(const ItemCellEvent& place);
  void UseItemOnSummonedPet(IItem* item, const ItemCellEvent& place);
  void DropOntoWashPointGrid(const ItemMoveRecord& move);
  // The pet bar's wash-point cell; -1 without the pet bar.
  int WashPointCell() const;
  void SetWashPointCell(int cell);

  // The skill-book grid (PetItemUISkillBook.cpp).
  void DropOntoSkillBookGrid(const ItemMoveRecord& move);
  // The book on the grid: its copy's bag place and item-type record.
  struct GridBook {
    int sourceContainer;
    int sourceCell;
    const ItemTypeRecord* type;
  };
  std::optional<GridBook> FindGridBook() const;
  std::optional<std::string> GetLearnBookName() const;
  void ClearLearnBook();

  // Option results (PetItemUIResults.cpp).
  void StoreRecord(const PetRecord& record);
  IPet* PetNamedBy(const PetRecord& record) const;
  void ReloadNamedPet(const PetRecord& record, bool fullPools);
  void RefreshCapped(int reminder, const PetRecord& record);
  void FireUIEvent76();
  void ShowReminder(int number);
  void ShowFailure(int code);
  void ShowAptitudeNotice(const PetRecord& record);

  std::map<int, UseHandler> m_mapUseHandlers;
  IRemindSystem* m_pRemindSystem = nullptr;
  IItemLogic* m_pItemLogic = nullptr;
  IGameUI* m_pGameUI = nullptr;
  IRecordLoader* m_pRecordLoader = nullptr;
  IActorMgr* m_pActorMgr = nullptr;
  IInfoSystem* m_pInfoSystem = nullptr;
  IPetPackLogic* m_pPetPack = nullptr;
  IPetBarUILogic* m_pPetBar = nullptr;
  IPetSkillTabUILogic* m_pSkillTab = nullptr;
  ISelectedPet* m_pSelectedPet = nullptr;
  IActivedPet* m_pActivedPet = nullptr;
  IPetUseItemProtocolHandler* m_pProtocolHandler = nullptr;
  IItem* m_pDroppedPetItem = nullptr;  // owned
  ItemMoveRecord m_dropMove{};
  PendingItem m_pending;
  petitemui::OpenQuestions m_questions;
  // The bag book the skill-book grid's copy was made from.
  petitemui::ItemIdentity m_gridBook;
  // The binding filter that a use request holds the handler's own bag
  // search to while it runs; -1 for the handler's own filters.
  int m_nRequestFilter = -1;
  IResTable* m_pStrengthenTable = nullptr;
  IResTable* m_pWashTable = nullptr;  // looked up, not read
  IResTable* m_pAptitudeDrawTable = nullptr;
  IModule* m_pItemEventPublisher = nullptr;
  IModule* m_pUIEventPublisher = nullptr;
  IModule* m_pProtocolEventPublisher = nullptr;
};
