// The module-wide objects built at load, and the load trace.
//
// They are defined in one source, ModuleObjects.cpp, in the order in which
// they must be built: the assertion stream, the tag text, the log file object
// and the mail object. Every module library links that source's object first
// and its entry source (DllMain) last, so at load these objects exist before
// any class source's own static objects, and DllMain runs after all of them.
#pragma once

#include <iosfwd>
#include <string>

class CLogFile;
class CMapiMailer;

namespace moduleobjects {

// The assertion stream: text only, never attached to a file.
std::ostream& AssertionStream();
std::string AssertionText();  // for tests
void ClearAssertionText();    // for tests

const std::string& GlobalTag();
const CLogFile& LogFile();
const CMapiMailer& MapiMailer();

// The load trace: each step of the library's load notes itself here, so that a
// test can read the order in which the steps ran. Statically initialised, so
// it may be used by any object built at load. Steps past kMaxLoadSteps are
// dropped.
constexpr int kMaxLoadSteps = 16;
void NoteLoadStep(const char* step);  // `step` must be a text with static storage
int LoadStepCount();
const char* LoadStepAt(int index);  // null outside 0 .. LoadStepCount() - 1

inline constexpr char kStepAssertionStream[] = "assertion stream";
inline constexpr char kStepGlobalTag[] = "tag text";
inline constexpr char kStepLogFile[] = "log file";
inline constexpr char kStepMapiMailer[] = "mail object";
inline constexpr char kStepDllMain[] = "DllMain";

}  // namespace moduleobjects
