// The records that cross the host services, checked against fixture bytes
// laid out by hand, and the one way between an IModule and a service
// interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "ActorServices.h"
#include "DeviceDisplay.h"
#include "EffectServices.h"
#include "FixtureBytes.h"
#include "GameUI.h"
#include "HostService.h"
#include "ItemServices.h"
#include "NetServices.h"
#include "PetRecords.h"
#include "ResourceServices.h"
#include "SkillServices.h"
#include "UIRecords.h"

// Pet and equipment records are the extra data of items.
static_assert(sizeof(PetRecord) == kItemExtraDataSize, "a pet record is an item's extra data");
// RecordItem below takes extra data of exactly this size, whichever record it holds, so a field
// added to either struct has to stop the build here rather than fail at run time.
static_assert(sizeof(EquipBonusRecord) == kItemExtraDataSize,
              "an equipment record is an item's extra data");

namespace {

// ---- UI records ----------------------------------------------------------

// A record of 32-bit integers, one per table row, against fixture bytes that
// put row i's value at the row's offset.
struct IntField {
  // Counted in bytes from the start of the record, and written as a literal by the tests, so a
  // shifted struct member cannot shift the expectation along with it.
  std::size_t offset;
  // Give the rows of one record different values; two equal ones would hide a pair of swapped
  // members.
  std::int32_t value;
};

// Pairs the bytes to plant with a reader that names the struct's members. The reader has to return
// the members in the order of the rows, because the two lists are compared position by position.
template <class TRecord>
struct IntRecordCase {
  std::vector<IntField> fields;
  // A plain function pointer, so the lambdas given here cannot capture anything; they see the
  // record and nothing else.
  std::vector<std::int32_t> (*read)(const TRecord&);
};

// Plants the rows in zeroed bytes, copies those over a TRecord and compares what the reader finds
// with the planted values. Callers spell out TRecord because it cannot be deduced from a braced
// list.
template <class TRecord>
void ExpectIntFields(const IntRecordCase<TRecord>& c) {
  // Sized by the struct itself: a row whose offset lies beyond the record makes Put throw through
  // at(), so a struct that has become too short fails the test as well.
  FixtureBytes fixture(sizeof(TRecord));
  std::vector<std::int32_t> expected;
  for (const IntField& f : c.fields) {
    // Four bytes in two's complement, low byte first: -1 is planted as FF FF FF FF and must come
    // back as -1.
    fixture.PutSigned(f.offset, 4, f.value);
    expected.push_back(f.value);
  }
  // Comparing the whole lists in one step prints both on a mismatch, which shows at once whether
  // members are swapped or shifted.
  EXPECT_EQ(c.read(fixture.As<TRecord>()), expected);
}

// The rows leave gaps at 8 and from 24 on, which the second half of the test covers by numbering
// every integer of the record.
TEST(UIRecordLayout, ItemMoveRecordHasItsMovesAtTheTablesOffsets) {
  ExpectIntFields<ItemMoveRecord>(
      {{{0, 10}, {4, 3}, {16, 1001}, {20, -1}}, [](const ItemMoveRecord& r) {
         return std::vector<std::int32_t>{r.sourceContainer, r.sourceCell, r.targetContainer,
                                          r.targetCell};
       }});
  // The reserved integers: two at 8, seven from 24 to 51.
  FixtureBytes fixture(52);
  // Integer i sits at offset 4 * i and holds 100 + i, so a value tells its own offset: reserved08
  // starts at 8, integer 2, hence 102; reserved18 starts at 24, integer 6, hence 106; its last
  // element is integer 12 at 48, hence 112.
  for (int i = 0; i < 13; ++i) fixture.PutSigned(4 * i, 4, 100 + i);
  const ItemMoveRecord move = fixture.As<ItemMoveRecord>();
  EXPECT_EQ(Val(move.reserved08[0]), 102);
  EXPECT_EQ(Val(move.reserved08[1]), 103);
  EXPECT_EQ(Val(move.reserved18[0]), 106);
  EXPECT_EQ(Val(move.reserved18[6]), 112);
}

TEST(UIRecordLayout, CellRecordsKeepTheirIntegersInOrder) {
  ExpectIntFields<ItemCellEvent>(
      {{{0, 45}, {4, 2}, {8, 1201}, {12, 7}}, [](const ItemCellEvent& r) {
         return std::vector<std::int32_t>{r.container, r.cell, r.control, r.index};
       }});
  // The negative y shows that coordinates are read as signed, as for a cell partly above the top
  // edge.
  ExpectIntFields<CellDrawEvent>(
      {{{0, 100}, {4, -20}, {8, 32}, {12, 33}, {16, 52}, {20, 1}, {24, 53}, {28, 2}},
       [](const CellDrawEvent& r) {
         return std::vector<std::int32_t>{r.x,         r.y,    r.width,   r.height,
                                          r.container, r.cell, r.control, r.index};
       }});
  ExpectIntFields<UIRect>({{{0, 5}, {4, 6}, {8, 640}, {12, 480}}, [](const UIRect& r) {
                             return std::vector<std::int32_t>{r.x, r.y, r.w, r.h};
                           }});
  ExpectIntFields<DialogAnswer>(
      {{{0, 99}, {4, kDialogButtonOk}, {8, 2}, {12, 3}, {16, 21}, {20, 21525}},
       [](const DialogAnswer& r) {
         return std::vector<std::int32_t>{r.first, r.button, r.p2, r.p3, r.p4, r.p5};
       }});
}

// Mixes two integers, a double and a pointer, so it plants its bytes itself instead of going
// through ExpectIntFields, which handles 32-bit integers alone.
TEST(UIRecordLayout, MessageCarriesItsValueAndText) {
  static const char kText[] = "";
  FixtureBytes fixture(sizeof(UIMessage));
  fixture.Put(0, 4, 205).Put(4, 4, 0);
  const double value = 1.0;
  std::uint64_t valueBits;
  // Copies the bit pattern. A cast to an integer would turn 1.0 into 1, and the bytes planted at
  // offset 8 would no longer be those of a double.
  std::memcpy(&valueBits, &value, 8);
  fixture.Put(8, 8, valueBits);
  // The pointer is written at the platform's own width, 4 or 8 bytes, low byte first, so reading
  // it back as a pointer relies on a little-endian machine.
  fixture.Put(16, sizeof(void*), reinterpret_cast<std::uintptr_t>(kText));
  const UIMessage message = fixture.As<UIMessage>();
  EXPECT_EQ(Val(message.code), 205);
  EXPECT_EQ(Val(message.second), 0);
  EXPECT_EQ(Val(message.value), 1.0);
  // Compares addresses, not characters: the record must hand on the very pointer that was planted.
  EXPECT_EQ(Val(message.text), kText);
}

// A callback sees its record through CallbackRecord, as the host gave it.
TEST(UICallbackRecord, ReachesTheCallbackUnchanged) {
  FixtureBytes fixture(52);
  // Source container 1, cell 12; target container 10, cell 3. The reserved integers between them
  // stay zero.
  fixture.Put(0, 4, 1).Put(4, 4, 12).Put(16, 4, 10).Put(20, 4, 3);
  const ItemMoveRecord move = fixture.As<ItemMoveRecord>();
  // Has the shape the UI calls: an untyped record and a control. The result packs both cells into
  // one number, and -1 would mean that the control did not arrive as null.
  const UICallback onDrop = [](const void* record, IUIControl* control) {
    const ItemMoveRecord* m = CallbackRecord<ItemMoveRecord>(record);
    return control == nullptr ? m->sourceCell * 100 + m->targetCell : -1;
  };
  // Source cell 12 times 100 plus target cell 3 gives 1203; swapped cells would give 312.
  EXPECT_EQ(onDrop(&move, nullptr), 1203);
}

// ---- Host records --------------------------------------------------------

TEST(HostRecordLayout, ItemTypeRecordFieldsSitWhereTheyAreRead) {
  FixtureBytes fixture(sizeof(ItemTypeRecord));
  // 32 bytes from 0x1c end right where the description begins at 0x3c. A reader that looked for a
  // NUL instead of stopping at the field's end would run on into "teaches a skill".
  fixture.PutText(0x1c, std::string(32, 'N'));  // a name filling its field, no NUL
  fixture.PutText(0x3c, "teaches a skill");
  // Several of these offsets are odd, such as 0x23d, 0x255 and 0x257, so the struct has to stay
  // packed: natural alignment would move the two-byte and four-byte members.
  fixture.PutSigned(0x236, 2, 30)
      .Put(0x23c, 1, '>')
      .Put(0x23d, 2, 21)
      .PutSigned(0x255, 2, -1)
      .PutSigned(0x257, 2, 10)
      .PutSigned(0x267, 4, 300123);
  const ItemTypeRecord t = fixture.As<ItemTypeRecord>();
  EXPECT_EQ(FieldText(t.name), std::string(32, 'N')) << "read within its field";
  EXPECT_EQ(FieldText(t.description), "teaches a skill");
  EXPECT_EQ(Val(t.heroLevelNeeded), 30);
  EXPECT_EQ(Val(t.itemClass), kItemClassSkillBook);
  EXPECT_EQ(Val(t.subtype), kItemSubtypeWashPoint);
  // The planted bytes are FF FF; an unsigned member would read 65535 and fail here.
  EXPECT_EQ(Val(t.maxPetLevel), -1);
  EXPECT_EQ(Val(t.minPetLevel), 10);
  EXPECT_EQ(Val(t.taughtSkillId), 300123);
}

TEST(HostRecordLayout, ActorRecordsSitWhereTheyAreRead) {
  FixtureBytes state(sizeof(BehaviorStateRecord));
  // 0xBEEF has its top bit set, so a signed 16-bit member would come back negative and fail the
  // comparison. The texts get no NUL of their own; the zeros around them in the fixture end them.
  state.Put(4, 2, 0xBEEF).PutText(0x0c, "calm").PutText(0x44, "loyal");
  const BehaviorStateRecord s = state.As<BehaviorStateRecord>();
  EXPECT_EQ(Val(s.portraitValue), 0xBEEF);
  EXPECT_EQ(FieldText(s.textA), "calm");
  EXPECT_EQ(FieldText(s.textB), "loyal");

  FixtureBytes frame(sizeof(AvatarFrameRecord));
  frame.Put(0x14, 4, 0xC0FFEE);
  EXPECT_EQ(Val(frame.As<AvatarFrameRecord>().texture), 0xC0FFEEu);
}

TEST(HostRecordLayout, PlayerDataHoldsTheUsablePetBarCellsAsASignedByte) {
  FixtureBytes block(kPlayerDataSize);
  // The block is raw bytes without a struct, so the accessor's own offset is what this literal
  // checks.
  block.Put(13449, 1, 5);
  EXPECT_EQ(PlayerDataPetBarCells(block.data()), 5);
  block.PutSigned(13449, 1, -1);
  EXPECT_EQ(PlayerDataPetBarCells(block.data()), -1);
  // A caller without player data gets 0 usable cells instead of a read through null.
  EXPECT_EQ(PlayerDataPetBarCells(nullptr), 0);
}

TEST(HostIds, TravelAsTwoHalvesLowFirst) {
  // The borders of the split: nothing set, the lowest bit, a full low half, the lowest bit of the
  // high half, and eight different bytes. The last splits into low 0x44332211 and high 0x88776655,
  // so swapped halves or swapped bytes show.
  const std::uint64_t ids[] = {0, 1, 0xFFFFFFFFu, 0x100000000u, 0x8877665544332211u};
  for (std::uint64_t id : ids) {
    const IdHalves halves = SplitId64(id);
    EXPECT_EQ(halves.low, static_cast<std::uint32_t>(id & 0xFFFFFFFFu));
    EXPECT_EQ(halves.high, static_cast<std::uint32_t>(id >> 32));
    EXPECT_EQ(JoinId64(halves.low, halves.high), id);
  }
}

// ---- Item records through the item service -------------------------------

// A pet item holding its record as extra data, as the host keeps it.
class RecordItem : public IItem {
 public:
  int GetTypeId() override { return 0; }
  int GetKind() override { return kItemKindPet; }
  const void* GetData() override { return nullptr; }
  // Hands out the item's own storage, not a copy: the bytes change with the next successful
  // SetExtraData, and the pointer must not outlive the item.
  void* GetExtraData() override { return extra_; }
  int SetExtraData(const void* record, int size) override {
    // Both refusals come before the copy, so a failed call leaves the earlier record whole, and
    // the copy can neither read nor write past kItemExtraDataSize.
    if (record == nullptr || size != kItemExtraDataSize) return -1;
    std::memcpy(extra_, record, kItemExtraDataSize);
    return 0;
  }
  void SetGUID(std::uint32_t, std::uint32_t) override {}
  void SetFlag(int, int) override {}
  // The pet status is looked up through the record object, so answering null here is what makes
  // PetStatusOf return null in the test below.
  IItemRecord* GetRecord() override { return nullptr; }
  void Release() override {}

