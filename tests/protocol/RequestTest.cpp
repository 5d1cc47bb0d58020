// Every request of the protocol handler, as one table: the operation and its
// arguments, the services present, the sender's answer, and the exact body
// and message number that reach the sender (or that nothing does).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Exports.h"
#include "PetProtocolHandler.h"
#include "ProtocolDoubles.h"

namespace {

using prototest::CFakeIdentity;
using prototest::CFakeItemLogic;
using prototest::CFakeKernel;
using prototest::CFakeNetSender;
using prototest::CFakeRegistry;

// Which services the registry holds when the start event runs.
enum Services : unsigned {
  // One bit for each service, so a row can combine them and SetUp can test each on its own;
  // kSender | kItems is 5.
  kSender = 1,
  kIdentity = 2,
  kItems = 4,
  kAll = kSender | kIdentity | kItems,
};

// Bytes expected at an offset of the body; every other byte must be 0.
struct Patch {
  // Patches are laid over a zeroed body in list order, so a later one wins where two overlap.
  // Offset plus length must stay within kNetRequestBodySize, as the copy does not check it.
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

// Adds no terminator. The byte after the text is expected to be 0 like every unpatched byte, so a
// row with Text also checks that the name ends there.
Patch Text(std::size_t offset, const std::string& text) {
  return {offset, std::vector<std::uint8_t>(text.begin(), text.end())};
}

using Request = std::function<int(CPetProtocolHandler&)>;

// An aggregate whose last two members have defaults, so most rows leave them out. They are filled
// by position: a row that changes only senderAnswer must still write services, as SenderRefuses
// does with kAll, -1.
struct RequestCase {
  const char* name;
  Request request;
  // With 0 the body patches are not looked at, but the result is still compared.
  int message;  // 0: the sender sees nothing
  std::vector<Patch> body;
  int result;
  unsigned services = kAll;
  int senderAnswer = 0;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// failures in place of a dump of the struct's bytes.
void PrintTo(const RequestCase& row, std::ostream* out) { *out << row.name; }

// The item service's conversion in these tests: container + 40, position x 2,
// x + 7; position 99 converts to -1.
void ConvertForTest(int* container, int* position, int* x) {
  *container += 40;
  *position = *position == 99 ? -1 : *position * 2;
  *x += 7;
}

// Longer than the 31 bytes that a rename sends: the cut keeps the 26 letters and "01234". This
// constant must be defined above the table, whose initialiser calls substr on it.
const std::string kLongName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 bytes

// The count is 2 although entry 127 is filled, so a handler that sent only the counted entries
// would fail the row. The value 0x01020304 has four different bytes, which exposes a wrong width
// or byte order.
PointAllocPacket SamplePacket() {
  PointAllocPacket packet{};
  packet.bagIndex = 2;
  packet.count = 2;
  packet.entries[0] = {1, 3};
  packet.entries[1] = {4, 0x01020304};
  packet.entries[127] = {2, 9};  // the last entry goes out too
  return packet;
}

// Takes the packet's memory image, so the expected bytes follow the struct's own layout and not a
// second description of it.
std::vector<std::uint8_t> BytesOf(const PointAllocPacket& packet) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&packet);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof packet);
}

// Variables in one source file are initialised in order of definition, so this has to stand above
// the table, which calls BytesOf(kPacket) while it is being built. Static storage also keeps the
// address valid for the lambda that passes &kPacket.
const PointAllocPacket kPacket = SamplePacket();

