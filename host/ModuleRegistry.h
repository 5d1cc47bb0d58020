// The host's registries: the root registry that the kernel answers, the
// module groups it holds (this library's group is "Menagerie2"), and the
// per-pet child objects that a group creates.
//
// Rules:
//  - A group owns the modules made with it as owner and its child objects; a
//    child owns the modules it made. Owned modules end through
//    IModule::Release, which comes back to the owner's ReleaseModule, which
//    unsubscribes the module and destroys it through IModule::Destroy.
//  - Every module the host takes in gets the next module ID (1, 2, ...) and
//    has its message map subscribed with the host's dispatcher, in that order.
//  - The host reaches a module's IEventListener and IUpdateAble from its
//    IModule with dynamic_cast, through HostService.h's CrossCast, which
//    learns each module class's route once. The module library is built with
//    hidden visibility, so it carries its own copies of the contract's type_info
//    objects; the cast still works because the C++ runtime (libstdc++ on
//    this platform) compares type_info objects of types with external linkage
//    by their mangled names whenever the two objects differ. The tests prove
//    the cast against a library loaded with dlopen.
//  - Host services are found by key and owned by the host; FindModule answers
//    their IModule part.
//  - Null keys, names and unknown keys answer null or -1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EventDispatcher.h"
#include "EventListener.h"
#include "HostRecorder.h"
#include "Module.h"
#include "ModuleHelper.h"

namespace host {

struct ModuleDestroyer {
  void operator()(IModule* module) const {
    if (module != nullptr) module->Destroy();
  }
};
using ModulePtr = std::unique_ptr<IModule, ModuleDestroyer>;

// Makes one module as an exported factory does: (kernel, owner, name) ->
// the module, or null.
using ModuleMaker = std::function<IModule*(IKernel*, IModuleRegistry*, const char*)>;

// The IModule part of a host-side object. A host service derives from its
// service interface first and from this second, so that callers can convert
// the found IModule to the service; the host owns it, and Destroy does
// nothing.
class CHostModule : public TModuleHelper<IModule> {
 public:
  CHostModule() = default;
  ~CHostModule() = default;
};

class CModuleGroup;

// One register list of a group: (module ID, interface) entries in order.
class CRegisterList final : public IRegisterList {
 public:
  struct Entry {
    int moduleId;
    void* anInterface;
  };
  // -1 for a null interface.
  int Register(int moduleId, void* anInterface) override;
  void RemoveModule(int moduleId);
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};

// What a group's CreateGroup makes for one class name: the child's modules,
// each made (with the child as owner) and found under its key.
struct ChildPart {
  std::string key;
  ModuleMaker make;  // may answer null (say, a factory the library lacks)
};
using ChildClass = std::vector<ChildPart>;

class CRootRegistry final : public IModuleRegistry {
 public:
  CRootRegistry(IKernel& kernel, CEventDispatcher& dispatcher, CHostRecorder& recorder);
  ~CRootRegistry();
  CRootRegistry(const CRootRegistry&) = delete;
  CRootRegistry& operator=(const CRootRegistry&) = delete;

  // A host service under the key (not owned); a later one replaces it, null
  // removes it.
  void RegisterService(const std::string& key, IModule* service);
  // A module group, owned by the registry; an existing group of the name is
  // returned as it is.
  CModuleGroup& AddGroup(const std::string& name);
  CModuleGroup* Group(const std::string& name) const;
  // The class that CreateModule makes under the key; its modules belong to
  // the owner group.
  void RegisterFactory(const std::string& key, ModuleMaker maker, CModuleGroup& owner);

