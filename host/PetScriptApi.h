// host.pet(NAME, ...): the sandbox's way to call an operation of the
// summoned-pet module (IActivedPet) by name, until the pet windows that call
// them are there. docs/sandbox.md documents it.
#pragma once

#include "ModuleHost.h"

namespace host {

// Adds host.pet to the table on top of the Lua stack (the `host` table being
// built) and leaves it there.
void AddPetCalls(CModuleHost& host);

}  // namespace host
