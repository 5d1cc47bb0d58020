// The host's world: every item, actor, skill, effect, table, device and
// network service of the stand-in, filled from the sandbox data set and
// registered under its key in the root registry.
//
// Keys (the service headers' and WorldKeys.h):
//   "ItemLogic", "ItemLogic.MoveGuard", "ActorSystem.ActorMgr",
//   "ActorSystem.EntityMgr", "ActorSystem.PKLogic",
//   "ActorSystem.BehaviorStateMgr", "ActorSystem.ResTemplateMgr",
//   "ActorSystem.ActorGroupMgr", "SkillLogic", "SkillEngine", "EffectMgr",
//   "Device", "ResourceMgr", "RecordLoader", "NetSender", "IdentityService".
// The host's objects carry module IDs from 1,000,000 on, so that the
// library's modules are numbered 1, 2, ... as the host makes them.
//
// The group "ActorSystem" makes the actor objects of class
// "ActorSystem.PetActor" (an actor "ActorSystem.Actor" and its avatar
// "ActorSystem.Avatar") and answers the template manager as
// "ActorSystem.TemplateMgr"; IModuleRegistry::CreateModule
// ("ActorSystem.AvatarView") makes an avatar view owned by that group.
//
// The skill engine hears the casts the modules ask for through the
// registry's event observers.
//
// Lifetime: the world must end while the registry still lives (the module
// host ends it first); it releases what it put into the "ActorSystem" group
// and takes its services and its observer off the registry.
#pragma once

#include <memory>
#include <string>

#include "DataSet.h"
#include "HostActors.h"
#include "HostEffects.h"
#include "HostItems.h"
#include "HostRecorder.h"
#include "HostServices.h"
#include "HostTables.h"
#include "ModuleRegistry.h"
#include "WorldJournal.h"

namespace host::world {

class CHostWorld {
 public:
  // Reads the data set from `dataFolder` (DefaultDataFolder() when empty).
  // A data set that cannot be read leaves the services empty and says why
  // in LoadError().
  CHostWorld(CRootRegistry& registry, CHostRecorder& recorder, const std::string& dataFolder = {});
  // Fills the services from a data set read before, which other worlds may
  // share: a world never changes its data set, only what it made from it.
  // Its DataFolder() is empty; a null data set leaves the services empty.
  CHostWorld(CRootRegistry& registry, CHostRecorder& recorder, std::shared_ptr<const DataSet> data);
  ~CHostWorld();
  CHostWorld(const CHostWorld&) = delete;
  CHostWorld& operator=(const CHostWorld&) = delete;

  bool Loaded() const { return m_error.empty(); }
  const std::string& LoadError() const { return m_error; }
  const std::string& DataFolder() const { return m_folder; }

  // One frame: movements and casts go on.
  void Advance(int elapsedMs);

  const DataSet& Data() const { return *m_data; }
  // The data set, for another world to share.
  const std::shared_ptr<const DataSet>& SharedData() const { return m_data; }
  CWorldJournal& Journal() { return m_journal; }
  CTableStore& Tables() { return m_tables; }
  CItemService& Items() { return m_items; }
  CActorMgr& Actors() { return m_actors; }
  CEffectMgr& Effects() { return m_effects; }
  CEntityMgr& Entities() { return m_entities; }
  CSkillLogic& Skills() { return m_skills; }
  CDevice& Device() { return m_device; }
  CNetSender& Sender() { return m_sender; }
  CIdentityService& Identity() { return m_identity; }
  CActorGroupService& Groups() { return m_groups; }
  CResTemplateMgr& Templates() { return m_templates; }
  CCooldowns& Cooldowns() { return m_cooldowns; }
  CModuleGroup& ActorGroup() { return *m_actorGroup; }

 private:
  struct Source {
    std::string folder;
    std::shared_ptr<const DataSet> data;  // never null
    std::string error;
  };
  CHostWorld(CRootRegistry& registry, CHostRecorder& recorder, Source source);

  void SetUpActorGroup();
  void RegisterServices();
  void Populate();

  CRootRegistry& m_registry;
  int m_observer = 0;
  std::string m_folder;
  std::string m_error;
  std::shared_ptr<const DataSet> m_data;
  CWorldJournal m_journal;
  CCooldowns m_cooldowns;
  CTableStore m_tables;
  CResourceMgr m_resources;
  CRecordLoader m_records;
  CItemService m_items;
  CActorMgr m_actors;
  CEffectMgr m_effects;
  CEntityMgr m_entities;
  CPKLogic m_pk;
  CBehaviorStateMgr m_behaviours;
  CResTemplateMgr m_templates;
  CActorGroupService m_groups;
  CSkillLogic m_skills;
  CSkillEngine m_skillEngine;
  CDevice m_device;
  CNetSender m_sender;
  CIdentityService m_identity;
  CModuleGroup* m_actorGroup = nullptr;
  std::vector<std::string> m_keys;  // the keys this world registered
};

}  // namespace host::world
