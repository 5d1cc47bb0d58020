// The host's system events that every module's message map answers: the
// start (2, 1) and the stop (2, 4), with the other numbers the library shares
// with its host.
#pragma once

#include "SharedNumbers.h"
