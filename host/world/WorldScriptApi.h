// The sandbox calls of the world: host.hero, host.actor, host.actors,
// host.state, host.leave, host.block, host.cast, host.group, host.select,
// host.item, host.items, host.money, host.row, host.rows, host.refuse,
// host.identity, host.framerate, host.cooldown, host.guard and host.lines.
// docs/sandbox.md documents each.
#pragma once

#include "HostRecorder.h"
#include "HostWorld.h"
#include "LuaRuntime.h"

namespace host::world {

// Adds the calls to the table on top of the Lua stack (the `host` table
// being built) and leaves it there.
void AddWorldCalls(CLuaRuntime& lua, CHostWorld& world, CHostRecorder& recorder);

}  // namespace host::world