  // Takes a new module in: the next ID, then (when asked) its message map.
  // Returns the ID.
  int Enrol(IModule* module, bool subscribe);
  // Unsubscribes and destroys a module that its owner has let go.
  void Retire(ModulePtr module);
  // Called with the ID of every module about to be destroyed.
  void SetReleaseHook(std::function<void(int moduleId)> hook) { m_releaseHook = std::move(hook); }
  // Called with every event a module sends or fires, once it is recorded and
  // before it is delivered: how the host's own services hear what the
  // modules ask of them (a skill cast, say). Observers are called in the
  // order they were added; the answer is the handle that removes one.
  int AddEventObserver(std::function<void(const FiredEvent& event)> observer) {
    m_observers.emplace_back(++m_lastObserver, std::move(observer));
    return m_lastObserver;
  }
  void RemoveEventObserver(int handle) {
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [handle](const auto& o) { return o.first == handle; }),
                      m_observers.end());
  }

  // Delivers a host event to the subscribed modules; the result of
  // CEventDispatcher::Dispatch (with each module's answer in `results`).
  int Deliver(std::uint32_t category, std::uint32_t code, EventParam p1, EventParam p2,
              EventParam p3, std::vector<CEventDispatcher::ListenerResult>* results = nullptr);

  // Whether the host has dispatched the start event (and not the stop event
  // since): a child attached meanwhile starts its modules at once.
  bool Started() const { return m_started; }
  void SetStarted(bool started) { m_started = started; }

  IKernel& Kernel() { return m_kernel; }
  CEventDispatcher& Dispatcher() { return m_dispatcher; }

  // Host services first, then the modules of the groups, by key.
  IModule* FindModule(const char* key) override;
  IModuleRegistry* FindGroup(const char* name) override;
  // A new module of the class registered under the key, owned by its group,
  // or null.
  IModule* CreateModule(const char* key) override;
  IModuleRegistry* CreateGroup(const char*) override { return nullptr; }
  int Attach(IModuleRegistry*) override { return -1; }
  IRegisterList* GetRegisterListA(int) override { return nullptr; }
  IRegisterList* GetRegisterListB(int) override { return nullptr; }
  // Through the group that holds the module.
  int ReleaseModule(const char* name, int id) override;
  // Record the event, then deliver it; 0, or -1 when delivery was refused.
  int SendEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                EventParam p2, EventParam p3, EventParam p4, EventParam p5) override;
  int FireEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                EventParam p2, EventParam p3, EventParam p4) override;

 private:
  struct Factory {
    ModuleMaker maker;
    CModuleGroup* owner;
  };
  int Forward(FiredEvent event);

  IKernel& m_kernel;
  CEventDispatcher& m_dispatcher;
  CHostRecorder& m_recorder;
  std::vector<std::unique_ptr<CModuleGroup>> m_groups;
  // Keyed with std::less<>, so that a lookup by a module's const char* key
  // makes no string of it.
  std::map<std::string, IModule*, std::less<>> m_services;
  std::map<std::string, Factory, std::less<>> m_factories;
  std::function<void(int)> m_releaseHook;
  std::vector<std::pair<int, std::function<void(const FiredEvent&)>>> m_observers;
  int m_lastObserver = 0;
  int m_nextModuleId = 1;
  bool m_started = false;
};

// A per-pet child object. Interfaces, in this order: IModuleRegistry (finds
// the child's modules by key), IModule (its ID and name; the name is the
// class name), IUpdateAble and IEventListener. The last two are the child's
// third and fourth interfaces, which the library reaches with dynamic_cast
// and registers in the group's lists A and B: they forward an update or an
// event to the child's modules.
class CModuleChild final : public IModuleRegistry,
                           public CHostModule,
                           public IUpdateAble,
                           public IEventListener {
 public:
  CModuleChild(CRootRegistry& root, ChildClass parts);
  CModuleChild(const CModuleChild&) = delete;
  CModuleChild& operator=(const CModuleChild&) = delete;

  // Makes and enrols the class's modules.
  void MakeParts();
  // Releases the child's modules, newest first.
  void ReleaseParts();
  std::vector<IModule*> Parts() const;
  IModule* PartById(int id) const;
  IModuleRegistry* Parent() const { return m_parent; }

  // IModuleRegistry
  IModule* FindModule(const char* key) override;
  IModuleRegistry* FindGroup(const char*) override { return nullptr; }
  IModule* CreateModule(const char* key) override { return m_root.CreateModule(key); }
  IModuleRegistry* CreateGroup(const char*) override { return nullptr; }
  // Joins the parent (-1 for null); a child attached to a started host
  // dispatches the start event to its modules.
  int Attach(IModuleRegistry* parent) override;
  IRegisterList* GetRegisterListA(int) override { return nullptr; }
  IRegisterList* GetRegisterListB(int) override { return nullptr; }
  int ReleaseModule(const char* name, int id) override;
  int SendEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                EventParam p2, EventParam p3, EventParam p4, EventParam p5) override {
    return m_root.SendEvent(senderId, category, code, p1, p2, p3, p4, p5);
  }
  int FireEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                EventParam p2, EventParam p3, EventParam p4) override {
    return m_root.FireEvent(senderId, category, code, p1, p2, p3, p4);
  }
  // IModule's own forwarders stay visible beside the registry's.
  using CHostModule::FireEvent;
  using CHostModule::SendEvent;

  // IModule: the child is a host object; the group ends it here.
  void Destroy() override { delete this; }

  // IUpdateAble and IEventListener, forwarded to the child's modules.
  int Update(int elapsedMs) override;
  int Subscribe(IEventDispatcher* dispatcher) override;
  int Unsubscribe(IEventDispatcher* dispatcher) override;
  int OnEvent(CKernelEvent* event) override;

 private:
  ~CModuleChild() = default;

  struct Part {
    std::string key;
    int id;
    ModulePtr module;
  };
  void ReleasePart(std::vector<Part>::iterator part);

  CRootRegistry& m_root;
  ChildClass m_class;
  std::vector<Part> m_parts;
  IModuleRegistry* m_parent = nullptr;
};

