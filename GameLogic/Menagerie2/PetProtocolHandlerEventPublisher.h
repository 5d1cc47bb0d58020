// The protocol publisher: turns the server's pet messages (the host events
// (2700, 8), (2700, 15), (2700, 23), (2700, 24) and (2700, 36)) into typed
// events for the library's other modules, in list order, and fires the host
// event (5200, k) after most results. It sends nothing.
//
// Every body is outside input. A handler reads it only within the length the
// host passes in p3 (within the message's full layout size when p3 is 0), reads
// bytes past that length as zero, and clamps every count to the entries that
// are inside the body and that the layout has room for. Listeners that get a
// message by pointer get the publisher's bounded copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "PetProtocolEvents.h"
#include "kernel.h"

class CPetProtocolHandlerEventPublisher : public TModuleHelper<IPetProtocolHandlerEventPublisher>,
                                          public IEventListener,
                                          public IEventPublisher,
                                          public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetProtocolHandlerEventPublisher)

 public:
  CPetProtocolHandlerEventPublisher() = default;
  ~CPetProtocolHandlerEventPublisher() override = default;

  // IEventPublisher. Parameter 1, 2 or 3 adds the listener only to the
  // list-option, wear or attribute list, and only when it implements that
  // interface; any other parameter adds it to every list whose interface it
  // implements. Each list keeps the pointer as passed.
  void AddListener(IEvent* listener, EventParam parameter) override;
  // Removes the listener from every list whose interface it implements.
  void RemoveListener(IEvent* listener) override;

  // The message-map handlers, in the map's order.
  int OnPetMessage(CKernelEvent* event);         // (2700, 8), always 0
  int OnAttrChangeMessage(CKernelEvent* event);  // (2700, 23)
  int OnEnterWorldMessage(CKernelEvent* event);  // (2700, 24)
  int OnAttrListMessage(CKernelEvent* event);    // (2700, 36)
  int OnViewPetMessage(CKernelEvent* event);     // (2700, 15), 1 for kind 0x1C
  int OnOptionMessage(CKernelEvent* event);      // (2700, 15), 1 for kind 0x21
  int OnPetErrorMessage(CKernelEvent* event);    // (2700, 8), 1 for code 21596

  // The listener list of one interface (for inspection).
  template <class T>
  const CEventPublisherHelper<T>& ListenersOf() const;

 private:
  class BoundedBody;
  // The body of a network message and its bound: the length in p3, or, when
  // the host passed none, the message's full layout size.
  static BoundedBody BodyOf(const CKernelEvent* event);

  void HandlePetList(const BoundedBody& record);
  void HandleOptionResult(const BoundedBody& record);
  void HandleListOption(const BoundedBody& record);
  void HandlePetWear(const BoundedBody& record);
  void FireResult(int code);

  template <class T>
  CEventPublisherHelper<T>& ListOf();

  CEventPublisherHelper<IPetListPetOptionProtocolHandlerEvent> m_optionListeners;
  CEventPublisherHelper<IPetListPetListOptionProtocolHandlerEvent> m_listOptionListeners;
  CEventPublisherHelper<IPetListPetListProtocolHandlerEvent> m_petListListeners;
  CEventPublisherHelper<IPetListPetWearProtocolHandlerEvent> m_wearListeners;
  CEventPublisherHelper<IPetAttrProtocolHandlerEvent> m_attrListeners;
  CEventPublisherHelper<IPetEnterWorldProtocolHandlerEvent> m_enterWorldListeners;
  CEventPublisherHelper<IPetMoveProtocolHandlerEvent> m_moveListeners;
};

template <class T>
CEventPublisherHelper<T>& CPetProtocolHandlerEventPublisher::ListOf() {
  if constexpr (std::is_same_v<T, IPetListPetOptionProtocolHandlerEvent>) {
    return m_optionListeners;
  } else if constexpr (std::is_same_v<T, IPetListPetListOptionProtocolHandlerEvent>) {
    return m_listOptionListeners;
  } else if constexpr (std::is_same_v<T, IPetListPetListProtocolHandlerEvent>) {
    return m_petListListeners;
  } else if constexpr (std::is_same_v<T, IPetListPetWearProtocolHandlerEvent>) {
    return m_wearListeners;
  } else if constexpr (std::is_same_v<T, IPetAttrProtocolHandlerEvent>) {
    return m_attrListeners;
  } else if constexpr (std::is_same_v<T, IPetEnterWorldProtocolHandlerEvent>) {
    return m_enterWorldListeners;
  } else {
    static_assert(std::is_same_v<T, IPetMoveProtocolHandlerEvent>, "not a published interface");
    return m_moveListeners;
  }
}

template <class T>
const CEventPublisherHelper<T>& CPetProtocolHandlerEventPublisher::ListenersOf() const {
  return const_cast<CPetProtocolHandlerEventPublisher*>(this)->ListOf<T>();
}
