// Host events and the static message maps that subscribe a module to them.
//
// A module class states in one constant table which (category, code) pairs it
// handles and by which member function. Category 0 or code 0 matches
// anything. Dispatch walks the class's own rows in table order and stops at
// the first handler that answers 1 or 2; base maps are registered with the
// dispatcher but not consulted by OnEvent.
#pragma once

#include <cstdint>

#include "Module.h"

// The host's event record, owned by the host and valid during the call.
// A network message (category 2700) carries its decoded body in p2 and the
// body's length in bytes in p3.
struct CKernelEvent {
  EventParam hostReserved[2];  // the host's own bookkeeping, never read here
  std::uint32_t category;
  std::uint32_t code;
  EventParam p1;
  EventParam p2;
  EventParam p3;
};

class IEventListener;

// Keeps the (category, code, module ID) registrations of the message maps.
class IEventDispatcher {
 public:
  virtual int RegisterHandler(std::uint32_t category, std::uint32_t code, int moduleId,
                              IEventListener* listener) = 0;
  virtual int UnregisterHandler(std::uint32_t category, std::uint32_t code, int moduleId) = 0;

 protected:
  ~IEventDispatcher() = default;
};

// The second base of every module class.
class IEventListener {
 public:
  virtual int Subscribe(IEventDispatcher* dispatcher) = 0;
  virtual int Unsubscribe(IEventDispatcher* dispatcher) = 0;
  virtual int OnEvent(CKernelEvent* event) = 0;

 protected:
  ~IEventListener() = default;
};

template <class T>
struct MessageMapEntry {
  std::uint32_t category;
  std::uint32_t code;
  int (T::*handler)(CKernelEvent* event);
};

template <class T>
struct MessageMap {
  // The base class's map, or null when there is none.
  const MessageMap<T>* (*baseMap)();
  // Rows in dispatch order, ended by a row whose handler is null.
  const MessageMapEntry<T>* entries;
};

namespace messagemap {

inline bool Matches(std::uint32_t want, std::uint32_t got) { return want == 0 || want == got; }

// Walks the map and its base maps, registering (or unregistering) every row
// under the module's current ID.
template <class T>
int Subscribe(T* module, const MessageMap<T>* map, IEventDispatcher* dispatcher, bool subscribe) {
  if (module == nullptr) return -1;
  if (dispatcher == nullptr) return 0;
  const int id = module->GetID();
  while (map != nullptr) {
    for (const MessageMapEntry<T>* row = map->entries; row != nullptr && row->handler != nullptr;
         ++row) {
      if (subscribe)
        dispatcher->RegisterHandler(row->category, row->code, id, module);
      else
        dispatcher->UnregisterHandler(row->category, row->code, id);
    }
    map = map->baseMap != nullptr ? map->baseMap() : nullptr;
  }
  return 0;
}

template <class T>
int Dispatch(T* module, const MessageMap<T>* map, CKernelEvent* event) {
  if (module == nullptr || map == nullptr || event == nullptr) return 0;
  int result = 0;
  for (const MessageMapEntry<T>* row = map->entries; row != nullptr && row->handler != nullptr;
       ++row) {
    if (!Matches(row->category, event->category) || !Matches(row->code, event->code)) continue;
    result = (module->*(row->handler))(event);
    if (result == 1 || result == 2) break;
  }
  return result;
}

}  // namespace messagemap

// Declares the class's map and implements the three IEventListener
// operations over it. Use inside the class body; define the rows with
// BEGIN_MESSAGE_MAP / ON_EVENT / END_MESSAGE_MAP in the source file. The rows
// are a static member, so their handlers may be private and several maps may
// live in one source file.
#define DECLARE_MESSAGE_MAP(ClassName)                                               \
 private:                                                                            \
  using MapOwner_ = ClassName;                                                       \
  static const MessageMapEntry<ClassName> s_messageRows[];                           \
                                                                                     \
 public:                                                                             \
  static const MessageMap<ClassName> s_messageMap;                                   \
  int Subscribe(IEventDispatcher* dispatcher) override {                             \
    return messagemap::Subscribe<ClassName>(this, &s_messageMap, dispatcher, true);  \
  }                                                                                  \
  int Unsubscribe(IEventDispatcher* dispatcher) override {                           \
    return messagemap::Subscribe<ClassName>(this, &s_messageMap, dispatcher, false); \
  }                                                                                  \
  int OnEvent(CKernelEvent* event) override {                                        \
    return messagemap::Dispatch<ClassName>(this, &s_messageMap, event);              \
  }

#define BEGIN_MESSAGE_MAP(ClassName) const MessageMapEntry<ClassName> ClassName::s_messageRows[] = {
#define ON_EVENT(category, code, handler) {category, code, &MapOwner_::handler},
#define END_MESSAGE_MAP(ClassName) \
  { 0, 0, nullptr }                \
  }                                \
  ;                                \
  const MessageMap<ClassName> ClassName::s_messageMap = {nullptr, ClassName::s_messageRows};