// A module group. It owns the modules made with it as owner (findable by key
// when made so) and the child objects it creates, and it keeps the two
// register lists.
class CModuleGroup final : public IModuleRegistry {
 public:
  CModuleGroup(CRootRegistry& root, std::string name);
  ~CModuleGroup();
  CModuleGroup(const CModuleGroup&) = delete;
  CModuleGroup& operator=(const CModuleGroup&) = delete;

  const std::string& Name() const { return m_name; }

  // What CreateGroup makes for the class name; a later class of the same
  // name replaces it.
  void RegisterChildClass(const std::string& className, ChildClass parts);

  // Makes a module with this group as owner and the key as name, and enrols
  // it; with findable, FindModule answers it under the key (the first one
  // made under a key keeps it). Null when the maker answers null.
  IModule* MakeModule(const ModuleMaker& maker, const std::string& key, bool findable);

  // A host object that FindModule answers under the key, without an ID of
  // the group's and without being owned or released by the group; null
  // takes it away.
  void AddHostObject(const std::string& key, IModule* object);

  // Modules, then children, each in creation order.
  std::vector<IModule*> Modules() const;
  std::vector<CModuleChild*> Children() const;
  // A module, child or child's module of the group by its ID, or null.
  IModule* ModuleById(int id) const;
  CRegisterList& ListA() { return m_listA; }
  CRegisterList& ListB() { return m_listB; }

  // Releases every child, then every module, newest first, through
  // IModule::Release.
  void ReleaseAll();

  IModule* FindModule(const char* key) override;
  IModuleRegistry* FindGroup(const char*) override { return nullptr; }
  IModule* CreateModule(const char* key) override { return m_root.CreateModule(key); }
  // A new child object of the class, enrolled, with its modules made; null
  // for an unknown class. The child joins a parent through Attach.
  IModuleRegistry* CreateGroup(const char* className) override;
  int Attach(IModuleRegistry*) override { return -1; }
  // List 1 of each kind; null for any other number.
  IRegisterList* GetRegisterListA(int which) override { return which == 1 ? &m_listA : nullptr; }
  IRegisterList* GetRegisterListB(int which) override { return which == 1 ? &m_listB : nullptr; }
  // The module or child of that name and ID; -1 when there is none.
  int ReleaseModule(const char* name, int id) override;
  int SendEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                EventParam p2, EventParam p3, EventParam p4, EventParam p5) override {
    return m_root.SendEvent(senderId, category, code, p1, p2, p3, p4, p5);
  }
  int FireEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                EventParam p2, EventParam p3, EventParam p4) override {
    return m_root.FireEvent(senderId, category, code, p1, p2, p3, p4);
  }

 private:
  struct Member {
    std::string key;  // empty when not findable
    int id;
    ModulePtr module;
    CModuleChild* child;  // the same object as module, for a child
  };
  std::vector<Member>::iterator FindMember(int id);
  void ReleaseMember(std::vector<Member>::iterator member);
  void ReleaseAllOf(bool children);

  CRootRegistry& m_root;
  std::string m_name;
  std::map<std::string, ChildClass, std::less<>> m_childClasses;
  std::vector<Member> m_members;
  std::map<std::string, IModule*, std::less<>> m_hostObjects;
  CRegisterList m_listA;
  CRegisterList m_listB;
};

}  // namespace host