 private:
  unsigned char extra_[kItemExtraDataSize] = {};
};

TEST(ItemExtraData, CarriesAPetRecordByteForByte) {
  // 179 is written out, not taken from sizeof: the final comparison also compares lengths, so a
  // PetRecord of another size fails.
  FixtureBytes fixture(179);
  // Byte 0 holds 255 and byte 178 holds 77. No two bytes are equal and none is zero, so a moved,
  // dropped or uncopied byte is visible.
  for (std::size_t i = 0; i < fixture.size(); ++i) fixture.Put(i, 1, 0xFF - i);
  const PetRecord record = fixture.As<PetRecord>();
  RecordItem item;
  IItem& asItem = item;
  ASSERT_EQ(asItem.SetExtraData(&record, sizeof record), 0);
  PetRecord back{};
  // The read goes through a size-checked copy into a zeroed record; asserting it first keeps the
  // byte comparison from running on a record that was never filled.
  ASSERT_TRUE(ReadRecord(asItem.GetExtraData(), kItemExtraDataSize, &back));
  EXPECT_EQ(BytesOf(back), fixture.bytes());
  EXPECT_EQ(PetStatusOf(&asItem), nullptr) << "no record object: no pet status";
  EXPECT_EQ(PetStatusOf(nullptr), nullptr);
}

// ---- From a found module to its service ----------------------------------

// The IModule part of a host object; its operations are not under test.
class ModulePart : public IModule {
 public:
  int Init(IKernel*, IModuleRegistry*) override { return 0; }
  void Release() override {}
  void Destroy() override {}
  IModuleRegistry* GetOwner() override { return nullptr; }
  void SetName(const char*) override {}
  const char* GetName() override { return ""; }
  void SetID(int) override {}
  // 7 marks this module part, while LibraryThing answers 8; tests call it to show that a cast
  // pointer really reaches this object's virtual functions.
  int GetID() override { return 7; }
  int GetVersion() override { return 1; }
  int GetSdkVersion() override { return 256; }
  int SendToOwner(EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
                  EventParam) override {
    return -1;
  }
  int PostToOwner(EventParam, EventParam, EventParam, EventParam, EventParam, EventParam) override {
    return -1;
  }
  int SendEvent(std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam, EventParam,
                EventParam) override {
    return -1;
  }
  int FireEvent(std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam,
                EventParam) override {
    return -1;
  }
  int SendToKernel(EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
                   EventParam, EventParam) override {
    return -1;
  }
  int PostToKernel(EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
                   EventParam) override {
    return -1;
  }
  int HandleMessage(EventParam, EventParam, EventParam, EventParam, EventParam,
                    EventParam) override {
    return 0;
  }

