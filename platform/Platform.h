// Stand-ins for the few system calls the module imports from its platform:
// tick counter, interlocked word, sleep, files, local time, profile strings,
// library loading, thread-local storage, message box and a seedable rand.
//
// They live in their own shared library so that the host can drive the tick
// counter and seed rand for tests, while the module library exports nothing
// extra.
#pragma once

#include <arpa/inet.h>  // inet_addr, as the platform's socket library has it

#include <cstdint>

#define PLATFORM_API extern "C" __attribute__((visibility("default")))

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using WORD = std::uint16_t;
using BOOL = int;
using HMODULE = void*;
using FARPROC = void (*)();

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;
constexpr int IDOK = 1;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit words");

// Milliseconds since an arbitrary start, wrapping at 2^32. Real time until the
// host takes the counter over with PlatformSetTickCount.
PLATFORM_API DWORD GetTickCount();
PLATFORM_API LONG InterlockedExchange(volatile LONG* target, LONG value);
// Sleep(0) yields the rest of the time slice.
PLATFORM_API void Sleep(DWORD milliseconds);
PLATFORM_API BOOL DeleteFileA(const char* path);
PLATFORM_API void GetLocalTime(SYSTEMTIME* time);

// Profile files are read only from the folder that the setting
// PLATFORM_PROFILE_DIR names: a bare file name such as "WIN.INI" is looked up
// there as it is written, then in lower case ("win.ini"); no other spelling
// is found. Section and key names match in any case. Without the setting, or
// when the file, section or key is missing, the default is copied. Returns
// the characters copied.
PLATFORM_API DWORD GetPrivateProfileStringA(const char* section, const char* key,
                                            const char* defaultValue, char* out, DWORD size,
                                            const char* fileName);

// A bare library name is loaded only from the folder that the setting
// PLATFORM_LIBRARY_DIR names, never through the system search path.
PLATFORM_API HMODULE LoadLibraryA(const char* name);
PLATFORM_API FARPROC GetProcAddress(HMODULE module, const char* name);
PLATFORM_API BOOL FreeLibrary(HMODULE module);

PLATFORM_API DWORD TlsAlloc();
PLATFORM_API BOOL TlsFree(DWORD index);
PLATFORM_API void* TlsGetValue(DWORD index);
PLATFORM_API BOOL TlsSetValue(DWORD index, void* value);

// Writes the caption and text to standard error and answers IDOK.
PLATFORM_API int MessageBoxA(void* window, const char* text, const char* caption, unsigned type);

// The module's rand: the platform runtime's generator (0 to 0x7FFF), seedable.
constexpr int PLATFORM_RAND_MAX = 0x7FFF;
PLATFORM_API int PlatformRand();
PLATFORM_API void PlatformSeedRand(unsigned seed);

// Host controls for tests and the sandbox.
PLATFORM_API void PlatformSetTickCount(DWORD ticks);  // freezes the counter at ticks
PLATFORM_API void PlatformAdvanceTickCount(DWORD milliseconds);
PLATFORM_API void PlatformUseRealClock();
