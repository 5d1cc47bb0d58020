// The item use on pets inside the host stand-in: the library of the item-use
// module with the real pet game logic and stand-ins for its partners
// (fixture/PartnerStandIns.cpp), started, with two pets listed and pet 0
// selected.
//
// What a player would see is read from the host's own lists: requests as
// the transcript's `send` lines (exact bytes, as hex), reminders with their
// channel and tags, dialogs with their style, values and texts (raw GBK),
// UI events, fired host events and the stand-ins' `Fixture` log lines.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "HostRecorder.h"
#include "HostService.h"
#include "IPet.h"
#include "IPetItemUILogic.h"
#include "IPetPackLogic.h"
#include "IPetSystem.h"
#include "ItemServices.h"
#include "LibraryModules.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"
#include "ScriptApi.h"

namespace itemtest {

using Lines = std::vector<std::string>;

// The data set's pets and bag (host/data).
inline constexpr int kFireSprite = 21100002;  // name "Fire Sprite"
inline constexpr int kWolfCub = 21100001;
inline constexpr int kStoneTurtle = 21300001;
inline constexpr int kBookGuard = 5030001;  // skill 32000101 (type 2), bag cell 12
inline constexpr int kBookHowl = 5030002;   // skill 32000102 (type 1), bag cell 13
inline constexpr std::uint32_t kSkillGuard = 32000101;
inline constexpr std::uint32_t kSkillHowl = 32000102;

// A reminder as the list keeps it, in one line: "NUM", "NUM ch=14 TEXT",
// "NUM tags=21,21525 TEXT".
inline std::string ReminderLine(const host::ReminderRecord& r) {
  std::string line = std::to_string(r.number);
  if (r.channel != 0) line += " ch=" + std::to_string(r.channel);
  if (r.confirm) line += " tags=" + std::to_string(r.tags[0]) + "," + std::to_string(r.tags[1]);
  if (!r.text.empty()) line += " " + r.text;
  return line;
}

// A dialog as the list keeps it, in one line: "notice TITLE | TEXT",
// "question p=1,3,24,1,2 TITLE | TEXT", "info 2 A / B | TEXT".
inline std::string DialogLine(const host::DialogRecord& d) {
  if (d.info)
    return "info " + std::to_string(d.style) + " " + d.textA + " / " + d.textB + " | " + d.text;
  if (!d.question) return "notice " + d.title + " | " + d.text;
  std::string p;
  for (int i = 0; i < 5; ++i) p += (i > 0 ? "," : "") + std::to_string(d.p[i]);
  return "question p=" + p + " " + d.title + " | " + d.text;
}

// printf into a std::string (the texts' expected forms).
template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[4096];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

class PetItemHostTest : public ::testing::Test {
 public:
  virtual const char* Library() const { return PETITEM_LIBRARY; }
  // Runs after the modules are made and before they start.
  virtual void BeforeStart() {}
  // The pets listed once the modules have started; pet 0 is selected.
  virtual std::vector<PetRecord> Pets() const {
    return {Record(0, kFireSprite, "Sparky", 12), Record(1, kWolfCub, "Wolfy", 45)};
  }

  static PetRecord Record(int index, int type, const char* name, int level) {
    bagtest::PetEntry entry;
    entry.petId = 70000001 + static_cast<std::uint64_t>(index);
    entry.bagIndex = index;
    entry.typeId = type;
    entry.name = name;
    entry.level = level;
    PetRecord record = bagtest::MakeRecord(entry);
    record.bound = 1;
    return record;
  }

  void SetUp() override {
    ASSERT_TRUE(m_host.World().Loaded()) << m_host.World().LoadError();
    std::string error;
    ASSERT_TRUE(m_host.LoadLibrary(Library(), &error)) << error;
    host::InstallHostTable(m_host);
    m_host.CreateLibraryModules();
    const ModuleFactory createPet = m_host.Library()->Factory(host::kPetFactory);
    ASSERT_NE(createPet, nullptr);
    m_host.Group().RegisterChildClass(host::kPetChildClass, {{host::kPetModuleKey, createPet}});
    m_host.Registry().SetReleaseHook([this](int id) { m_host.Ui().DropModule(id); });
    m_host.Recorder().SetTranscript([this](const std::string& line) { Transcribe(line); }, false);
    m_bag = ServiceFromModule<IPetPackLogic>(Find("Menagerie2.PetPackLogic"));
    m_items = ServiceFromModule<IItemLogic>(m_host.Registry().FindModule(kServiceKeyItemLogic));
    ASSERT_NE(m_bag, nullptr);
    ASSERT_NE(m_items, nullptr);
    BeforeStart();
    m_host.Start();
    m_startLogs = m_host.Recorder().TakeLogs();
    const std::vector<PetRecord> pets = Pets();
    if (!pets.empty()) ListPets(pets);
    m_bag->SelectPetByIndex(0);
    Take();
  }

  // The host ends after the lists the transcript feeds: what it says while
  // it ends is not kept.
  void TearDown() override { m_host.Recorder().SetTranscript(nullptr, false); }

  IModule* Find(const char* key) { return m_host.Registry().FindModule(key); }
  IPet* Pet(int index) { return m_bag->GetPet(index, kPetKindOwn); }

