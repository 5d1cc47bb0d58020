// The host's dispatcher: registrations in order with duplicates, matching
// with wildcards, one call per listener, and listeners that come and go
// while an event is under way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EventDispatcher.h"

namespace hosttest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A listener that notes its name for every event and then runs an action.
class CNotingListener final : public IEventListener {
 public:
  // The list belongs to the caller and must outlive the listener. Listeners that share one list
  // leave their names in the order in which they were called.
  CNotingListener(std::string name, std::vector<std::string>* calls)
      : m_name(std::move(name)), m_calls(calls) {}
  std::function<void(CKernelEvent*)> action;

  int Subscribe(IEventDispatcher*) override { return 0; }
  int Unsubscribe(IEventDispatcher*) override { return 0; }
  // The name is noted before the action runs, so a call stays on record in the right place even
  // when the action dispatches again or changes the registrations.
  int OnEvent(CKernelEvent* event) override {
    m_calls->push_back(m_name);
    if (action) action(event);
    return 0;
  }

 private:
  std::string m_name;
  std::vector<std::string>* m_calls;
};

CKernelEvent Event(std::uint32_t category, std::uint32_t code) {
  CKernelEvent event{};
  event.category = category;
  event.code = code;
  return event;
}

class Dispatcher : public ::testing::Test {
 protected:
  host::CEventDispatcher m_dispatcher;
  std::vector<std::string> m_calls;
  CNotingListener m_a{"a", &m_calls};
  CNotingListener m_b{"b", &m_calls};
  CNotingListener m_c{"c", &m_calls};

  // Passes on Dispatch's answer, which is the number of listeners called and not the number of
  // matching rows.
  int Send(std::uint32_t category, std::uint32_t code) {
    CKernelEvent event = Event(category, code);
    return m_dispatcher.Dispatch(&event);
  }
};

TEST_F(Dispatcher, KeepsRegistrationsInOrderWithDuplicates) {
  EXPECT_EQ(m_dispatcher.RegisterHandler(2700, 8, 1, &m_a), 0);
  EXPECT_EQ(m_dispatcher.RegisterHandler(2700, 8, 1, &m_a), 0);
  EXPECT_EQ(m_dispatcher.RegisterHandler(2, 1, 2, &m_b), 0);
  // A null listener is refused and leaves no row behind, which is why the IDs below are 1, 1, 2.
  EXPECT_EQ(m_dispatcher.RegisterHandler(2, 1, 3, nullptr), -1);
  std::vector<int> ids;
  for (const auto& r : m_dispatcher.Registrations()) ids.push_back(r.moduleId);
  EXPECT_THAT(ids, ElementsAre(1, 1, 2));

  // One row off per call, the oldest first; nothing to take answers -1.
  EXPECT_EQ(m_dispatcher.UnregisterHandler(2700, 8, 1), 0);
  EXPECT_EQ(m_dispatcher.Registrations().size(), 2u);
  EXPECT_EQ(m_dispatcher.UnregisterHandler(2700, 8, 1), 0);
  // Both rows of module 1 are gone by now, so a third call finds nothing, although module 2 still
  // has its row.
  EXPECT_EQ(m_dispatcher.UnregisterHandler(2700, 8, 1), -1);
  // Category and code match the row that is left, but its module ID is 2. A row goes only if the
  // three values agree.
  EXPECT_EQ(m_dispatcher.UnregisterHandler(2, 1, 9), -1);
}

struct MatchCase {
  const char* name;
  std::uint32_t category;
  std::uint32_t code;
  std::vector<std::string> reached;
};

class DispatcherMatching : public Dispatcher, public ::testing::WithParamInterface<MatchCase> {
 protected:
  // A 0 in a row stands for any value of that field. Event 5/7 therefore matches all four rows,
  // yet Send answers 3, because the second row of m_a brings no second call.
  void SetUp() override {
    m_dispatcher.RegisterHandler(5, 7, 1, &m_a);
    m_dispatcher.RegisterHandler(5, 7, 1, &m_a);  // a second row of one listener
    m_dispatcher.RegisterHandler(5, 0, 2, &m_b);
    m_dispatcher.RegisterHandler(0, 7, 3, &m_c);
  }
};