 protected:
  // Protected, so code outside the class hierarchy cannot delete an object through a ModulePart
  // pointer. The tests hold their objects by value.
  ~ModulePart() = default;
};

// Host services as the host lays them out: the service interface first, the
// IModule second.
class HostDevice final : public IDevice, public ModulePart {
 public:
  int GetTimeMs() override { return 1234; }
  int GetFrameRate() override { return 60; }
};

// The empty body is enough to create objects, so ISkillEngine leaves no operation to implement;
// tests can check that the cast finds it but have nothing to call on it.
class HostSkillEngine final : public ISkillEngine, public ModulePart {};

class HostGroupService final : public IActorGroupService, public ModulePart {
 public:
  IActorGroup* GetGroup(int) override { return nullptr; }
};

// A module of this library: its own interface, extending IModule, first.
class ILibraryThing : public IModule {
 public:
  virtual int Answer() = 0;

 protected:
  ~ILibraryThing() = default;
};
// One straight chain of bases, unlike the host classes above: going from IModule to ILibraryThing
// is a step down the chain, not a step sideways to a sibling base.
class LibraryThing final : public ILibraryThing {
 public:
  int Answer() override { return 42; }
  int Init(IKernel*, IModuleRegistry*) override { return 0; }
  void Release() override {}
  void Destroy() override {}
  IModuleRegistry* GetOwner() override { return nullptr; }
  void SetName(const char*) override {}
  const char* GetName() override { return ""; }
  void SetID(int) override {}
  int GetID() override { return 8; }
  int GetVersion() override { return 1; }
  int GetSdkVersion() override { return 256; }
  int SendToOwner(EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
                  EventParam) override {
    return -1;
  }
  int PostToOwner(EventParam, EventParam, EventParam, EventParam, EventParam, EventParam) override {
    return -1;
  }
  int SendEvent(std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam, EventParam,
                EventParam) override {
    return -1;
  }
  int FireEvent(std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam,
                EventParam) override {
    return -1;
  }
  int SendToKernel(EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
                   EventParam, EventParam) override {
    return -1;
  }
  int PostToKernel(EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
                   EventParam) override {
    return -1;
  }
  int HandleMessage(EventParam, EventParam, EventParam, EventParam, EventParam,
                    EventParam) override {
    return 0;
  }
};

TEST(ServiceFromModule, FindsTheServiceBehindASecondBaseModule) {
  HostDevice device;
  // The implicit conversion already moves the pointer to the IModule part, past the IDevice part.
  // From here on the static type says nothing about IDevice, so the way back has to be found at
  // run time.
  IModule* found = &device;  // what FindModule hands out
  IDevice* service = ServiceFromModule<IDevice>(found);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service, static_cast<IDevice*>(&device));
  // Both sides become void* because the two interface types are unrelated and their pointers
  // cannot be compared directly.
  EXPECT_NE(static_cast<void*>(service), static_cast<void*>(found))
      << "the two interfaces sit at different addresses: a plain cast would be wrong";
  EXPECT_EQ(service->GetFrameRate(), 60);
  // The way back must end at the same IModule pointer, so a service can be turned into its module
  // and found again without drift.
  EXPECT_EQ(ModulePartOf(service), found);
  EXPECT_EQ(ModulePartOf(service)->GetID(), 7);
}

