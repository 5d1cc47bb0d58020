// The module-wide objects, in the order in which they are built at load.
// Between them stand markers that note each step in the load trace once the
// object before them is complete. Keep this file free of any other static
// object with a constructor, and keep it first in every module library.
#include "ModuleObjects.h"

#include <sstream>
#include <string>

#include "LogFile.h"
#include "MapiMailer.h"
#include "ModuleWide.h"

namespace {

// Constant-initialised: usable before any constructor at load has run.
const char* g_loadSteps[moduleobjects::kMaxLoadSteps];
int g_loadStepCount;

struct CLoadStepMarker {
  explicit CLoadStepMarker(const char* step) { moduleobjects::NoteLoadStep(step); }
};

std::ostringstream g_assertionStream;
const CLoadStepMarker g_afterAssertionStream(moduleobjects::kStepAssertionStream);

std::string g_globalTag;
const CLoadStepMarker g_afterGlobalTag(moduleobjects::kStepGlobalTag);

const CLogFile g_logFile;
const CLoadStepMarker g_afterLogFile(moduleobjects::kStepLogFile);

const CMapiMailer g_mapiMailer(0);
const CLoadStepMarker g_afterMapiMailer(moduleobjects::kStepMapiMailer);

}  // namespace

void SetGlobalTag(const char* text) { g_globalTag = text != nullptr ? text : ""; }

namespace moduleobjects {

std::ostream& AssertionStream() { return g_assertionStream; }
std::string AssertionText() { return g_assertionStream.str(); }
void ClearAssertionText() { g_assertionStream.str(std::string()); }

const std::string& GlobalTag() { return g_globalTag; }
const CLogFile& LogFile() { return g_logFile; }
const CMapiMailer& MapiMailer() { return g_mapiMailer; }

void NoteLoadStep(const char* step) {
  if (g_loadStepCount < kMaxLoadSteps) g_loadSteps[g_loadStepCount++] = step;
}

int LoadStepCount() { return g_loadStepCount; }

const char* LoadStepAt(int index) {
  return index >= 0 && index < g_loadStepCount ? g_loadSteps[index] : nullptr;
}

}  // namespace moduleobjects
