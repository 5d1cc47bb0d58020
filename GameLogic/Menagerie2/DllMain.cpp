// The library's entry point. On the original platform the loader calls
// DllMain after the library's static initialisation; here a static object of
// this source, which every module library links last, calls it at the same
// moment, and again at unload.
#include "ModuleObjects.h"
#include "Platform.h"

namespace {

constexpr DWORD kProcessDetach = 0;
constexpr DWORD kProcessAttach = 1;

}  // namespace

BOOL DllMain(HMODULE, DWORD, void*) { return TRUE; }

namespace {

struct CLibraryEntry {
  CLibraryEntry() {
    moduleobjects::NoteLoadStep(moduleobjects::kStepDllMain);
    DllMain(nullptr, kProcessAttach, nullptr);
  }
  ~CLibraryEntry() { DllMain(nullptr, kProcessDetach, nullptr); }
};

const CLibraryEntry g_libraryEntry;

}  // namespace
