// The calls of the `host` table that serve the UI services: raising UI
// callbacks, controls and their messages, tracing, draw calls, textures and
// images, and what the modules registered. Documented in
// docs/sandbox.md ("The game UI and drawing").
#pragma once

#include "LuaRuntime.h"
#include "UiServices.h"

namespace host {

// Sets the calls as fields of the table on top of the Lua stack (the `host`
// table being built); the stack is left as it was. Each call goes through
// the runtime's trampoline; a bad argument raises a Lua error at the
// script's line.
void AddUiCalls(CLuaRuntime& lua, CUiServices& ui, CHostRecorder& recorder);

}  // namespace host
