/*
 * The module turns raw UI callbacks into typed IItemEvent calls. On start it registers five static
 * callbacks with the game UI; each one reaches the shared listener list through the singleton
 * pointer and publishes the record to it. Listeners join and leave independently of start and
 * stop, so one added before start simply hears nothing until the callbacks are registered.
 */
#include "PetItemEventPublisher.h"

#include "Exports.h"
#include "GameUI.h"
#include "ModuleWide.h"
#include "SystemEvents.h"

namespace {

// One registration per event type covers all grids, so a listener must check the container or
// control in the record itself, as CPetItemUILogic::OnItemMove does.
constexpr int kEveryControl = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CPetItemEventPublisher)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
END_MESSAGE_MAP(CPetItemEventPublisher)

MENAGERIE2_FACTORY(CreatePetItemEventPublisher) {
  return CreateModuleObject<CPetItemEventPublisher>(kernel, owner, name);
}

CPetItemEventPublisher::CPetItemEventPublisher() : CSingleton<CPetItemEventPublisher>(this) {}

CPetItemEventPublisher::~CPetItemEventPublisher() = default;

// The pointer is dead once this returns; the caller must not touch it again.
void CPetItemEventPublisher::Destroy() { delete this; }

void CPetItemEventPublisher::AddListener(IEvent* listener, EventParam parameter) {
  // A null listener, or one that does not implement IItemEvent, fails the cast and is dropped
  // without any report to the caller.
  if (dynamic_cast<IItemEvent*>(listener) != nullptr) m_listeners.AddListener(listener, parameter);
}

void CPetItemEventPublisher::RemoveListener(IEvent* listener) {
  if (dynamic_cast<IItemEvent*>(listener) != nullptr) m_listeners.RemoveListener(listener);
}

int CPetItemEventPublisher::OnStart(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;
  m_pGameUI = FindService<IGameUI>(TEXT(KeyItemPublisherGameUI));
  if (m_pGameUI == nullptr) return 0;
  // All five callbacks are registered under this id, which lets OnStop remove them with a single
  // UnregisterModule call.
  const int id = GetID();
  m_pGameUI->RegisterUICallback(kUICallbackItemClick, &OnItemCallback13, id, kEveryControl, 0, 0,
                                0);
  m_pGameUI->RegisterUICallback(kUICallbackItemDragBegin, &OnItemCallback18, id, kEveryControl, 0,
                                0, 0);
  m_pGameUI->RegisterUICallback(kUICallbackItemDragEnd, &OnItemCallback19, id, kEveryControl, 0, 0,
                                0);
  m_pGameUI->RegisterUICallback(kUICallbackItemDrop, &OnItemCallback16, id, kEveryControl, 0, 0, 0);
  m_pGameUI->RegisterUICallback(kUICallbackItemUse, &OnItemCallback15, id, kEveryControl, 0, 0, 0);
  return 0;
}

// Because the list survives, a later start serves the same listeners without their subscribing
// again.
int CPetItemEventPublisher::OnStop(CKernelEvent*) {
  // The listeners stay; only the callbacks go.
  if (m_pGameUI != nullptr) m_pGameUI->UnregisterModule(GetID());
  return 0;
}

// The record goes on as the host gave it; with the module gone nobody hears.
int CPetItemEventPublisher::OnItemCallback13(const void* record, IUIControl*) {
  if (m_pSingleton != nullptr)
    m_pSingleton->m_listeners.Publish(&IItemEvent::OnItemClick,
                                      CallbackRecord<ItemCellEvent>(record));
  return 0;
}

int CPetItemEventPublisher::OnItemCallback18(const void* record, IUIControl*) {
  if (m_pSingleton != nullptr)
    m_pSingleton->m_listeners.Publish(&IItemEvent::OnItemDragBegin,
                                      CallbackRecord<ItemCellEvent>(record));
  return 0;
}

int CPetItemEventPublisher::OnItemCallback19(const void* record, IUIControl*) {
  if (m_pSingleton != nullptr)
    m_pSingleton->m_listeners.Publish(&IItemEvent::OnItemDragEnd,
                                      CallbackRecord<ItemCellEvent>(record));
  return 0;
}

// A drop carries an ItemMoveRecord, with source and target places, where the other four carry an
// ItemCellEvent. The record arrives as an untyped pointer, so the type named here must stay
// matched to the callback type registered in OnStart.
int CPetItemEventPublisher::OnItemCallback16(const void* record, IUIControl*) {
  if (m_pSingleton != nullptr)
    m_pSingleton->m_listeners.Publish(&IItemEvent::OnItemMove,
                                      CallbackRecord<ItemMoveRecord>(record));
  return 0;
}

int CPetItemEventPublisher::OnItemCallback15(const void* record, IUIControl*) {
  if (m_pSingleton != nullptr)
    m_pSingleton->m_listeners.Publish(&IItemEvent::OnItemActivate,
                                      CallbackRecord<ItemCellEvent>(record));
  return 0;
}