TEST_P(DispatcherMatching, EachMatchingListenerOnceInRegistrationOrder) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(Send(c.category, c.code), static_cast<int>(c.reached.size()));
  EXPECT_THAT(m_calls, ElementsAreArray(c.reached));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherMatching,
    ::testing::Values(MatchCase{"ExactAndBothWildcards", 5, 7, {"a", "b", "c"}},
                      MatchCase{"CategoryWildcardOnly", 9, 7, {"c"}},
                      MatchCase{"CodeWildcardOnly", 5, 8, {"b"}}, MatchCase{"Nothing", 9, 9, {}}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST_F(Dispatcher, CatchAllRowHearsEverything) {
  m_dispatcher.RegisterHandler(0, 0, 1, &m_a);
  Send(2, 1);
  Send(2700, 15);
  EXPECT_THAT(m_calls, ElementsAre("a", "a"));
}

// The rows of an event under way are checked again before each call: m_b matched when the event
// began, but m_a takes it out first. The answer 2 counts m_a and m_c, the two really called.
TEST_F(Dispatcher, ListenerRemovedByAnEarlierOneIsNotCalled) {
  m_dispatcher.RegisterHandler(1, 1, 1, &m_a);
  m_dispatcher.RegisterHandler(1, 1, 2, &m_b);
  m_dispatcher.RegisterHandler(1, 1, 3, &m_c);
  m_a.action = [this](CKernelEvent*) { m_dispatcher.RemoveListener(&m_b); };
  EXPECT_EQ(Send(1, 1), 2);
  EXPECT_THAT(m_calls, ElementsAre("a", "c"));
}

TEST_F(Dispatcher, ListenerRegisteredDuringTheEventWaitsForTheNext) {
  m_dispatcher.RegisterHandler(1, 1, 1, &m_a);
  m_a.action = [this](CKernelEvent*) {
    m_a.action = nullptr;
    m_dispatcher.RegisterHandler(1, 1, 2, &m_b);
  };
  Send(1, 1);
  EXPECT_THAT(m_calls, ElementsAre("a"));
  Send(1, 1);
  EXPECT_THAT(m_calls, ElementsAre("a", "a", "b"));
}

// The new row equals the old one in category, code, module ID and listener, and still it does not
// count for the event under way. A dispatcher that compared just these values would call m_b here.
TEST_F(Dispatcher, ListenerThatUnsubscribesAndSubscribesAgainIsSkippedThatTime) {
  m_dispatcher.RegisterHandler(1, 1, 1, &m_a);
  m_dispatcher.RegisterHandler(1, 1, 2, &m_b);
  m_a.action = [this](CKernelEvent*) {
    m_a.action = nullptr;
    m_dispatcher.UnregisterHandler(1, 1, 2);
    m_dispatcher.RegisterHandler(1, 1, 2, &m_b);
  };
  Send(1, 1);
  EXPECT_THAT(m_calls, ElementsAre("a"));
}

// Each call of m_a dispatches the same event once more. After kMaxDepth calls the next Dispatch
// answers below zero without reaching m_a, so the innermost call alone sees a refusal and the
// outer ones return normally.
TEST_F(Dispatcher, NestedDeliveriesStopAtTheDepthLimit) {
  m_dispatcher.RegisterHandler(1, 1, 1, &m_a);
  int refused = 0;
  m_a.action = [&](CKernelEvent* event) {
    if (m_dispatcher.Dispatch(event) < 0) ++refused;
  };
  Send(1, 1);
  EXPECT_EQ(m_calls.size(), static_cast<size_t>(host::CEventDispatcher::kMaxDepth));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(m_dispatcher.Dispatch(nullptr), -1);
}

// Rows are chosen by listener, whatever their category, code or ID. The 1/1 row of m_b stays,
// though m_a had a row with the same category and code.
TEST_F(Dispatcher, RemoveListenerDropsEveryRowOfIt) {
  m_dispatcher.RegisterHandler(1, 1, 1, &m_a);
  m_dispatcher.RegisterHandler(2, 2, 1, &m_a);
  m_dispatcher.RegisterHandler(1, 1, 2, &m_b);
  m_dispatcher.RemoveListener(&m_a);
  ASSERT_EQ(m_dispatcher.Registrations().size(), 1u);
  EXPECT_EQ(m_dispatcher.Registrations()[0].listener, &m_b);
  m_dispatcher.RemoveListener(&m_b);
  EXPECT_THAT(m_dispatcher.Registrations(), IsEmpty());
}

}  // namespace
}  // namespace hosttest