TEST(ServiceFromModule, AnswersNullForNullOrAnotherService) {
  HostDevice device;
  HostSkillEngine engine;
  HostGroupService groups;
  EXPECT_EQ(ServiceFromModule<IDevice>(nullptr), nullptr);
  // The module is real but its class has no IEffectMgr base; the answer has to be null, not a
  // pointer to some other interface of the object.
  EXPECT_EQ(ServiceFromModule<IEffectMgr>(&device), nullptr);
  EXPECT_EQ(ServiceFromModule<IDevice>(&engine), nullptr);
  EXPECT_NE(ServiceFromModule<ISkillEngine>(&engine), nullptr) << "presence is all it offers";
  EXPECT_EQ(ServiceFromModule<IActorGroupService>(&groups),
            static_cast<IActorGroupService*>(&groups));
  // The cast gives the null a type, from which the template deduces its interface.
  EXPECT_EQ(ModulePartOf(static_cast<IActorMgr*>(nullptr)), nullptr);
}

TEST(ServiceFromModule, AlsoServesTheLibrarysOwnModules) {
  LibraryThing thing;
  // &thing converts to IModule* at the call, so the function gets the same static type as for a
  // host service.
  ILibraryThing* own = ServiceFromModule<ILibraryThing>(&thing);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Answer(), 42);
  EXPECT_EQ(ModulePartOf(own), static_cast<IModule*>(&thing));
}

