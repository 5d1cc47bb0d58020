// The keys and names under which the host stand-in serves its world, item,
// table, skill, effect, device and network services. Where the module finds
// a service under a text of its own, the text here is the plain value that
// the module's text table must hold for the two to meet.
#pragma once

namespace host::world {

// Found under the keys of the service headers (ItemServices.h,
// ActorServices.h, ...), plus these.
inline constexpr char kKeyNetSender[] = "NetSender";
inline constexpr char kKeyIdentityService[] = "IdentityService";
inline constexpr char kKeyActorGroupService[] = "ActorSystem.ActorGroupMgr";
inline constexpr char kKeyItemMoveGuard[] = "ItemLogic.MoveGuard";

// The "ActorSystem" group: the class of the actor objects that
// IModuleRegistry::CreateGroup makes there, the keys of the actor and its
// avatar inside such an object, and the key of the group's template manager.
inline constexpr char kActorClassName[] = "ActorSystem.PetActor";
inline constexpr char kActorPartKey[] = "ActorSystem.Actor";
inline constexpr char kAvatarPartKey[] = "ActorSystem.Avatar";
inline constexpr char kGroupTemplateMgrKey[] = "ActorSystem.TemplateMgr";
// The class of the pet windows' avatar views (IModuleRegistry::CreateModule).
inline constexpr char kAvatarViewKey[] = "ActorSystem.AvatarView";

// The folder of resource files that record-table names may carry in front
// of a table's file name.
inline constexpr char kResourceFolder[] = "ResBin\\vex\\";
inline constexpr char kResourceFolderSlash[] = "ResBin/vex/";

// Item kinds the host adds to those of ItemServices.h.
inline constexpr int kItemKindPlain = 1;  // an ordinary bag item
inline constexpr int kItemKindSkill = 4;  // a skill of the skill cells

}  // namespace host::world