// Rows differ in what they prove. Arguments are cut to a byte: Command15 with 300 expects 44,
// which is 300 - 256. An argument of -1 blocks a request only where the handler tests it;
// elsewhere it goes out as 0xFF. Where positions are converted the expected bytes are the
// converted ones, so an x of -1 becomes 6. In UseItem the last argument, 9, lands in byte 5, while
// UseItemOnSummonedPet expects 0 there and 9 in byte 8. Names become test names, so they must be
// unique and hold only letters, digits and underscores.
const RequestCase kRequestCases[] = {
    // Message 15: only the low 32 bits of the id, little-endian.
    {"ViewPet",
     [](auto& h) { return h.RequestViewPet(0x12345678, 0x7F, 5, 6); },
     15,
     {{0, {0x1C, 0x78, 0x56, 0x34, 0x12}}},
     1},
    {"ViewPetNegativeLowHalf",
     [](auto& h) { return h.RequestViewPet(-2, -1, 0, 0); },
     15,
     {{0, {0x1C, 0xFE, 0xFF, 0xFF, 0xFF}}},
     1},

    {"Recall", [](auto& h) { return h.RequestRecall(3); }, 8, {{0, {0x14, 3}}}, 1},
    {"RecallCutsToLowByte",
     [](auto& h) { return h.RequestRecall(0x1234); },
     8,
     {{0, {0x14, 0x34}}},
     1},
    {"RecallUnsetIndex", [](auto& h) { return h.RequestRecall(-1); }, 0, {}, 0},
    {"Summon", [](auto& h) { return h.RequestSummon(4); }, 8, {{0, {0x17, 4}}}, 1},
    {"SummonUnsetIndex", [](auto& h) { return h.RequestSummon(-1); }, 0, {}, 0},

    // Converted: container 1 -> 41, position 5 -> 10, x 2 -> 9.
    {"PutPetIntoBag",
     [](auto& h) { return h.RequestPutPetIntoBag(1, 2, 5, 3); },
     8,
     {{0, {0x0F, 41, 9, 10, 3}}},
     1},
    {"PutPetIntoBagUnsetCell",
     [](auto& h) { return h.RequestPutPetIntoBag(1, 2, 5, -1); },
     0,
     {},
     0},
    {"PutPetIntoBagPositionConvertsToUnset",
     [](auto& h) { return h.RequestPutPetIntoBag(1, 2, 99, 3); },
     0,
     {},
     0},
    {"PutPetIntoBagWithoutItemService",
     [](auto& h) { return h.RequestPutPetIntoBag(1, 2, 5, 3); },
     0,
     {},
     0,
     kSender | kIdentity},

    {"TakePetOutOfBag",
     [](auto& h) { return h.RequestTakePetOutOfBag(2, 1, 0, 7); },
     8,
     {{0, {0x16, 1, 0, 7, 2}}},
     1},
    {"TakePetOutOfBagUnsetCell",
     [](auto& h) { return h.RequestTakePetOutOfBag(-1, 1, 0, 7); },
     0,
     {},
     0},
    {"TakePetOutOfBagUnsetPosition",
     [](auto& h) { return h.RequestTakePetOutOfBag(2, 1, 0, -1); },
     0,
     {},
     0},
    {"TakePetOutOfBagNeedsNoItemService",
     [](auto& h) { return h.RequestTakePetOutOfBag(2, 1, 0, 7); },
     8,
     {{0, {0x16, 1, 0, 7, 2}}},
     1,
     kSender | kIdentity},

    {"Rename",
     [](auto& h) { return h.RequestRename(2, "Fluffy"); },
     8,
     {{0, {0x10, 2}}, Text(2, "Fluffy")},
     1},
    {"RenameCutsAt31Bytes",
     [](auto& h) { return h.RequestRename(1, kLongName.c_str()); },
     8,
     {{0, {0x10, 1}}, Text(2, kLongName.substr(0, 31))},
     1},
    {"RenameUnsetIndex", [](auto& h) { return h.RequestRename(-1, "Fluffy"); }, 0, {}, 0},
    {"RenameNullName", [](auto& h) { return h.RequestRename(1, nullptr); }, 0, {}, 0},

    {"Equip",
     [](auto& h) { return h.RequestEquip(1, 0, 12, 2, 5); },
     8,
     {{0, {0x11, 1, 0, 12, 2, 5}}},
     1},
    {"EquipUntestedArgumentsGoOutAsFF",
     [](auto& h) { return h.RequestEquip(-1, -1, 12, 2, 5); },
     8,
     {{0, {0x11, 0xFF, 0xFF, 12, 2, 5}}},
     1},
    {"EquipUnsetPosition", [](auto& h) { return h.RequestEquip(1, 0, -1, 2, 5); }, 0, {}, 0},
    {"EquipUnsetIndex", [](auto& h) { return h.RequestEquip(1, 0, 12, -1, 5); }, 0, {}, 0},
    {"EquipUnsetSlot", [](auto& h) { return h.RequestEquip(1, 0, 12, 2, -1); }, 0, {}, 0},

    {"Unequip",
     [](auto& h) { return h.RequestUnequip(2, 4, 1, 0, 9); },
     8,
     {{0, {0x13, 1, 0, 9, 2, 4}}},
     1},
    {"UnequipUnsetIndex", [](auto& h) { return h.RequestUnequip(-1, 4, 1, 0, 9); }, 0, {}, 0},
    {"UnequipUnsetSlot", [](auto& h) { return h.RequestUnequip(2, -1, 1, 0, 9); }, 0, {}, 0},
    {"UnequipUnsetPosition", [](auto& h) { return h.RequestUnequip(2, 4, 1, 0, -1); }, 0, {}, 0},

    {"Command15", [](auto& h) { return h.RequestCommand15(7, 300); }, 8, {{0, {0x15, 7, 44}}}, 1},
    {"Command15UnsetA", [](auto& h) { return h.RequestCommand15(-1, 3); }, 0, {}, 0},
    {"Command15UnsetB", [](auto& h) { return h.RequestCommand15(3, -1); }, 0, {}, 0},

    {"SetAIMode", [](auto& h) { return h.RequestSetAIMode(2); }, 8, {{0, {0x1A, 2}}}, 1},
    {"SetAIModeUntestedMinusOne",
     [](auto& h) { return h.RequestSetAIMode(-1); },
     8,
     {{0, {0x1A, 0xFF}}},
     1},

    // Message 23: the packet as the first 771 bytes, no sub-command of its own.
    {"AllocatePoints",
     [](auto& h) { return h.RequestAllocatePoints(&kPacket); },
     23,
     {{0, BytesOf(kPacket)}},
     1},
    {"AllocatePointsNullPacket",
     [](auto& h) { return h.RequestAllocatePoints(nullptr); },
     0,
     {},
     0},

    {"RecallWhenFar",
     [](auto& h) { return h.RequestRecallWhenFar(); },
     12,
     {{4, {5}}, {0x8A, {1}}},
     1},

    {"CheckAttrPoints",
     [](auto& h) { return h.RequestCheckAttrPoints(3); },
     8,
     {{0, {0x28, 3}}},
     1},
    {"CheckAttrPointsUntestedMinusOne",
     [](auto& h) { return h.RequestCheckAttrPoints(-1); },
     8,
     {{0, {0x28, 0xFF}}},
     1},
    {"CheckAttrPointsWithoutItemService",
     [](auto& h) { return h.RequestCheckAttrPoints(3); },
     0,
     {},
     0,
     kSender | kIdentity},

    // Both positions converted: (1, 5, -1) -> (41, 10, 6); (10, 2, -1) -> (50, 4, 6). The
    // first goes out as container, position, x; the second as container, x, position.
    {"UseItem",
     [](auto& h) { return h.RequestUseItem(1, 5, -1, 10, 2, -1, 9); },
     8,
     {{0, {0x02, 41, 10, 6, 0, 9, 0, 0, 5, 50, 6, 4, 1}}},
     1},
    {"UseItemWithoutItemService",
     [](auto& h) { return h.RequestUseItem(1, 5, -1, 10, 2, -1, 9); },
     0,
     {},
     0,
     kSender | kIdentity},
    {"UseItemOnSummonedPet",
     [](auto& h) { return h.RequestUseItemOnSummonedPet(1, 5, -1, 10, 2, -1); },
     8,
     {{0, {0x02, 41, 10, 6, 0, 0, 0, 0, 9, 50, 6, 4, 1}}},
     1},
    {"UseItemOnSummonedPetWithoutItemService",
     [](auto& h) { return h.RequestUseItemOnSummonedPet(1, 5, -1, 10, 2, -1); },
     0,
     {},
     0,
     kSender | kIdentity},

    // RequestUseItem(1, 5, -1, 33, 2, -1, 0): target (33, 2, -1) -> (73, 4, 6).
    {"LearnSkill",
     [](auto& h) { return h.RequestLearnSkill(1, 5, -1, 2); },
     8,
     {{0, {0x02, 41, 10, 6, 0, 0, 0, 0, 5, 73, 6, 4, 1}}},
     1},
    {"LearnSkillWithoutItemService",
     [](auto& h) { return h.RequestLearnSkill(1, 5, -1, 2); },
     0,
     {},
     0,
     kSender | kIdentity},

    {"CaptureSendsNothing", [](auto& h) { return h.RequestCapture(1, 2); }, 0, {}, 0},

    // Services and the sender's answer.
    {"WithoutSender", [](auto& h) { return h.RequestSummon(1); }, 0, {}, 0, kIdentity | kItems},
    {"WithoutSenderConvertedRequest",
     [](auto& h) { return h.RequestUseItem(1, 5, 0, 10, 2, 0, 0); },
     0,
     {},
     0,
     kIdentity | kItems},
    {"WithoutIdentityServiceSendsZeroes",
     [](auto& h) { return h.RequestSummon(1); },
     8,
     {{0, {0x17, 1}}},
     1,
     kSender | kItems},
    {"SenderRefuses", [](auto& h) { return h.RequestSummon(1); }, 8, {{0, {0x17, 1}}}, 0, kAll, -1},
    {"SenderAnswersOtherNonZero",
     [](auto& h) { return h.RequestViewPet(1, 0, 0, 0); },
     15,
     {{0, {0x1C, 1}}},
     0,
     kAll,
     7},
};