  void ListPets(const std::vector<PetRecord>& pets) {
    bagtest::Body body = bagtest::PetListMessage(pets);
    m_host.Dispatch(2700, kPetMsgReply, 0, reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }

  // Runs a chunk in the host's Lua state; its error message, or "".
  std::string Lua(const std::string& chunk) {
    lua_State* L = m_host.Lua().State();
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != 0) {
      std::string message = lua_tostring(L, -1);
      lua_pop(L, 1);
      return message;
    }
    const host::CallResult result = m_host.Lua().ProtectedCall(0, 0);
    return result.ok ? std::string() : result.message;
  }

  // The value of a Lua expression, through tostring (a text as its bytes);
  // "error: ..." when it fails.
  std::string Eval(const std::string& expression) {
    const std::string error = Lua("itemtest_result = tostring(" + expression + ")");
    if (!error.empty()) return "error: " + error;
    lua_State* L = m_host.Lua().State();
    lua_getfield(L, LUA_GLOBALSINDEX, "itemtest_result"); /* result */
    size_t size = 0;
    const char* bytes = lua_tolstring(L, -1, &size);
    std::string value = bytes != nullptr ? std::string(bytes, size) : "<none>";
    lua_pop(L, 1);
    return value;
  }

  // What happened since the last call: requests, reminders, dialogs, UI
  // events, fired events and the stand-ins' lines, each in its own list.
  struct Seen {
    Lines sent;
    Lines reminders;
    Lines dialogs;
    Lines uievents;
    Lines fired;
    Lines fixture;
    Lines items;  // the item service's lines: items made, put, ended, sourced
  };
  Seen Take() {
    Seen seen;
    seen.sent.swap(m_sends);
    seen.fired.swap(m_fires);
    seen.fixture.swap(m_fixture);
    seen.items.swap(m_itemLines);
    for (const host::ReminderRecord& r : m_host.Recorder().TakeReminders())
      seen.reminders.push_back(ReminderLine(r));
    for (const host::DialogRecord& d : m_host.Recorder().TakeDialogs())
      seen.dialogs.push_back(DialogLine(d));
    for (const host::NumberedText& u : m_host.Recorder().TakeUIEvents())
      seen.uievents.push_back(std::to_string(u.number) + (u.text.empty() ? "" : " " + u.text));
    m_host.Recorder().TakeSent();
    m_host.Recorder().TakeFired();
    m_host.Recorder().TakeLogs();
    m_host.Recorder().TakeLines();
    return seen;
  }

  // A host event with the module answers by name (as host.event gives them).
  int Event(std::uint32_t category, std::uint32_t code, EventParam p1 = 0, EventParam p2 = 0,
            EventParam p3 = 0) {
    std::vector<host::CEventDispatcher::ListenerResult> results;
    m_host.Dispatch(category, code, p1, p2, p3, &results);
    IModule* self = Find("Menagerie2.PetItemUILogic");
    for (const auto& answer : results)
      if (self != nullptr && answer.moduleId == self->GetID()) return answer.result;
    return -1;
  }

  IItem* Item(int container, int cell) { return m_items->GetItem(container, cell); }

  // The logger's lines of the start.
  const Lines& StartLogs() const { return m_startLogs; }

  // Relists pet 0 with its record changed, and selects it again.
  void RelistPet0(const std::function<void(PetRecord&)>& change) {
    PetRecord record = Pets().front();
    change(record);
    ListPets({record});
    m_bag->SelectPetByIndex(0);
  }

  // The data set's item-type record of a type, changed in place by a test.
  ItemTypeRecord* TypeRecord(int typeId) {
    const host::world::ItemTypeDef* type = m_host.World().Items().Type(typeId);
    if (type == nullptr) return nullptr;
    auto& bytes = const_cast<std::string&>(type->record);
    return reinterpret_cast<ItemTypeRecord*>(bytes.data());
  }

  // The item-use module's interface.
  IPetItemUILogic* ItemUse() {
    return ServiceFromModule<IPetItemUILogic>(Find("Menagerie2.PetItemUILogic"));
  }
  ItemCellEvent PendingPlace() {
    ItemCellEvent place{-9, -9, -9, -9};
    if (IPetItemUILogic* module = ItemUse()) module->GetPendingItemPlace(&place);
    return place;
  }

  host::CModuleHost m_host;
  IPetPackLogic* m_bag = nullptr;
  IItemLogic* m_items = nullptr;

 private:
  void Transcribe(const std::string& line) {
    if (line.rfind("send ", 0) == 0) m_sends.push_back(line.substr(5));
    if (line.rfind("fire ", 0) == 0) m_fires.push_back(line.substr(5));
    if (line.rfind("log Fixture ", 0) == 0) m_fixture.push_back(line.substr(12));
    for (const char* kind :
         {"item create", "item release", "item put", "item remove", "item source"})
      if (line.rfind(kind, 0) == 0) m_itemLines.push_back(line.substr(5));
  }

  Lines m_sends;
  Lines m_fires;
  Lines m_fixture;
  Lines m_itemLines;
  Lines m_startLogs;
};

}  // namespace itemtest
