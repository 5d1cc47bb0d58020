// The UI-event publisher: turns the pet windows' UI commands (host event
// (2600, 1301): p1 the action code, p2 a number, p3 a text) into calls of the
// five typed UI event interfaces, and stops translating for good after the
// host event (3500, 105).
#pragma once

#include <cstdint>

#include "PetUIEvents.h"
#include "kernel.h"

class CPetUIEventPublisher final : public TModuleHelper<IPetUIEventPublisher>,
                                   public IEventListener,
                                   public IEventPublisher,
                                   public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetUIEventPublisher)

 public:
  CPetUIEventPublisher() = default;
  ~CPetUIEventPublisher() = default;

  // The interface has no virtual destructor: Destroy ends the object itself.
  void Destroy() override;

  // IEventPublisher: the listener pointer as received goes into the list of
  // every one of the five interfaces it implements; one that implements none
  // is ignored.
  void AddListener(IEvent* listener, EventParam parameter) override;
  void RemoveListener(IEvent* listener) override;

  // The message-map handlers; each returns 0.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);
  int OnUIScriptEvent(CKernelEvent* event);
  int OnClose(CKernelEvent* event);

  bool IsClosed() const { return m_bClosed; }

 private:
  bool m_bClosed = false;
  CEventPublisherHelper<IPetStateTabUIEvent> m_stateTabListeners;
  CEventPublisherHelper<IPetUnloadUIEvent> m_unloadListeners;
  CEventPublisherHelper<IPetAIUIEvent> m_aiListeners;
  CEventPublisherHelper<IPetLearnSkillUIEvent> m_learnSkillListeners;
  CEventPublisherHelper<IPetUseItemUIEvent> m_useItemListeners;
};