// Each row gets a new fixture with its own doubles and handler, so recorded calls never carry over
// from one row to the next.
class RequestTable : public ::testing::TestWithParam<RequestCase> {
 protected:
  void SetUp() override {
    const RequestCase& row = GetParam();
    m_sender.answer = row.senderAnswer;
    m_items.rule = ConvertForTest;
    // Services must be registered before the start event below, since that is when the handler
    // looks them up. A service left out here stays unknown to it for the whole test.
    if (row.services & kSender) m_registry.Put("NetSender", &m_sender);
    // The conversion to IModule* moves the pointer to the second base, so it is not the address of
    // the IIdentityService part. Code that reinterpreted it without a proper cast would call
    // through the wrong table.
    if (row.services & kIdentity) m_registry.Put("IdentityService", &m_identity);
    if (row.services & kItems) m_registry.Put("ItemLogic", &m_items);

    IModule* module = CreatePetProtocolHandler(&m_kernel, &m_registry, "PetProtocolHandler");
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so the body may use
    // m_handler without testing it again.
    ASSERT_NE(module, nullptr);
    m_handler.reset(dynamic_cast<CPetProtocolHandler*>(module));
    ASSERT_NE(m_handler, nullptr);
    // Category 2 with code 1 is the start event, and the other fields stay zero. Without it the
    // handler would have no sender, and the rows that expect a message would fail.
    CKernelEvent start{};
    start.category = 2;
    start.code = 1;
    EXPECT_EQ(m_handler->OnEvent(&start), 0);
  }