// A module group's child: IModuleRegistry, IModule, then the two interfaces
// its creator registers.
class GroupChild final : public IModuleRegistry,
                         public ModulePart,
                         public IUpdateAble,
                         public IEventListener {
 public:
  IModule* FindModule(const char*) override { return nullptr; }
  IModuleRegistry* FindGroup(const char*) override { return nullptr; }
  IModule* CreateModule(const char*) override { return nullptr; }
  IModuleRegistry* CreateGroup(const char*) override { return nullptr; }
  int Attach(IModuleRegistry*) override { return 0; }
  IRegisterList* GetRegisterListA(int) override { return nullptr; }
  IRegisterList* GetRegisterListB(int) override { return nullptr; }
  int ReleaseModule(const char*, int) override { return -1; }
  // Differs from ModulePart's SendEvent by its leading int. Declaring it here would hide the
  // inherited one, so the using lines below bring that back and both stay callable on a
  // GroupChild.
  int SendEvent(int, std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam, EventParam,
                EventParam) override {
    return -1;
  }
  int FireEvent(int, std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam,
                EventParam) override {
    return -1;
  }
  using ModulePart::FireEvent;
  using ModulePart::SendEvent;
  int Update(int) override { return 0; }
  int Subscribe(IEventDispatcher*) override { return 0; }
  int Unsubscribe(IEventDispatcher*) override { return 0; }
  int OnEvent(CKernelEvent*) override { return 0; }
};

