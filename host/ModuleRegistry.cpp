/*
 * Keeps the ownership, numbering and lookup of modules, and passes their events on. A group or
 * child calls a maker, stores the result as its own and hands it to the root's Enrol for an ID and
 * a subscription. Ending runs the other way: Release comes back to the owner's ReleaseModule,
 * which takes the entry out of its vector and gives the module to the root's Retire. Events that
 * modules send or fire meet in Forward, which records them, tells the observers and then
 * dispatches. The root must outlive its groups and children, since they hold a plain reference to
 * it.
 */
#include "ModuleRegistry.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "HostService.h"

namespace host {
namespace {

CKernelEvent MakeEvent(std::uint32_t category, std::uint32_t code, EventParam p1, EventParam p2,
                       EventParam p3) {
  // The empty braces clear whatever fields are not set below.
  CKernelEvent event{};
  event.category = category;
  event.code = code;
  event.p1 = p1;
  event.p2 = p2;
  event.p3 = p3;
  return event;
}

// Compares a null module name as the empty string. The name argument itself must not be null,
// which both ReleaseModule callers check first.
bool NameIs(IModule* module, const char* name) {
  const char* own = module->GetName();
  return std::strcmp(own != nullptr ? own : "", name) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CRegisterList

int CRegisterList::Register(int moduleId, void* anInterface) {
  // Only null is refused. The same pair registered twice gives two entries, and RemoveModule takes
  // out both.
  if (anInterface == nullptr) return -1;
  m_entries.push_back({moduleId, anInterface});
  return 0;
}

void CRegisterList::RemoveModule(int moduleId) {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [moduleId](const Entry& e) { return e.moduleId == moduleId; }),
                  m_entries.end());
}

// ---------------------------------------------------------------------------
// CRootRegistry

CRootRegistry::CRootRegistry(IKernel& kernel, CEventDispatcher& dispatcher, CHostRecorder& recorder)
    : m_kernel(kernel), m_dispatcher(dispatcher), m_recorder(recorder) {}

// Releases the groups' contents while every field is still alive. Fields end in reverse order of
// declaration, so m_releaseHook would be gone before m_groups, yet Retire calls it for each
// module. The group destructors that run later find nothing left to release.
CRootRegistry::~CRootRegistry() {
  for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group) (*group)->ReleaseAll();
}

// Null erases the entry instead of being stored, so FindModule can take any entry it finds as a
// real service.
void CRootRegistry::RegisterService(const std::string& key, IModule* service) {
  if (service == nullptr)
    m_services.erase(key);
  else
    m_services[key] = service;
}

CModuleGroup& CRootRegistry::AddGroup(const std::string& name) {
  if (CModuleGroup* existing = Group(name)) return *existing;
  // Groups are held by pointer, so references handed out earlier, and the owner pointers in
  // m_factories, stay valid when this vector grows.
  m_groups.push_back(std::make_unique<CModuleGroup>(*this, name));
  return *m_groups.back();
}

CModuleGroup* CRootRegistry::Group(const std::string& name) const {
  for (const auto& group : m_groups)
    if (group->Name() == name) return group.get();
  return nullptr;
}

void CRootRegistry::RegisterFactory(const std::string& key, ModuleMaker maker,
                                    CModuleGroup& owner) {
  m_factories[key] = Factory{std::move(maker), &owner};
}

// The ID is set before Subscribe, so a module already has its own number when its message map is
// registered. The counter only goes up, so the ID of a destroyed module is not given out again.
int CRootRegistry::Enrol(IModule* module, bool subscribe) {
  const int id = m_nextModuleId++;
  module->SetID(id);
  if (subscribe) {
    if (auto* listener = hostservice_detail::CrossCast<IEventListener>(module))
      listener->Subscribe(&m_dispatcher);
  }
  return id;
}

// The order matters: the dispatcher must drop its pointers to the listener before the object ends,
// and the hook needs GetID from a module that is still alive. The caller has already removed the
// module from its own vector.
void CRootRegistry::Retire(ModulePtr module) {
  if (!module) return;
  if (auto* listener = hostservice_detail::CrossCast<IEventListener>(module.get())) {
    listener->Unsubscribe(&m_dispatcher);
    m_dispatcher.RemoveListener(listener);  // rows registered under another ID
  }
  if (m_releaseHook) m_releaseHook(module->GetID());
  module.reset();  // IModule::Destroy
}