  // The handler is released through its own Destroy and not with delete. unique_ptr does not call
  // the deleter for a null pointer, so a failed SetUp needs no extra check.
  struct Destroyer {
    void operator()(CPetProtocolHandler* handler) const { handler->Destroy(); }
  };

  CFakeRegistry m_registry;
  CFakeKernel m_kernel{&m_registry};
  CFakeNetSender m_sender;
  CFakeIdentity m_identity;
  CFakeItemLogic m_items;
  // Declared last and therefore destroyed first, while the registry, kernel and services it was
  // given still exist.
  std::unique_ptr<CPetProtocolHandler, Destroyer> m_handler;
};

TEST_P(RequestTable, SendsExactlyTheBody) {
  const RequestCase& row = GetParam();
  // The result is checked for every row, sent or not. SenderRefuses needs both halves: the body
  // reaches the sender, yet the sender's -1 turns the answer into 0.
  EXPECT_EQ(row.request(*m_handler), row.result);

  if (row.message == 0) {
    EXPECT_TRUE(m_sender.calls.empty()) << "nothing may reach the sender";
    return;
  }
  // This has to be a fatal check, since front() on an empty vector is undefined. It also catches a
  // request that is sent twice.
  ASSERT_EQ(m_sender.calls.size(), 1u);
  const CFakeNetSender::Call& call = m_sender.calls.front();
  EXPECT_EQ(call.route, 0);
  EXPECT_EQ(call.messageId, row.message);
  // Route 0 and option 10000 are expected of every request, whatever its message number, so they
  // are fixed here and not columns of the table.
  EXPECT_EQ(call.option, 10000);
  // With the service present its two different values must arrive in the right order, so swapped
  // identities fail. Without it both are expected to be 0 and the message still goes out.
  const bool identity = (row.services & kIdentity) != 0;
  EXPECT_EQ(call.identityA, identity ? m_identity.a : 0);
  EXPECT_EQ(call.identityB, identity ? m_identity.b : 0);

  // Starting from zeroes means a stray value anywhere in the fixed-size body fails the row, not
  // just a wrong byte under a patch.
  std::vector<std::uint8_t> expected(kNetRequestBodySize, 0);
  for (const Patch& patch : row.body)
    std::copy(patch.bytes.begin(), patch.bytes.end(), expected.begin() + patch.offset);
  ASSERT_EQ(call.body.size(), expected.size());
  // The assertion ends the test at the first wrong byte and names its index, where comparing whole
  // vectors would print two long dumps.
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(call.body[i], expected[i]) << "body byte " << i;
}

