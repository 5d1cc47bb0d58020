// The host's event dispatcher: the (category, code, module ID) registrations
// of the modules' message maps, and the delivery of a host event to the
// listeners that registered for it.
//
// Registrations keep their order, duplicates included (one per map row).
// Category 0 or code 0 in a registration matches anything. An event reaches
// each matching listener once, however many of its rows match: the listener's
// own OnEvent walks its rows. Listeners are called in the order of their
// first matching registration, so modules subscribed in creation order hear
// an event in creation order.
#pragma once

#include <cstdint>
#include <vector>

#include "EventListener.h"

namespace host {

class CEventDispatcher final : public IEventDispatcher {
 public:
  struct Registration {
    std::uint32_t category;
    std::uint32_t code;
    int moduleId;
    IEventListener* listener;
    std::uint64_t serial;  // order of registration, never reused
  };

  // What one listener answered to a delivered event, under the module ID of
  // its first matching registration.
  struct ListenerResult {
    int moduleId;
    int result;
  };

  // Nested deliveries (a handler that sends an event that reaches a handler
  // that sends ...) deeper than this are refused.
  static constexpr int kMaxDepth = 32;

  // Appends one registration; -1 for a null listener.
  int RegisterHandler(std::uint32_t category, std::uint32_t code, int moduleId,
                      IEventListener* listener) override;
  // Removes the oldest registration of exactly (category, code, module ID);
  // -1 when there is none.
  int UnregisterHandler(std::uint32_t category, std::uint32_t code, int moduleId) override;

  // Drops every registration of the listener (a module being released).
  void RemoveListener(const IEventListener* listener);

  // Calls OnEvent once on every matching listener. A listener whose matching
  // registrations are all removed while the event is under way is skipped; one
  // registered meanwhile is not called. Returns the number of listeners
  // called, or -1 (nothing delivered) for a null event or one nested too deep.
  // With `results`, each called listener's answer is appended in call order.
  int Dispatch(CKernelEvent* event, std::vector<ListenerResult>* results = nullptr);

  const std::vector<Registration>& Registrations() const { return m_registrations; }

 private:
  bool StillRegistered(const IEventListener* listener, const CKernelEvent& event,
                       std::uint64_t before) const;

  std::vector<Registration> m_registrations;
  std::uint64_t m_nextSerial = 1;
  int m_depth = 0;
};

}  // namespace host
