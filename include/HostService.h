// Rules shared by every host service that the library calls, and the one
// place where an object is viewed under another of its interfaces.
//
// Rules:
//  - A service is found with IModuleRegistry::FindModule under its key,
//    normally in a module's start handler, and held as a borrowed pointer
//    until the module ends. The library never frees a service, and never keeps
//    an object that a service hands out beyond what that service's header
//    allows.
//  - Null means "not there": a missing service, object, row or record makes the
//    caller skip the work that needs it. Callers test every pointer.
//  - A bad argument (an unknown number, a cell or index out of range, a null
//    object) gets the operation's "nothing" answer (null, -1, 0 or false) and
//    changes nothing. No host operation throws.
//  - All calls come from and go to the host's thread.
//  - Several host objects carry their IModule as their SECOND base, behind the
//    service interface: the actor manager and the other "ActorSystem."
//    services, the effect manager, the device, the skill engine, the
//    actor-group service, actors, avatars and the children of a module group.
//    For them an IModule pointer and the service pointer differ. Go between
//    the two only through ServiceFromModule and ModulePartOf below; never cast
//    by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "EventListener.h"
#include "Module.h"

// A 32-bit ARGB colour (0xFF000000 is opaque black).
using ArgbColor = std::uint32_t;

#pragma pack(push, 1)
// A point in screen or world pixels.
struct HostPoint {
  std::int32_t x;
  std::int32_t y;
};
#pragma pack(pop)
static_assert(sizeof(HostPoint) == 8, "HostPoint is two 32-bit integers");

// 64-bit ids (pets, items, owners) travel through host operations as two
// 32-bit halves, low half first.
struct IdHalves {
  std::uint32_t low;
  std::uint32_t high;
};
constexpr IdHalves SplitId64(std::uint64_t id) {
  return {static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32)};
}
constexpr std::uint64_t JoinId64(std::uint32_t low, std::uint32_t high) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

namespace hostservice_detail {

// How a cross cast goes inside one complete type: from the interface at
// `source` bytes into the object to the one at `target`, or to none.
struct CastRoute {
  const std::type_info* type;  // null while the entry is unused
  char typeName[96];           // the type's mangled name, kept as text
  std::ptrdiff_t source;
  std::ptrdiff_t target;
  bool found;
};

// The routes that a target interface knows, the oldest replaced first.
struct CastRoutes {
  static constexpr std::size_t kRoutes = 8;
  CastRoute routes[kRoutes];
  std::size_t next;
};

// A cross cast between the library's and the host's interfaces is slow: each
// side carries its own type_info objects, so dynamic_cast compares mangled
// names at every base along its walk. Its answer depends only on the complete
// type and on which of its interfaces the pointer addresses, so each target
// interface keeps the routes of the last few complete types (on the host's
// one thread, like every host call). A route is known by the type_info's
// address and the type's name together: an address alone may be reused by a
// library loaded later, a name alone may be shared by another library's type.
// A type without external linkage (its name marked with '*') or with a long
// name is cast afresh every time.
template <class TTarget>
CastRoutes& CastRoutesOf() {
  static CastRoutes known = {};
  return known;
}

template <class TTarget, class TSource>
TTarget* RoutedCrossCast(TSource* object) {
  char* const whole = static_cast<char*>(dynamic_cast<void*>(object));
  const std::ptrdiff_t source = reinterpret_cast<char*>(object) - whole;
  const std::type_info& type = typeid(*object);
  const char* const typeName = type.name();
  const std::size_t nameLength = std::strlen(typeName);
  if (typeName[0] == '*' || nameLength >= sizeof CastRoute::typeName)
    return dynamic_cast<TTarget*>(object);

  CastRoutes& known = CastRoutesOf<TTarget>();
  for (const CastRoute& route : known.routes) {
    if (route.type != &type || route.source != source || std::strcmp(route.typeName, typeName) != 0)
      continue;
    return route.found ? reinterpret_cast<TTarget*>(whole + route.target) : nullptr;
  }
  TTarget* const cast = dynamic_cast<TTarget*>(object);
  CastRoute& route = known.routes[known.next];
  known.next = (known.next + 1) % CastRoutes::kRoutes;
  route.type = &type;
  std::memcpy(route.typeName, typeName, nameLength + 1);
  route.source = source;
  route.target = cast != nullptr ? reinterpret_cast<char*>(cast) - whole : 0;
  route.found = cast != nullptr;
  return cast;
}

// The run-time conversion between two interfaces of one object. Null in,
// null out; an object that lacks the wanted interface also answers null.
template <class TTarget, class TSource>
TTarget* CrossCast(TSource* object) {
  return object != nullptr ? RoutedCrossCast<TTarget>(object) : nullptr;
}

}  // namespace hostservice_detail

// The service interface of a found module: for a host service whose IModule
// is its second base as much as for one of this library's modules. Null when
// the module is null or does not implement TService.
template <class TService>
TService* ServiceFromModule(IModule* module) {
  return hostservice_detail::CrossCast<TService>(module);
}

// The service or module registered under `key` in `registry`, viewed as
// TService; TService = IModule answers the found module itself. Null for a
// null registry, an unknown key or a module that lacks TService.
template <class TService>
TService* FindServiceIn(IModuleRegistry* registry, const char* key) {
  if (registry == nullptr) return nullptr;
  IModule* module = registry->FindModule(key);
  if constexpr (std::is_same_v<TService, IModule>)
    return module;
  else
    return ServiceFromModule<TService>(module);
}

// The IModule part of an object reached through another interface (an actor,
// an avatar, a group child): its module ID, name and owner. Null for null or
// for an object without an IModule part.
template <class TService>
IModule* ModulePartOf(TService* object) {
  return hostservice_detail::CrossCast<IModule>(object);
}

// A module group's child (IModuleRegistry::CreateGroup) implements, in this
// order, IModuleRegistry, IModule and two further interfaces, which its
// creator registers under the child's module ID in the group's register
// lists A and B: the child's IUpdateAble (the group's per-frame list) and its
// IEventListener (the group's event list). Each answers null for null or for
// an object that lacks the interface.
inline void* GroupChildInterfaceA(IModuleRegistry* child) {
  return hostservice_detail::CrossCast<IUpdateAble>(child);
}
inline void* GroupChildInterfaceB(IModuleRegistry* child) {
  return hostservice_detail::CrossCast<IEventListener>(child);
}
