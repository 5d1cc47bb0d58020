// The framework tests define Sleep and GetProcAddress themselves, so the
// module-wide helpers linked into this executable call these versions: they
// count the decoder's yields and record the entry points the mail object asks
// for, then behave like the platform's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace interpose {

// Sleep(0) calls from any thread since the last reset.
int YieldCount();
void ResetYieldCount();

// Called with the yield's number (1, 2, ...) from inside every Sleep(0) of any
// thread. Set and clear it only while no other thread can yield.
void SetYieldHook(std::function<void(int)> hook);

// Names passed to GetProcAddress since the last reset, in call order.
std::vector<std::string> ProcNames();
void ResetProcNames();

}  // namespace interpose
