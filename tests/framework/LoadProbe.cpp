// The one class source of the load-order probe library, a module library
// built exactly like libmenagerie2.so. Its static object stands for the static
// objects of a class source; its exports let the tests read the load trace and
// see which symbols the export rules let through.
#include "Exports.h"
#include "ModuleObjects.h"

namespace {

struct CClassSourceStatics {
  CClassSourceStatics() { moduleobjects::NoteLoadStep("class source"); }
};
const CClassSourceStatics g_classSourceStatics;

}  // namespace

// A factory defined with the library's macro must be exported. It makes no
// module: this library only probes the build.
MENAGERIE2_FACTORY(CreatePet) {
  static_cast<void>(kernel);
  static_cast<void>(owner);
  static_cast<void>(name);
  return nullptr;
}

// Let through by the probe's own export list.
MENAGERIE2_EXPORT const char* LoadOrderProbe(int index) { return moduleobjects::LoadStepAt(index); }

// Visible by attribute but on no export list: must stay hidden.
MENAGERIE2_EXPORT int NotAFactory() { return 1; }
__attribute__((visibility("default"))) int ProbeCppFunction() { return 2; }