// The counterpart of GroupChild: a registry and nothing more, for the cases in which a side
// interface is asked for and does not exist.
class BareRegistry final : public IModuleRegistry {
 public:
  IModule* FindModule(const char*) override { return nullptr; }
  IModuleRegistry* FindGroup(const char*) override { return nullptr; }
  IModule* CreateModule(const char*) override { return nullptr; }
  IModuleRegistry* CreateGroup(const char*) override { return nullptr; }
  int Attach(IModuleRegistry*) override { return 0; }
  IRegisterList* GetRegisterListA(int) override { return nullptr; }
  IRegisterList* GetRegisterListB(int) override { return nullptr; }
  int ReleaseModule(const char*, int) override { return -1; }
  int SendEvent(int, std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam, EventParam,
                EventParam) override {
    return -1;
  }
  int FireEvent(int, std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam,
                EventParam) override {
    return -1;
  }
};

TEST(GroupChildInterfaces, AreReachedFromTheChildRegistry) {
  GroupChild child;
  IModuleRegistry* created = &child;  // what CreateGroup hands out
  // Starts from the registry pointer, the one thing a creator holds, and has to reach a sibling
  // base of it.
  EXPECT_EQ(ModulePartOf(created), static_cast<IModule*>(&child));
  EXPECT_EQ(ModulePartOf(created)->GetID(), 7);
  // The inner cast selects the interface's own address before the type is dropped. Casting &child
  // straight to void* would give the start of the whole object, which is a different address.
  EXPECT_EQ(GroupChildInterfaceA(created), static_cast<void*>(static_cast<IUpdateAble*>(&child)));
  EXPECT_EQ(GroupChildInterfaceB(created),
            static_cast<void*>(static_cast<IEventListener*>(&child)));

  BareRegistry bare;
  // Both ways to fail are covered: an object without the wanted base, and no object at all.
  EXPECT_EQ(ModulePartOf(static_cast<IModuleRegistry*>(&bare)), nullptr);
  EXPECT_EQ(GroupChildInterfaceA(&bare), nullptr);
  EXPECT_EQ(GroupChildInterfaceB(nullptr), nullptr);
}

}  // namespace

