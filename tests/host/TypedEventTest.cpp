// Publishing a typed event: list order, a snapshot taken first, listeners
// that add and remove listeners from inside a call, and adding twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TypedEvent.h"

namespace hosttest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct Payload {
  int value;
  // The struct goes to OnThing by value, so what one listener does to its payload stays in its own
  // copy.
  char bytes[8];
};

class ITestEvent : public IEvent {
 public:
  virtual void OnThing(Payload payload) = 0;
};

class CListener final : public TEventHelper<ITestEvent, 1> {
 public:
  CListener(std::string name, std::vector<std::string>* calls)
      : name(std::move(name)), m_calls(calls) {}
  void OnThing(Payload payload) override {
    // The name is recorded before action runs, so a listener that removes itself inside the call
    // still appears in m_calls.
    m_calls->push_back(name);
    seen.push_back(payload.value);
    payload.value = -1;  // a copy: later listeners see the original
    if (action) action();
  }
  std::string name;
  std::vector<int> seen;
  std::function<void()> action;

 private:
  std::vector<std::string>* m_calls;
};

class TypedEvents : public ::testing::Test {
 public:
  std::vector<std::string> m_calls;
  CEventPublisherHelper<ITestEvent> m_list;
  // The list is given the addresses of these listeners. A std::map never moves its elements, so
  // creating "d" in the middle of a publish leaves the pointers to a, b and c valid.
  std::map<std::string, CListener> m_listeners;

  CListener& L(const std::string& name) {
    // try_emplace builds a listener only for a new name; a known name yields the same object.
    // Adding twice and removing both depend on getting that same address back.
    return m_listeners.try_emplace(name, name, &m_calls).first->second;
  }
  void Add(const std::string& name, EventParam parameter = 0) {
    m_list.AddListener(&L(name), parameter);
  }
  // An unknown name is first created by L, so the list gets a real listener that was never added,
  // not a null pointer.
  void Remove(const std::string& name) { m_list.RemoveListener(&L(name)); }
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    // The cast below holds because Add is the one way into this list, and it adds nothing but
    // CListener objects.
    for (const ListenerEntry& e : m_list.Listeners())
      names.push_back(static_cast<CListener*>(e.listener)->name);
    return names;
  }
  void Publish() { m_list.Publish(&ITestEvent::OnThing, Payload{42, {}}); }
};

// Listeners a, b and c in that order; one of them acts inside its call.
struct SnapshotCase {
  const char* name;
  // Null means that no listener acts; act is then null too and is not called.
  const char* actor;
  void (*act)(TypedEvents&);
  std::vector<std::string> called;
  std::vector<std::string> after;
};

class SnapshotRules : public TypedEvents, public ::testing::WithParamInterface<SnapshotCase> {};

TEST_P(SnapshotRules, PublishWalksASnapshotAndSkipsTheRemoved) {
  const SnapshotCase& c = GetParam();
  Add("a");
  Add("b");
  Add("c");
  if (c.actor != nullptr) L(c.actor).action = [this, &c] { c.act(*this); };
  Publish();
  EXPECT_THAT(m_calls, ElementsAreArray(c.called));
  EXPECT_THAT(Order(), ElementsAreArray(c.after));
  // Exactly one 42 each: called once, and untouched by the -1 an earlier listener wrote into its
  // payload.
  for (const std::string& name : c.called) EXPECT_THAT(L(name).seen, ElementsAre(42)) << name;
}

void RemoveSelf(TypedEvents& t) { t.Remove("b"); }
// Run by a while the snapshot is a, b, c: c is still in the snapshot but no longer in the list, so
// the calls are a, b.
void RemoveLater(TypedEvents& t) { t.Remove("c"); }
void RemoveEarlier(TypedEvents& t) { t.Remove("a"); }
void AddNew(TypedEvents& t) { t.Add("d"); }
// Run by a: b moves to the end of the list, giving a, c, b, yet the running publish still calls a,
// b, c.
void ReAddLater(TypedEvents& t) { t.Add("b", 5); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotRules,
    ::testing::Values(
        SnapshotCase{"InListOrder", nullptr, nullptr, {"a", "b", "c"}, {"a", "b", "c"}},
        SnapshotCase{
            "SelfRemovalIsStillCalledThatOnce", "b", RemoveSelf, {"a", "b", "c"}, {"a", "c"}},
        SnapshotCase{"LaterListenerRemovedIsNotCalled", "a", RemoveLater, {"a", "b"}, {"a", "b"}},
        SnapshotCase{
            "EarlierListenerRemovedAfterItsCall", "c", RemoveEarlier, {"a", "b", "c"}, {"b", "c"}},
        SnapshotCase{
            "ListenerAddedMeanwhileWaits", "a", AddNew, {"a", "b", "c"}, {"a", "b", "c", "d"}},
        SnapshotCase{"ReAddedListenerIsCalledOnceAtItsOldPlace",
                     "a",
                     ReAddLater,
                     {"a", "b", "c"},
                     {"a", "c", "b"}}),
    [](const ::testing::TestParamInfo<SnapshotCase>& info) { return info.param.name; });

TEST_F(TypedEvents, AddingTwiceLeavesOneEntryAtTheEndWithTheSecondParameter) {
  Add("a", 1);
  Add("b", 2);
  Add("a", 3);
  EXPECT_THAT(Order(), ElementsAre("b", "a"));
  // Index 1 is a, now behind b; its parameter 1 was replaced by 3.
  EXPECT_EQ(m_list.Listeners()[1].parameter, 3);
  Publish();
  EXPECT_THAT(m_calls, ElementsAre("b", "a"));
}

TEST_F(TypedEvents, EmptyListCallsNothingAndUnknownRemovalChangesNothing) {
  Publish();
  EXPECT_THAT(m_calls, IsEmpty());
  Add("a");
  Remove("z");
  EXPECT_THAT(Order(), ElementsAre("a"));
}

}  // namespace
}  // namespace hosttest
