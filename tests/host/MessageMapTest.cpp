// Message maps on their own: wildcard rows of both kinds, a catch-all row,
// and the subscription walk, on a class built in this test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EventDispatcher.h"
#include "kernel.h"

namespace {

// Builds a module with three message-map rows and checks which rows an event reaches and how the
// rows are subscribed. Each handler adds its row's text to a list, so the list shows both which
// rows matched and in what order. The parameterized test calls OnEvent directly; the last test
// passes the same map through a dispatcher, with no host involved.
class IWildModule : public IModule {
 public:
  virtual ~IWildModule() = default;
};

class CWildModule : public TModuleHelper<IWildModule>, public IEventListener {
  DECLARE_MESSAGE_MAP(CWildModule)

 public:
  std::vector<std::string> rows;
  int OnEverything(CKernelEvent*) { return Note("catch-all"); }
  int OnAnyCode(CKernelEvent*) { return Note("any code of 5"); }
  int OnAnyCategory(CKernelEvent*) { return Note("code 7 of any category"); }

 private:
  int Note(const char* row) {
    rows.push_back(row);
    return 0;
  }
};

}  // namespace

// The order of the rows counts: the expected lists below follow it. Category 5 with code 7 matches
// all three rows, and a match does not end the walk.
BEGIN_MESSAGE_MAP(CWildModule)
ON_EVENT(0, 0, OnEverything)
ON_EVENT(5, 0, OnAnyCode)
ON_EVENT(0, 7, OnAnyCategory)
END_MESSAGE_MAP(CWildModule)

namespace hosttest {
namespace {

using ::testing::ElementsAreArray;

struct WildCase {
  const char* name;
  std::uint32_t category;
  std::uint32_t code;
  std::vector<std::string> rows;
};

class WildcardRows : public ::testing::TestWithParam<WildCase> {};

TEST_P(WildcardRows, ZeroMatchesAnythingInItsField) {
  CWildModule module;
  CKernelEvent event{};
  event.category = GetParam().category;
  event.code = GetParam().code;
  EXPECT_EQ(module.OnEvent(&event), 0);
  EXPECT_THAT(module.rows, ElementsAreArray(GetParam().rows));
}

INSTANTIATE_TEST_SUITE_P(
    Events, WildcardRows,
    ::testing::Values(
        WildCase{"Start", 2, 1, {"catch-all"}},
        WildCase{"CodeWildcard", 5, 3, {"catch-all", "any code of 5"}},
        WildCase{"CategoryWildcard", 2700, 7, {"catch-all", "code 7 of any category"}},
        WildCase{"AllThree", 5, 7, {"catch-all", "any code of 5", "code 7 of any category"}}),
    [](const ::testing::TestParamInfo<WildCase>& info) { return info.param.name; });

TEST(MessageMapSubscription, RegistersEveryRowUnderTheCurrentIdAndNullIsRefused) {
  CWildModule module;
  // The ID is set before subscribing, because the registrations carry the ID the module has at
  // that moment.
  module.SetID(12);
  host::CEventDispatcher dispatcher;
  EXPECT_EQ(module.Subscribe(&dispatcher), 0);
  ASSERT_EQ(dispatcher.Registrations().size(), 3u);
  for (const auto& r : dispatcher.Registrations()) {
    EXPECT_EQ(r.moduleId, 12);
    // The listener is a second base class, so its address can differ from that of the module
    // object.
    EXPECT_EQ(r.listener, static_cast<IEventListener*>(&module));
  }
  EXPECT_EQ(module.Unsubscribe(&dispatcher), 0);
  EXPECT_TRUE(dispatcher.Registrations().empty());
  // A null module is refused with -1, while the null dispatcher below is accepted and gives 0.
  EXPECT_EQ(
      messagemap::Subscribe<CWildModule>(nullptr, &CWildModule::s_messageMap, &dispatcher, true),
      -1);
  EXPECT_EQ(module.Subscribe(nullptr), 0);
}

}  // namespace
}  // namespace hosttest