// Classes with external linkage, whose cross casts ServiceFromModule learns
// once per class (a class local to a file is cast afresh every time). Each
// pads its interfaces apart by its own amount, so that a route taken from
// another class would land on the wrong address.
namespace routedcasts {

template <int Pad>
struct Padding {
  // Sits between the service interface and the module part and so pushes the latter further back.
  // Pad has to be at least 1, as an array of zero elements is not standard C++.
  unsigned char bytes[Pad] = {};
};

template <int Pad>
class PaddedDevice final : public IDevice, public Padding<Pad>, public ModulePart {
 public:
  int GetTimeMs() override { return Pad; }
  int GetFrameRate() override { return 60; }
};

// Has no IDevice, so the right answer for it is null, on the first cast and on the repeated one.
template <int Pad>
class PaddedEngine final : public ISkillEngine, public Padding<Pad>, public ModulePart {};

// Casts the module part of every object to IDevice and back, twice over, the
// second round on learnt routes: each answer is that object's own interface,
// or null for a class without it.
template <class... Objects>
void ExpectEveryRoute(Objects&... objects) {
  // Round 0 casts every object once before round 1 starts, so a repeated cast comes after those of
  // the other classes and not straight after its own first one.
  for (int round = 0; round < 2; ++round) {
    (
        [&](auto& object) {
          using Class = std::remove_reference_t<decltype(object)>;
          // The object's class is given up here on purpose: the cast has to work from an IModule
          // pointer alone.
          IModule* found = &object;
          IDevice* service = ServiceFromModule<IDevice>(found);
          // Decided at compile time: for a class without IDevice the static_cast below would not
          // compile, and the untaken branch of this generic lambda is never instantiated.
          if constexpr (std::is_base_of_v<IDevice, Class>) {
            EXPECT_EQ(service, static_cast<IDevice*>(&object)) << typeid(Class).name();
            EXPECT_EQ(ModulePartOf(service), found) << typeid(Class).name();
          } else {
            EXPECT_EQ(service, nullptr) << typeid(Class).name();
          }
        }(objects),
        ...);
  }
}

TEST(ServiceFromModuleRoutes, TheClassesCastAreNotLocalToTheFile) {
  EXPECT_NE(typeid(PaddedDevice<8>).name()[0], '*') << "these tests would not reach the routes";
}

TEST(ServiceFromModuleRoutes, EachClassKeepsItsOwnRoute) {
  PaddedDevice<8> a;
  PaddedEngine<8> b;
  PaddedDevice<24> c;
  PaddedEngine<40> d;
  PaddedDevice<56> e;
  // a and c come again at the end of the same round, after three or more casts of other objects,
  // so a route overwritten by another class would already show in round 0. The pads are multiples
  // of 8, which keeps the distances different after alignment to the pointer size.
  ExpectEveryRoute(a, b, c, d, e, a, c);
}

// Eleven classes, eight with IDevice and three without. If the number of routes grows to eleven or
// beyond, this list has to grow past it, or the test no longer reaches the case it is named for.
TEST(ServiceFromModuleRoutes, MoreClassesThanRoutesAreStillCastRight) {
  PaddedDevice<1> c1;
  PaddedDevice<2> c2;
  PaddedDevice<3> c3;
  PaddedEngine<4> c4;
  PaddedDevice<5> c5;
  PaddedDevice<6> c6;
  PaddedEngine<7> c7;
  PaddedDevice<9> c8;
  PaddedDevice<10> c9;
  PaddedEngine<11> c10;
  PaddedDevice<12> c11;
  ExpectEveryRoute(c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11);
}

TEST(ServiceFromModuleRoutes, OneRouteServesEveryObjectOfTheClass) {
  // Three objects side by side at different addresses: a route may hold the distance between the
  // interfaces but never an object's address, or the second and third device would get the first
  // one's interface.
  std::vector<PaddedDevice<16>> devices(3);
  for (int round = 0; round < 2; ++round) {
    for (PaddedDevice<16>& device : devices) {
      IDevice* service = ServiceFromModule<IDevice>(static_cast<IModule*>(&device));
      EXPECT_EQ(service, static_cast<IDevice*>(&device));
    }
  }
}

}  // namespace routedcasts
