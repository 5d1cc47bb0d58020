/*
 * Builds the host's world from a data set and ties it to the root registry. Both public
 * constructors reduce their input to a Source and share one private constructor, which sets up the
 * actor group, registers the services and then fills them with actors, groups and items. The
 * registry ends up holding pointers to members and callbacks that capture this world, so the
 * destructor takes them back before the members go.
 */
#include "HostWorld.h"

#include <utility>

#include "ActorServices.h"
#include "DeviceDisplay.h"
#include "EffectServices.h"
#include "ItemServices.h"
#include "ResourceServices.h"
#include "SkillServices.h"
#include "WorldKeys.h"

namespace host::world {
namespace {

std::shared_ptr<const DataSet> LoadOrEmpty(const std::string& folder, std::string* error) {
  auto data = std::make_shared<DataSet>();
  // A failed load may have filled part of the data, so a fresh empty set is returned in its place;
  // callers never get null.
  if (!LoadDataSet(folder, data.get(), error)) return std::make_shared<const DataSet>();
  return data;
}

// Makes a host object as a factory makes a module: Init with the kernel and
// the owner, then the key as its name.
template <class TObject>
IModule* Made(TObject* object, IKernel* kernel, IModuleRegistry* owner, const char* name) {
  // The conversion to IModule gives access to Init and SetName through the base, whatever the
  // object's own class declares.
  IModule* module = object;
  module->Init(kernel, owner);
  module->SetName(name);
  return module;
}

}  // namespace

CHostWorld::CHostWorld(CRootRegistry& registry, CHostRecorder& recorder,
                       const std::string& dataFolder)
    : CHostWorld(registry, recorder, [&dataFolder] {
        // The folder is kept even when loading fails, so DataFolder() still tells where the data
        // was looked for.
        Source source;
        source.folder = dataFolder.empty() ? DefaultDataFolder() : dataFolder;
        source.data = LoadOrEmpty(source.folder, &source.error);
        return source;
      }()) {}

// A null data set becomes an empty one with an error text, which keeps m_data dereferenceable
// while Loaded() answers false.
CHostWorld::CHostWorld(CRootRegistry& registry, CHostRecorder& recorder,
                       std::shared_ptr<const DataSet> data)
    : CHostWorld(registry, recorder,
                 data != nullptr ? Source{{}, std::move(data), {}}
                                 : Source{{}, std::make_shared<const DataSet>(), "no data set"}) {}

// Members are initialised in the order the class declares them, not the order of this list. m_data
// has to precede every member that reads *m_data, and the journal, cooldowns, tables and items
// have to precede the services that take references to them.
CHostWorld::CHostWorld(CRootRegistry& registry, CHostRecorder& recorder, Source source)
    : m_registry(registry),
      m_folder(std::move(source.folder)),
      m_error(std::move(source.error)),
      m_data(std::move(source.data)),
      m_journal(recorder),
      m_tables(m_data),
      m_resources(m_tables),
      m_records(m_tables),
      m_items(m_journal, m_tables, m_cooldowns, *m_data),
      m_actors(m_journal, registry, m_items, m_cooldowns, *m_data),
      m_effects(m_journal, *m_data),
      m_entities(m_actors, m_effects),
      m_pk(m_actors),
      m_behaviours(*m_data),
      m_templates(*m_data),
      m_skills(m_journal),
      m_skillEngine(m_actors),
      m_device(m_data->frameRate),
      m_sender(recorder, m_journal),
      m_identity(m_data->identityA, m_data->identityB) {
  // The actor manager gets its group here, before Populate asks it to make actors.
  SetUpActorGroup();
  RegisterServices();
  Populate();
}

CHostWorld::~CHostWorld() {
  // The observer calls into m_skillEngine through this world, so it goes first, before anything is
  // torn down.
  m_registry.RemoveEventObserver(m_observer);
  // Nothing may make objects of this world once it is gone.
  m_actorGroup->RegisterChildClass(kActorClassName, {});
  // The earlier factory captured this world; an empty maker replaces it so that no later request
  // reaches m_actors.
  m_registry.RegisterFactory(kAvatarViewKey, ModuleMaker(), *m_actorGroup);
  // The group's objects were made with a reference to m_actors, which still exists here because
  // members are destroyed only after this body ends.
  m_actorGroup->ReleaseAll();
  m_actorGroup->AddHostObject(kGroupTemplateMgrKey, nullptr);
  for (const std::string& key : m_keys) m_registry.RegisterService(key, nullptr);
}

void CHostWorld::SetUpActorGroup() {
  m_actorGroup = &m_registry.AddGroup(kGroupKeyActorSystem);
  m_actors.SetGroup(m_actorGroup);
  // Each part's maker runs when the group makes an object, not now, and captures this world to
  // reach m_actors.
  m_actorGroup->RegisterChildClass(
      kActorClassName,
      {{kActorPartKey,
        [this](IKernel* kernel, IModuleRegistry* owner, const char* name) {
          return Made(new CActorObject(m_actors, false), kernel, owner, name);
        }},
       {kAvatarPartKey, [this](IKernel* kernel, IModuleRegistry* owner, const char* name) {
          return Made(new CAvatar(m_actors, false), kernel, owner, name);
        }}});
  m_registry.RegisterFactory(
      kAvatarViewKey,
      [this](IKernel* kernel, IModuleRegistry* owner, const char* name) {
        return Made(new CAvatar(m_actors, false), kernel, owner, name);
      },
      *m_actorGroup);
  // The group's own template manager is the host's one.
  m_actorGroup->AddHostObject(kGroupTemplateMgrKey, &m_templates);
}

void CHostWorld::RegisterServices() {
  const struct {
    const char* key;
    IModule* service;
  } services[] = {
      {kServiceKeyItemLogic, &m_items},
      {kKeyItemMoveGuard, &m_items.MoveGuard()},
      {kServiceKeyActorMgr, &m_actors},
      {kServiceKeyEntityMgr, &m_entities},
      {kServiceKeyPKLogic, &m_pk},
      {kServiceKeyBehaviorStateMgr, &m_behaviours},
      {kServiceKeyResTemplateMgr, &m_templates},
      {kKeyActorGroupService, &m_groups},
      {kServiceKeySkillLogic, &m_skills},
      {kServiceKeySkillEngine, &m_skillEngine},
      {kServiceKeyEffectMgr, &m_effects},
      {kServiceKeyDevice, &m_device},
      {kServiceKeyResourceMgr, &m_resources},
      {kServiceKeyRecordLoader, &m_records},
      {kKeyNetSender, &m_sender},
      {kKeyIdentityService, &m_identity},
  };
  for (const auto& entry : services) {
    entry.service->SetName(entry.key);
    // IDs are drawn in array order, so moving an entry changes the IDs of the services after it.
    entry.service->SetID(m_actors.NextHostId());
    m_registry.RegisterService(entry.key, entry.service);
    // The destructor walks this list to clear exactly the keys registered here.
    m_keys.push_back(entry.key);
  }
  m_observer = m_registry.AddEventObserver(
      [this](const FiredEvent& event) { m_skillEngine.OnFired(event); });
}

void CHostWorld::Populate() {
  // Filling the world goes through the same calls that journal later changes; muting keeps the
  // starting state out of the journal.
  m_journal.SetMuted(true);
  // A hero ID of 0 means the data set has no hero, and none is made.
  if (m_data->hero.id != 0) m_actors.MakeActor(m_data->hero, true);
  for (const ActorDef& actor : m_data->actors) m_actors.MakeActor(actor, false);
  for (const auto& [id, members] : m_data->groups) m_groups.SetGroup(id, members);
  for (const ItemPlacement& item : m_data->items) {
    std::string error;
    // A failed placement does not stop the rest. Only the first error is kept: if items 2 and 5
    // fail, LoadError() names the failure of item 2, and an earlier load error is not overwritten.
    if (!m_items.Place(item, &error) && m_error.empty()) m_error = "world.items: " + error;
  }
  m_journal.SetMuted(false);
}

void CHostWorld::Advance(int elapsedMs) { m_actors.Advance(elapsedMs); }

}  // namespace host::world