int CRootRegistry::Deliver(std::uint32_t category, std::uint32_t code, EventParam p1, EventParam p2,
                           EventParam p3, std::vector<CEventDispatcher::ListenerResult>* results) {
  CKernelEvent event = MakeEvent(category, code, p1, p2, p3);
  return m_dispatcher.Dispatch(&event, results);
}

IModule* CRootRegistry::FindModule(const char* key) {
  if (key == nullptr) return nullptr;
  // The null check above must come first, because a string_view cannot be built from a null
  // pointer.
  const auto service = m_services.find(std::string_view(key));
  if (service != m_services.end()) return service->second;
  // Groups are asked in the order they were added and the first match wins. A service under the
  // same key hides the modules of every group.
  for (const auto& group : m_groups)
    if (IModule* module = group->FindModule(key)) return module;
  return nullptr;
}

IModuleRegistry* CRootRegistry::FindGroup(const char* name) {
  return name != nullptr ? Group(name) : nullptr;
}

// The module is made as not findable, so the same key can be used for many modules. Each is then
// reached by the returned pointer or by its ID, not through FindModule.
IModule* CRootRegistry::CreateModule(const char* key) {
  if (key == nullptr) return nullptr;
  const auto factory = m_factories.find(std::string_view(key));
  if (factory == m_factories.end()) return nullptr;
  return factory->second.owner->MakeModule(factory->second.maker, key, false);
}

// Each group is asked in turn until one answers 0. A group looks only at its direct members, so a
// child's module has to be released through that child.
int CRootRegistry::ReleaseModule(const char* name, int id) {
  if (name == nullptr) return -1;
  for (const auto& group : m_groups)
    if (group->ReleaseModule(name, id) == 0) return 0;
  return -1;
}

// Takes the event by value because it fills in the isPointer flags. Observers get all five
// parameters, but only the first three are delivered to modules.
int CRootRegistry::Forward(FiredEvent event) {
  for (int i = 0; i < 5; ++i)
    event.isPointer[i] = IsPointerParam(event.category, event.code, i, event.params[i]);
  m_recorder.RecordFired(event);
  // A snapshot: an observer may add or remove observers.
  const auto observers = m_observers;
  // With the copy, an observer removed during this loop is still called for this event, and one
  // added during it first hears the next event.
  for (const auto& observer : observers) observer.second(event);
  const int called =
      Deliver(event.category, event.code, event.params[0], event.params[1], event.params[2]);
  // Any count of zero or more becomes 0, so a sender cannot tell whether a module was called: a
  // dispatch result of 3 or 0 gives 0, and a negative one gives -1.
  return called < 0 ? -1 : 0;
}

int CRootRegistry::SendEvent(int senderId, std::uint32_t category, std::uint32_t code,
                             EventParam p1, EventParam p2, EventParam p3, EventParam p4,
                             EventParam p5) {
  FiredEvent event;
  event.senderId = senderId;
  event.sent = true;
  event.category = category;
  event.code = code;
  const EventParam params[] = {p1, p2, p3, p4, p5};
  std::copy(std::begin(params), std::end(params), event.params);
  return Forward(event);
}

int CRootRegistry::FireEvent(int senderId, std::uint32_t category, std::uint32_t code,
                             EventParam p1, EventParam p2, EventParam p3, EventParam p4) {
  FiredEvent event;
  event.senderId = senderId;
  event.category = category;
  event.code = code;
  const EventParam params[] = {p1, p2, p3, p4};
  std::copy(std::begin(params), std::end(params), event.params);
  return Forward(event);
}

// ---------------------------------------------------------------------------
// CModuleChild

CModuleChild::CModuleChild(CRootRegistry& root, ChildClass parts)
    : m_root(root), m_class(std::move(parts)) {}

void CModuleChild::MakeParts() {
  for (const ChildPart& part : m_class) {
    // An empty maker is skipped because calling an empty std::function throws. A maker that
    // answers null is skipped too, so a child may have fewer parts than its class lists.
    if (!part.make) continue;
    IModule* module = part.make(&m_root.Kernel(), this, part.key.c_str());
    if (module == nullptr) continue;
    // The part is stored with the placeholder ID -1 before Enrol, so the child already owns it
    // while its ID is set and its message map is subscribed.
    m_parts.push_back({part.key, -1, ModulePtr(module)});
    m_parts.back().id = m_root.Enrol(module, true);
  }
}