// The last argument builds each test's suffix from the row's name, so a single request can be
// picked with a filter such as *SendsExactlyTheBody/Rename.
INSTANTIATE_TEST_SUITE_P(EveryRequest, RequestTable, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The start event finds the three services in this order, each once.
TEST(ProtocolHandlerStart, FindsItemServiceSenderAndIdentityInOrder) {
  // The registry is left empty, but it records a key before searching for it. All three keys
  // appearing shows that one failed lookup does not stop the next.
  CFakeRegistry registry;
  CFakeKernel kernel(&registry);
  IModule* module = CreatePetProtocolHandler(&kernel, &registry, "PetProtocolHandler");
  ASSERT_NE(module, nullptr);
  CKernelEvent start{};
  start.category = 2;
  start.code = 1;
  dynamic_cast<IEventListener*>(module)->OnEvent(&start);
  // Compares the complete list, so a repeated lookup, an additional key or one made already by the
  // factory would fail as well.
  EXPECT_EQ(registry.Lookups(),
            (std::vector<std::string>{"ItemLogic", "NetSender", "IdentityService"}));
  // The request interfaces are reached from the found module by a run-time cast.
  EXPECT_NE(RequestInterface<IPetListProtocolHandler>(module), nullptr);
  EXPECT_NE(RequestInterface<IPetSkillProtocolHandler>(module), nullptr);
  EXPECT_NE(RequestInterface<IPetCaptureProtocolHandler>(module), nullptr);
  EXPECT_NE(RequestInterface<IPetUseItemProtocolHandler>(module), nullptr);
  module->Destroy();
}

// Without a kernel registry the start event finds nothing and every request
// answers 0.
TEST(ProtocolHandlerStart, WithoutRegistryEveryRequestIsRefused) {
  // Both routes to a registry are closed: the kernel returns null and the factory is given null
  // too. The start event must cope with that and still return 0.
  CFakeKernel kernel(nullptr);
  IModule* module = CreatePetProtocolHandler(&kernel, nullptr, "PetProtocolHandler");
  ASSERT_NE(module, nullptr);
  auto* handler = dynamic_cast<CPetProtocolHandler*>(module);
  CKernelEvent start{};
  start.category = 2;
  start.code = 1;
  EXPECT_EQ(handler->OnEvent(&start), 0);
  // Index 1 is valid and the same call answers 1 in the table when a sender is present, so the 0
  // here comes from the missing service and not from the argument test.
  EXPECT_EQ(handler->RequestSummon(1), 0);
  EXPECT_EQ(handler->RequestViewPet(1, 0, 0, 0), 0);
  module->Destroy();
}

}  // namespace
