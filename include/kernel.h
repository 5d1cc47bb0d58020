// The host-interface header: the module contract, message maps, typed events
// and publishers, singletons and the module helper.
#pragma once

#include "EventListener.h"
#include "Module.h"
#include "ModuleHelper.h"
#include "Singleton.h"
#include "TypedEvent.h"