// The module is moved out and its entry erased before Retire, so a call that comes back here
// during destruction no longer finds it. The iterator is invalid after the erase.
void CModuleChild::ReleasePart(std::vector<Part>::iterator part) {
  ModulePtr module = std::move(part->module);
  m_parts.erase(part);
  m_root.Retire(std::move(module));
}

void CModuleChild::ReleaseParts() {
  while (!m_parts.empty()) {
    // The ID is copied first, since Release may erase the entry through ReleaseModule. Searching
    // by ID afterwards shows whether that happened.
    const int id = m_parts.back().id;
    m_parts.back().module->Release();
    // A module whose Release did not come back here is ended by the child.
    const auto left =
        std::find_if(m_parts.begin(), m_parts.end(), [id](const Part& p) { return p.id == id; });
    if (left != m_parts.end()) ReleasePart(left);
  }
}

std::vector<IModule*> CModuleChild::Parts() const {
  std::vector<IModule*> parts;
  for (const Part& part : m_parts) parts.push_back(part.module.get());
  return parts;
}

IModule* CModuleChild::PartById(int id) const {
  for (const Part& part : m_parts)
    if (part.id == id) return part.module.get();
  return nullptr;
}

IModule* CModuleChild::FindModule(const char* key) {
  if (key == nullptr) return nullptr;
  for (const Part& part : m_parts)
    if (part.key == key) return part.module.get();
  return nullptr;
}

// The start event goes straight to this child's parts through OnEvent, not through the dispatcher,
// so modules that have already started do not get it again. Before the host has started, nothing
// is sent here: the parts were subscribed when they were enrolled and hear the normal start event.
int CModuleChild::Attach(IModuleRegistry* parent) {
  if (parent == nullptr) return -1;
  m_parent = parent;
  if (m_root.Started()) {
    CKernelEvent start = MakeEvent(2, 1, 0, 0, 0);
    OnEvent(&start);
  }
  return 0;
}

int CModuleChild::ReleaseModule(const char* name, int id) {
  if (name == nullptr) return -1;
  const auto part = std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& p) {
    return p.id == id && NameIs(p.module.get(), name);
  });
  if (part == m_parts.end()) return -1;
  ReleasePart(part);
  return 0;
}

int CModuleChild::Update(int elapsedMs) {
  // Parts() returns a copy of the pointers, so a change to m_parts during an update does not upset
  // the loop.
  for (IModule* part : Parts())
    if (auto* updateAble = hostservice_detail::CrossCast<IUpdateAble>(part))
      updateAble->Update(elapsedMs);
  return 0;
}

int CModuleChild::Subscribe(IEventDispatcher* dispatcher) {
  for (IModule* part : Parts())
    if (auto* listener = hostservice_detail::CrossCast<IEventListener>(part))
      listener->Subscribe(dispatcher);
  return 0;
}

int CModuleChild::Unsubscribe(IEventDispatcher* dispatcher) {
  for (IModule* part : Parts())
    if (auto* listener = hostservice_detail::CrossCast<IEventListener>(part))
      listener->Unsubscribe(dispatcher);
  return 0;
}

// Every listening part gets the event, but only the last one's answer is returned: answers of 1
// and then 0 give 0. With no listening part the result is 0.
int CModuleChild::OnEvent(CKernelEvent* event) {
  int result = 0;
  for (IModule* part : Parts())
    if (auto* listener = hostservice_detail::CrossCast<IEventListener>(part))
      result = listener->OnEvent(event);
  return result;
}

// ---------------------------------------------------------------------------
// CModuleGroup

CModuleGroup::CModuleGroup(CRootRegistry& root, std::string name)
    : m_root(root), m_name(std::move(name)) {}

CModuleGroup::~CModuleGroup() { ReleaseAll(); }

// A child copies its class when it is created, so replacing a class here affects only children
// made later.
void CModuleGroup::RegisterChildClass(const std::string& className, ChildClass parts) {
  m_childClasses[className] = std::move(parts);
}

IModule* CModuleGroup::MakeModule(const ModuleMaker& maker, const std::string& key, bool findable) {
  if (!maker) return nullptr;
  IModule* module = maker(&m_root.Kernel(), this, key.c_str());
  if (module == nullptr) return nullptr;
  // Checked before the new member is stored, so it cannot find itself. If two modules are made
  // findable as "A", the first keeps the key and the second is stored with an empty one. A host
  // object under the key also counts as taken.
  const bool keyed = findable && FindModule(key.c_str()) == nullptr;
  m_members.push_back({keyed ? key : std::string(), -1, ModulePtr(module), nullptr});
  m_members.back().id = m_root.Enrol(module, true);
  return module;
}

