// The `host` table through which a sandbox script drives the host stand-in:
// start and stop, server messages and host events, frames and the clock,
// the recorded observations, byte layouts and text conversion. Its calls are
// documented in docs/sandbox.md.
#pragma once

#include "ModuleHost.h"

namespace host {

// Sets the global `host` in the host's Lua state. Every call goes through
// the state's trampoline; a bad argument raises a Lua error at the
// script's line.
void InstallHostTable(CModuleHost& host);

}  // namespace host
