// Typed events between the library's modules.
//
// A listening module derives from TEventHelper<T, 1> and implements T; it
// hands that sub-object to a publisher's AddListener. A publisher keeps one
// ordered list per interface it publishes. Adding a listener first removes
// it, so a listener is in a list at most once. Publishing walks a snapshot and
// skips listeners removed meanwhile, so listeners may add or remove
// listeners, their own included, from inside a call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "HostService.h"
#include "Module.h"

class IEvent {
 public:
  virtual int GetVersion() = 0;

 protected:
  virtual ~IEvent() = default;  // virtual so that publishers can dynamic_cast listeners
};

template <class T, int Version>
class TEventHelper : public T {
 public:
  int GetVersion() override { return Version; }
};

class IEventPublisher {
 public:
  virtual void AddListener(IEvent* listener, EventParam parameter) = 0;
  virtual void RemoveListener(IEvent* listener) = 0;

 protected:
  ~IEventPublisher() = default;
};

struct ListenerEntry {
  IEvent* listener;      // not owned
  EventParam parameter;  // stored, never read by the list
};

template <class T>
class CEventPublisherHelper : public IEventPublisher {
 public:
  void AddListener(IEvent* listener, EventParam parameter) override {
    RemoveListener(listener);
    m_listeners.push_back({listener, parameter});
  }

  void RemoveListener(IEvent* listener) override {
    m_listeners.erase(
        std::remove_if(m_listeners.begin(), m_listeners.end(),
                       [listener](const ListenerEntry& e) { return e.listener == listener; }),
        m_listeners.end());
  }

  // Calls (listener->*operation)(args...) on every listener still in the live
  // list, in list order. Arguments are taken by value for each call.
  template <class... Params, class... Args>
  void Publish(void (T::*operation)(Params...), const Args&... args) {
    const std::vector<ListenerEntry> snapshot = m_listeners;
    for (const ListenerEntry& entry : snapshot) {
      if (!Contains(entry.listener)) continue;
      if (T* typed = hostservice_detail::CrossCast<T>(entry.listener)) (typed->*operation)(args...);
    }
  }

  bool Contains(const IEvent* listener) const {
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [listener](const ListenerEntry& e) { return e.listener == listener; });
  }
  const std::vector<ListenerEntry>& Listeners() const { return m_listeners; }

 private:
  std::vector<ListenerEntry> m_listeners;
};

// For publishers of several interfaces: a listener joins (or leaves) the list
// of an interface only when it implements that interface.
template <class T>
void AddIfImplemented(CEventPublisherHelper<T>& list, IEvent* listener, EventParam parameter) {
  if (dynamic_cast<T*>(listener) != nullptr) list.AddListener(listener, parameter);
}

template <class T>
void RemoveIfImplemented(CEventPublisherHelper<T>& list, IEvent* listener) {
  if (dynamic_cast<T*>(listener) != nullptr) list.RemoveListener(listener);
}