std::vector<IModule*> CModuleGroup::Modules() const {
  std::vector<IModule*> modules;
  for (const Member& member : m_members)
    if (member.child == nullptr) modules.push_back(member.module.get());
  return modules;
}

std::vector<CModuleChild*> CModuleGroup::Children() const {
  std::vector<CModuleChild*> children;
  for (const Member& member : m_members)
    if (member.child != nullptr) children.push_back(member.child);
  return children;
}

// IDs come from one counter in the root, so members and the parts of children share one number
// range without clashes.
IModule* CModuleGroup::ModuleById(int id) const {
  for (const Member& member : m_members) {
    if (member.id == id) return member.module.get();
    if (member.child != nullptr)
      if (IModule* part = member.child->PartById(id)) return part;
  }
  return nullptr;
}

std::vector<CModuleGroup::Member>::iterator CModuleGroup::FindMember(int id) {
  return std::find_if(m_members.begin(), m_members.end(),
                      [id](const Member& m) { return m.id == id; });
}

// The entry leaves m_members before anything is destroyed, so a nested release cannot reach it
// twice. A child's parts are released before the child itself, because they have it as their owner
// and their Release comes back to it.
void CModuleGroup::ReleaseMember(std::vector<Member>::iterator member) {
  Member gone = std::move(*member);
  m_members.erase(member);
  m_listA.RemoveModule(gone.id);
  m_listB.RemoveModule(gone.id);
  if (gone.child != nullptr) gone.child->ReleaseParts();
  m_root.Retire(std::move(gone.module));
}

void CModuleGroup::ReleaseAllOf(bool children) {
  // IDs are collected instead of iterators because each release erases from m_members, and one
  // release may also end other members.
  std::vector<int> ids;
  for (auto member = m_members.rbegin(); member != m_members.rend(); ++member)
    if ((member->child != nullptr) == children) ids.push_back(member->id);
  for (const int id : ids) {
    auto member = FindMember(id);
    if (member == m_members.end()) continue;  // released meanwhile
    member->module->Release();
    // A module whose Release did not come back here is ended by the group.
    member = FindMember(id);
    if (member != m_members.end()) ReleaseMember(member);
  }
}

// With modules 1 and 2, child 3 and module 4, the order is 3, then 4, 2, 1.
void CModuleGroup::ReleaseAll() {
  ReleaseAllOf(true);
  ReleaseAllOf(false);
}

void CModuleGroup::AddHostObject(const std::string& key, IModule* object) {
  if (object == nullptr)
    m_hostObjects.erase(key);
  else
    m_hostObjects[key] = object;
}

IModule* CModuleGroup::FindModule(const char* key) {
  // Members that are not findable have an empty key, so an empty search key must be refused or it
  // would match the first of them.
  if (key == nullptr || *key == '\0') return nullptr;
  for (const Member& member : m_members)
    if (member.key == key) return member.module.get();
  const auto object = m_hostObjects.find(std::string_view(key));
  return object != m_hostObjects.end() ? object->second : nullptr;
}

IModuleRegistry* CModuleGroup::CreateGroup(const char* className) {
  if (className == nullptr) return nullptr;
  const auto found = m_childClasses.find(std::string_view(className));
  if (found == m_childClasses.end()) return nullptr;
  auto* child = new (std::nothrow) CModuleChild(m_root, found->second);
  if (child == nullptr) return nullptr;
  ModulePtr owned(child);
  child->Init(&m_root.Kernel(), this);
  child->SetName(className);
  // The child is enrolled for an ID only. Its Subscribe merely forwards to its parts, and
  // MakeParts enrols and subscribes each of those itself. A child with ID 5 and two parts gives
  // the parts 6 and 7.
  const int id = m_root.Enrol(child, false);
  // The group takes ownership before MakeParts runs, so ModuleById can already reach the child and
  // its parts while they are being made.
  m_members.push_back({std::string(), id, std::move(owned), child});
  child->MakeParts();
  return child;
}

// Name and ID must both match, so a stale name or a wrong number releases nothing.
int CModuleGroup::ReleaseModule(const char* name, int id) {
  if (name == nullptr) return -1;
  const auto member = std::find_if(m_members.begin(), m_members.end(), [&](const Member& m) {
    return m.id == id && NameIs(m.module.get(), name);
  });
  if (member == m_members.end()) return -1;
  ReleaseMember(member);
  return 0;
}

}  // namespace host
