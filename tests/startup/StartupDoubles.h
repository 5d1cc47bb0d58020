// Small stand-ins for what the pet-system start-up finds through the kernel:
// a root registry with services by key and groups by name, the library's
// module group with its register lists and per-pet child objects, the actor
// manager with actors, their cast state and the actor-group service, and the
// record loader with its tables. Services carry their IModule second, as the
// host's do. Every call that changes something goes into one shared call log.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActorServices.h"
#include "ResourceServices.h"
#include "kernel.h"

namespace startuptest {

using CallLog = std::vector<std::string>;

// The IModule part of a stand-in; the test owns the object.
class CServiceModule : public TModuleHelper<IModule> {};

// Keeps each entry as one string of the form "channel: text", so a test can show that nothing was
// reported by checking for an empty list.
class FakeLogger final : public ILogger {
 public:
  void Log(const char* channel, const char* format, ...) override {
    // vsnprintf writes at most 255 characters and the terminator here, so a longer entry is kept
    // cut off instead of running past the buffer.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    lines.push_back(std::string(channel) + ": " + line);
  }
  std::vector<std::string> lines;
};

// Keeps the text alone and drops the other arguments of Write. The text must not be null, because
// a std::string is built from it.
class FakeHostLog final : public IHostLog {
 public:
  int GetLevel() override { return 0; }
  void SetLevel(int) override {}
  void Write(int, const char*, int, const char* text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// Logging is on, so any assertion line would be seen.
class FakeKernel final : public IKernel {
 public:
  IModuleRegistry* GetModuleRegistry() override { return registry; }
  int Send(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return 0;
  }
  int Post(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return 0;
  }
  IHostLog* IsLogEnabled() override { return &hostLog; }
  ILogger* GetLogger() override { return &logger; }

  // Borrowed, and null until a test sets it. A start with it left null plays a host that has no
  // registry to offer.
  IModuleRegistry* registry = nullptr;
  FakeHostLog hostLog;
  FakeLogger logger;
};

// The parts of IModuleRegistry that a stand-in does not use.
class RegistryBase : public IModuleRegistry {
 public:
  IModule* FindModule(const char*) override { return nullptr; }
  IModuleRegistry* FindGroup(const char*) override { return nullptr; }
  IModule* CreateModule(const char*) override { return nullptr; }
  IModuleRegistry* CreateGroup(const char*) override { return nullptr; }
  int Attach(IModuleRegistry*) override { return -1; }
  IRegisterList* GetRegisterListA(int) override { return nullptr; }
  IRegisterList* GetRegisterListB(int) override { return nullptr; }
  int ReleaseModule(const char*, int) override { return -1; }
  int SendEvent(int, std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam, EventParam,
                EventParam) override {
    return 0;
  }
  int FireEvent(int, std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam,
                EventParam) override {
    return 0;
  }
};

class FakeRootRegistry final : public RegistryBase {
 public:
  // Stores the address of the IModule part, which differs from the address of the service
  // interface when IModule is the second base. A later Put under the same key replaces the earlier
  // entry. The object is not owned and has to outlive its use.
  void Put(const std::string& key, IModule* module) { services[key] = module; }
  void PutGroup(const std::string& name, IModuleRegistry* group) { groups[name] = group; }

  IModule* FindModule(const char* key) override {
    // The key is noted before the search, so failed look-ups show up too. A null key is noted as
    // "(null)" and kept away from the map, whose find would have to build a std::string from it.
    lookups.push_back(key != nullptr ? key : "(null)");
    const auto found = key != nullptr ? services.find(key) : services.end();
    return found != services.end() ? found->second : nullptr;
  }
  IModuleRegistry* FindGroup(const char* name) override {
    // The prefix lets groups and services share one list, which keeps their common order: a
    // look-up of Menagerie2 is noted as "group Menagerie2".
    lookups.push_back(std::string("group ") + (name != nullptr ? name : "(null)"));
    const auto found = name != nullptr ? groups.find(name) : groups.end();
    return found != groups.end() ? found->second : nullptr;
  }

  std::map<std::string, IModule*> services;
  std::map<std::string, IModuleRegistry*> groups;
  std::vector<std::string> lookups;
};

// ---------------------------------------------------------------------------
// Actors.

class FakeCastState final : public IActorState {
 public:
  // Succeeds only for the group id key with a place to write to and hasGroup set. In the other
  // cases it returns -1 and leaves the caller's variable as it was.
  int GetParam(int key, int* out, int, int, int) override {
    if (key != kStateParamGroupId || out == nullptr || !hasGroup) return -1;
    *out = groupId;
    return 0;
  }
  int SetParam(int, int, int, int, int) override { return 0; }
  // Separate from groupId, so that a cast without a group (-1) can be told from a cast whose group
  // id is 0 (success).
  bool hasGroup = true;
  int groupId = 0;
};

class FakeStateMachine final : public IActorStateMachine {
 public:
  bool CanEnterState(int, int, int, int, int) override { return false; }
  int EnterState(int, int, int, int, int) override { return -1; }
  int ForceState(int, int, int, int, int) override { return 0; }
  int LeaveState(int) override { return 0; }
  // Goes through GetState, so the question lands in askedStates as well, and the answer is false
  // even for runningState while cast is null.
  bool IsInState(int state) override { return GetState(state) != nullptr; }
  IActorState* GetState(int state) override {
    askedStates.push_back(state);
    return state == runningState ? cast : nullptr;
  }
  void ResetCommands() override {}
  void Configure(int, int, int) override {}

  int runningState = 24;
  IActorState* cast = nullptr;
  std::vector<int> askedStates;
};

class FakeActor final : public IActor {
 public:
  explicit FakeActor(int actorId = 0) : id(actorId) {}

  // Changes the actor's own id only. An actor already filed by FakeActorMgr::AddKnown stays under
  // its old id there.
  void SetID(int newId) override { id = newId; }
  int GetID() override { return id; }
  void SetGUID(std::uint32_t, std::uint32_t) override {}
  void SetName(const char*) override {}
  const char* GetDisplayName() override { return ""; }
  void SetActorType(int) override {}
  int GetActorType() override { return 0; }
  int GetTargetClass() override { return 0; }
  void SetTemplateID(int) override {}
  void SetVisible(bool) override {}
  bool IsAlive() override { return true; }
  void Invalidate(int) override {}
  void Reset() override {}
  int Query() override { return 0; }
  void CancelAction(int, int) override {}
  void FaceActor(IActor*) override {}
  void SetPosition(int, int) override {}
  HostPoint GetPosition() override { return {0, 0}; }
  IActorMotion* GetMotion() override { return nullptr; }
  IActorPlacement* GetPlacement() override { return nullptr; }
  // The second argument is ignored. An attribute that was not set reads as 0, and find, unlike
  // operator[], does not add it to the map.
  int GetAttribute(int attributeId, int) override {
    const auto found = attributes.find(attributeId);
    return found != attributes.end() ? found->second : 0;
  }
  const void* GetPlayerData() override { return nullptr; }
  int GetHeroValue() override { return heroValue; }
  IAvatar* GetAvatar() override { return nullptr; }
  IActorStateMachine* GetStateMachine() override { return stateMachine; }

  int id;
  int heroValue = 0;
  std::map<int, int> attributes;
  IActorStateMachine* stateMachine = nullptr;
};

class FakeActorMgr final : public IActorMgr, public CServiceModule {
 public:
  explicit FakeActorMgr(CallLog& calls) : m_calls(calls) {}

  // Files the actor under the id it has at this moment, so set the id first. A second actor with
  // the same id takes the place of the first.
  void AddKnown(FakeActor* actor) { known[actor->GetID()] = actor; }

  IActor* GetHero() override { return hero; }
  IActor* FindActor(int actorId) override {
    // Noted before the test for 0, so a search for id 0 is visible to the test although it finds
    // nobody, even if an actor with id 0 was added.
    findCalls.push_back(actorId);
    if (actorId == 0) return nullptr;
    const auto found = known.find(actorId);
    return found != known.end() ? found->second : nullptr;
  }
  int AddActor(IActor*) override { return 0; }
  // Only logs the request, for example "RemoveActor 7 1" for actor 7 with release 1. The actor
  // stays in known and can still be found afterwards.
  int RemoveActor(int actorId, int release) override {
    m_calls.push_back("RemoveActor " + std::to_string(actorId) + " " + std::to_string(release));
    return 0;
  }
  int ChangeActorID(IActor*, int) override { return 0; }
  int SelectTarget(IActor*, int, int) override { return 0; }
  void SetSelectedTargetID(int targetId) override { selectedTarget = targetId; }
  int GetSelectedTargetID() override { return selectedTarget; }
  int GetRelation(IActor*) override { return 0; }
  IActor* ProbeActor(float, int, int) override { return nullptr; }
  PlacementContext GetPlacementContext() override { return 0; }
  void SetActorAttribute(IActor*, int, int) override {}

  IActor* hero = nullptr;
  int selectedTarget = 0;
  std::map<int, FakeActor*> known;
  std::vector<int> findCalls;

 private:
  CallLog& m_calls;
};

class FakeActorGroup final : public IActorGroup {
 public:
  // The reported count may differ from the real one. With members {5, 6} and memberCount 4 the
  // group claims four members, and GetMemberID answers 0 for the indexes 2 and 3.
  int GetMemberCount() override { return memberCount.value_or(Size()); }
  int GetMemberID(int index) override { return index >= 0 && index < Size() ? members[index] : 0; }
  std::vector<int> members;
  std::optional<int> memberCount;  // the size of members unless set

 private:
  int Size() const { return static_cast<int>(members.size()); }
};

class FakeActorGroupService final : public IActorGroupService, public CServiceModule {
 public:
  // Notes the id before searching, so a test can see which group was asked for even when the
  // answer is null.
  IActorGroup* GetGroup(int groupId) override {
    askedGroups.push_back(groupId);
    const auto found = groups.find(groupId);
    return found != groups.end() ? found->second : nullptr;
  }
  std::map<int, IActorGroup*> groups;
  std::vector<int> askedGroups;
};

// ---------------------------------------------------------------------------
// Tables.

// A table of byte rows keyed by each row's leading key.
class FakeResTable final : public IResTable {
 public:
  FakeResTable() = default;
  explicit FakeResTable(std::vector<std::uint8_t> row) { rows.push_back(std::move(row)); }
  // Returns the first row whose leading keyWidth bytes match. The size test has to come first,
  // because LeadingKey reads that many bytes without checking. The pointer leads into the row held
  // here and is good until that row is resized or removed.
  const void* GetRow(int key, int keyWidth) override {
    for (const auto& row : rows) {
      if (row.size() >= static_cast<std::size_t>(keyWidth) && LeadingKey(row, keyWidth) == key)
        return row.data();
    }
    return nullptr;
  }
  const void* GetRowAt(int index) override {
    return index >= 0 && index < GetRowCount() ? rows[index].data() : nullptr;
  }
  int GetRowCount() override { return static_cast<int>(rows.size()); }
  std::vector<std::vector<std::uint8_t>> rows;

 private:
  // Reads the key with its lowest byte first, so the loop starts at the highest one: the bytes 34
  // 12 (hex) with width 2 give 0x1234. The width must be at least 1 and no more than the row's
  // size.
  static int LeadingKey(const std::vector<std::uint8_t>& row, int width) {
    int key = 0;
    for (int i = width - 1; i >= 0; --i) key = (key << 8) | row[i];
    // Extends the sign of a narrow key: the bytes FE FF with width 2 read as 65534, and taking
    // away 65536 gives -2. Four bytes already fill the int, and a shift by 32 would be undefined,
    // so that width is left out.
    if (width < 4 && (row[width - 1] & 0x80) != 0) key -= 1 << (8 * width);
    return key;
  }
};

class FakeRecordLoader final : public IRecordLoader, public CServiceModule {
 public:
  // A table of its own for every name, except the names in `missing`.
  IResTable* GetTable(const char* name) override {
    const std::string key = name != nullptr ? name : "(null)";
    // Requests are noted before they are answered, so refused names and repeats are listed too. A
    // test that compares this list must do so before it calls GetTable itself.
    asked.push_back(key);
    // This comes first, so a name in missing is refused even if served holds a table for it.
    if (missing.count(key) != 0) return nullptr;
    const auto found = served.find(key);
    if (found != served.end()) return found->second;
    // The table is made at the first request and kept, so asking again for the same name gives the
    // same pointer. Tests rely on this to tell which file a handle belongs to. Such a table has no
    // rows.
    auto& table = m_own[key];
    if (!table) table = std::make_unique<FakeResTable>();
    return table.get();
  }

  std::map<std::string, IResTable*> served;  // tables the test supplies
  // Only the presence of a name counts. The number stored with it is not read, so an entry with 0
  // also makes the file missing.
  std::map<std::string, int> missing;
  std::vector<std::string> asked;

 private:
  std::map<std::string, std::unique_ptr<FakeResTable>> m_own;
};

// ---------------------------------------------------------------------------
// The module group and its per-pet children.

class FakePet;

class FakeRegisterList final : public IRegisterList {
 public:
  FakeRegisterList(CallLog& calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}
  // Logs the list's name with the id, such as "RegisterA 40", and keeps the raw interface pointer
  // so that a test can compare the exact address that was handed in.
  int Register(int moduleId, void* anInterface) override {
    m_calls.push_back(m_name + " " + std::to_string(moduleId));
    entries.push_back({moduleId, anInterface});
    return 0;
  }
  struct Entry {
    int moduleId;
    void* anInterface;
  };
  std::vector<Entry> entries;

 private:
  CallLog& m_calls;
  std::string m_name;
};

// A child object: IModuleRegistry, IModule, IUpdateAble, IEventListener, in
// this order. It finds its pet module under one key.
class FakeChild final : public RegistryBase,
                        public CServiceModule,
                        public IUpdateAble,
                        public IEventListener {
 public:
  FakeChild(CallLog& calls, int moduleId, const std::string& className) : m_calls(calls) {
    SetID(moduleId);
    SetName(className.c_str());
  }

  // The comparison is by text, since petKey is a std::string. Null can mean a wrong key or a child
  // set up without a pet module; lookups tells which key was asked for.
  IModule* FindModule(const char* key) override {
    lookups.push_back(key != nullptr ? key : "(null)");
    return key != nullptr && key == petKey ? petModule : nullptr;
  }
  // Unlike the base class this succeeds. It logs the child's own id, as in "Attach 40", and
  // remembers the parent without owning it.
  int Attach(IModuleRegistry* parent) override {
    m_calls.push_back("Attach " + std::to_string(GetID()));
    attachedTo = parent;
    return 0;
  }
  int Update(int) override { return 0; }
  int Subscribe(IEventDispatcher*) override { return 0; }
  int Unsubscribe(IEventDispatcher*) override { return 0; }
  int OnEvent(CKernelEvent*) override { return 0; }

  std::string petKey;
  IModule* petModule = nullptr;
  IModuleRegistry* attachedTo = nullptr;
  std::vector<std::string> lookups;

 private:
  CallLog& m_calls;
};

// A per-pet module as far as the start-up sees it: an IModule with an actor.
class FakePet final : public CServiceModule {
 public:
  IActor* GetActor() { return actor; }
  IActor* actor = nullptr;
};

class FakeModuleGroup final : public RegistryBase {
 public:
  // The group, both register lists and the children it makes write to the same log, so a test can
  // check the order of their calls in one sequence.
  explicit FakeModuleGroup(CallLog& calls)
      : listA(calls, "RegisterA"), listB(calls, "RegisterB"), m_calls(calls) {}

  // What the next CreateGroup makes: a child whose pet module (under petKey)
  // is the given module, which may be null.
  void NextChildHolds(const std::string& petKey, IModule* petModule) {
    // The setting is not used up by one CreateGroup: later children get the same key and module
    // until it is changed.
    m_nextPetKey = petKey;
    m_nextPetModule = petModule;
  }

  IModuleRegistry* CreateGroup(const char* className) override {
    const std::string name = className != nullptr ? className : "(null)";
    m_calls.push_back("CreateGroup " + name);
    // The attempt is already in the log at this point, so a refused creation can be checked, and
    // it does not use up an id.
    if (!makesChildren) return nullptr;
    auto child = std::make_unique<FakeChild>(m_calls, m_nextId++, name);
    child->petKey = m_nextPetKey;
    child->petModule = m_nextPetModule;
    // The cast gives null for no module or one of another kind, and then there is nothing to
    // connect. A FakePet gets the child as its registry before the caller sees the child.
    if (auto* pet = dynamic_cast<FakePet*>(m_nextPetModule)) pet->Init(nullptr, child.get());
    // The group owns its children until it is destroyed. Each one lives on the heap, so pointers
    // to it stay good when the vector grows.
    children.push_back(std::move(child));
    return children.back().get();
  }
  IRegisterList* GetRegisterListA(int which) override {
    return hasLists && which == 1 ? &listA : nullptr;
  }
  IRegisterList* GetRegisterListB(int which) override {
    return hasLists && which == 1 ? &listB : nullptr;
  }
  // Logs the name and id and returns the result the test chose. The child is not destroyed, so it
  // can still be inspected afterwards.
  int ReleaseModule(const char* name, int id) override {
    m_calls.push_back(std::string("ReleaseModule ") + (name != nullptr ? name : "(null)") + " " +
                      std::to_string(id));
    return releaseResult;
  }

  bool makesChildren = true;
  bool hasLists = true;
  int releaseResult = 0;
  FakeRegisterList listA;
  FakeRegisterList listB;
  std::vector<std::unique_ptr<FakeChild>> children;

 private:
  CallLog& m_calls;
  std::string m_nextPetKey;
  IModule* m_nextPetModule = nullptr;
  // The first child gets id 40, the next one 41, which are the numbers seen in the log entries.
  int m_nextId = 40;
};

}  // namespace startuptest
