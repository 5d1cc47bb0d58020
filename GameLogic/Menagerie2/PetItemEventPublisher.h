// The item-event publisher: the single door through which the host's
// item-cell happenings (click, drag begin, drag end, drop, use on any cell)
// reach the pet windows' modules as IItemEvent calls. Cell drawing does not
// pass here: each module registers its own draw callback.
#pragma once

#include "IItemEvent.h"
#include "kernel.h"

class IGameUI;
class IUIControl;

class CPetItemEventPublisher final : public TModuleHelper<IPetItemEventPublisher>,
                                     public IEventListener,
                                     public IEventPublisher,
                                     public CSingleton<CPetItemEventPublisher>,
                                     public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetItemEventPublisher)

 public:
  CPetItemEventPublisher();
  ~CPetItemEventPublisher();

  // The interface has no virtual destructor: Destroy ends the object itself.
  void Destroy() override;

  // IEventPublisher: only IItemEvent listeners are taken.
  void AddListener(IEvent* listener, EventParam parameter) override;
  void RemoveListener(IEvent* listener) override;

  // The message-map handlers; each returns 0.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);

  // The UI callbacks, one per type; each publishes to every listener and
  // returns 0.
  static int OnItemCallback13(const void* record, IUIControl* control);
  static int OnItemCallback18(const void* record, IUIControl* control);
  static int OnItemCallback19(const void* record, IUIControl* control);
  static int OnItemCallback16(const void* record, IUIControl* control);
  static int OnItemCallback15(const void* record, IUIControl* control);

  const CEventPublisherHelper<IItemEvent>& Listeners() const { return m_listeners; }

 private:
  IGameUI* m_pGameUI = nullptr;
  CEventPublisherHelper<IItemEvent> m_listeners;
};
