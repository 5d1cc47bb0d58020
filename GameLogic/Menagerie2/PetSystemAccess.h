// How the modules of this library that keep no look-up of their own (draw
// callbacks, server results) reach the library's pet-system module: through
// its interface only, never its class.
#pragma once

#include "IPetSystem.h"

// The library's pet-system module while it exists, else null.
IPetSystem* LibraryPetSystem();
