/*
 * Keeps one ordered list of registrations and delivers an event in two phases: it first fixes
 * which listeners match, then calls them one by one, asking the live list before each call whether
 * the listener still belongs. The serial stamped on each registration separates those that existed
 * when delivery began from those a handler adds. A depth counter shared by nested deliveries
 * bounds the recursion.
 */
#include "EventDispatcher.h"

#include <algorithm>

namespace host {
namespace {

bool Matches(const CEventDispatcher::Registration& r, const CKernelEvent& event) {
  return messagemap::Matches(r.category, event.category) && messagemap::Matches(r.code, event.code);
}

// Keeps the dispatch depth for the length of one delivery.
class CDepthGuard {
 public:
  explicit CDepthGuard(int* depth) : m_depth(depth) { ++*m_depth; }
  // Runs on every way out of a delivery, an exception from a handler included, so the depth cannot
  // stay raised.
  ~CDepthGuard() { --*m_depth; }
  CDepthGuard(const CDepthGuard&) = delete;
  CDepthGuard& operator=(const CDepthGuard&) = delete;

 private:
  int* m_depth;
};

}  // namespace

int CEventDispatcher::RegisterHandler(std::uint32_t category, std::uint32_t code, int moduleId,
                                      IEventListener* listener) {
  if (listener == nullptr) return -1;
  m_registrations.push_back({category, code, moduleId, listener, m_nextSerial++});
  return 0;
}

int CEventDispatcher::UnregisterHandler(std::uint32_t category, std::uint32_t code, int moduleId) {
  // Compares literally: a 0 here finds only a registration made with 0 and is no wildcard.
  const auto found =
      std::find_if(m_registrations.begin(), m_registrations.end(), [&](const Registration& r) {
        return r.category == category && r.code == code && r.moduleId == moduleId;
      });
  if (found == m_registrations.end()) return -1;
  m_registrations.erase(found);
  return 0;
}

void CEventDispatcher::RemoveListener(const IEventListener* listener) {
  m_registrations.erase(
      std::remove_if(m_registrations.begin(), m_registrations.end(),
                     [listener](const Registration& r) { return r.listener == listener; }),
      m_registrations.end());
}

bool CEventDispatcher::StillRegistered(const IEventListener* listener, const CKernelEvent& event,
                                       std::uint64_t before) const {
  return std::any_of(m_registrations.begin(), m_registrations.end(), [&](const Registration& r) {
    // With serials 1 and 2 present, `before` is 3; a row added during delivery gets 3 or more and
    // fails the test, even for a listener that dropped its rows and registered again.
    return r.listener == listener && r.serial < before && Matches(r, event);
  });
}

int CEventDispatcher::Dispatch(CKernelEvent* event, std::vector<ListenerResult>* results) {
  if (event == nullptr || m_depth >= kMaxDepth) return -1;
  CDepthGuard depth(&m_depth);

  // The listeners to call, fixed before the first call: handlers may
  // subscribe, unsubscribe and release modules while the event is under way.
  const std::uint64_t before = m_nextSerial;
  // These pointers into the vector hold only because no handler runs until the listeners are
  // copied out.
  std::vector<const Registration*> firsts;
  for (const Registration& r : m_registrations) {
    if (Matches(r, *event) &&
        std::none_of(firsts.begin(), firsts.end(),
                     [&r](const Registration* first) { return first->listener == r.listener; }))
      firsts.push_back(&r);
  }
  // Copied out: handlers may change the registrations.
  std::vector<std::pair<IEventListener*, int>> listeners;
  for (const Registration* first : firsts) listeners.emplace_back(first->listener, first->moduleId);

  int called = 0;
  for (const auto& [listener, moduleId] : listeners) {
    if (!StillRegistered(listener, *event, before)) continue;
    const int result = listener->OnEvent(event);
    if (results != nullptr) results->push_back({moduleId, result});
    ++called;
  }
  return called;
}

}  // namespace host
