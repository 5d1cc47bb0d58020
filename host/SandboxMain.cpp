// pet-sandbox: runs the module library inside the host stand-in and plays a
// Lua script against it, printing the transcript as things happen.
//
//   pet-sandbox [--lib PATH] [--raw] SCRIPT.lua [ARGS...]
//
// Exit status: 0 when the script ran to its end, 1 when it raised an error
// (the message and its traceback on standard error), 2 when the library or
// the script cannot be loaded or the command line is wrong.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "LibraryModules.h"
#include "ModuleHost.h"
#include "Platform.h"
#include "ScriptApi.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitScriptError = 1;
constexpr int kExitCannotLoad = 2;

struct CommandLine {
  std::string library;
  bool raw = false;
  std::string script;
  std::vector<std::string> args;
};

void Usage() {
  std::fputs("usage: pet-sandbox [--lib PATH] [--raw] SCRIPT.lua [ARGS...]\n", stderr);
}

// The line that says what is wrong with the command line, or "" when it is
// only incomplete (no script): the usage follows either way.
bool ParseCommandLine(int argc, char** argv, CommandLine* line, std::string* mistake) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--lib") {
      if (i + 1 >= argc) {
        *mistake = "option --lib needs a library path";
        return false;
      }
      line->library = argv[++i];
    } else if (word == "--raw") {
      line->raw = true;
    } else if (word == "--") {
      ++i;
      break;
    } else if (word.size() > 1 && word[0] == '-') {
      *mistake = "unknown option " + word;
      return false;
    } else {
      break;
    }
  }
  if (i >= argc) return false;
  line->script = argv[i++];
  for (; i < argc; ++i) line->args.push_back(argv[i]);
  return true;
}

// Whether the library exports at least one of the module's factories: those
// the host creates its modules with, or the pet bag's per-pet one.
bool ExportsAModuleFactory(const host::CModuleLibrary& library) {
  for (std::size_t i = 0; i < host::kLibraryModuleCount; ++i)
    if (library.Factory(host::kLibraryModules[i].factory) != nullptr) return true;
  return library.Factory(host::kPetFactory) != nullptr;
}

// libmenagerie2.so in the folder of this executable.
std::string DefaultLibrary() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "libmenagerie2.so";
  std::string path(self, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + "libmenagerie2.so";
}

// The global table `arg`: the script at 0, its arguments from 1.
void SetArgTable(lua_State* L, const CommandLine& line) {
  lua_createtable(L, static_cast<int>(line.args.size()), 1); /* arg */
  lua_pushstring(L, line.script.c_str());                    /* arg script */
  lua_rawseti(L, -2, 0);                                     /* arg */
  int n = 0;
  for (const std::string& value : line.args) {
    lua_pushlstring(L, value.data(), value.size()); /* arg value */
    lua_rawseti(L, -2, ++n);                        /* arg */
  }
  lua_setfield(L, LUA_GLOBALSINDEX, "arg"); /* -- */
}

int Run(const CommandLine& line) {
  // A fixed clock, so that a session replays the same way every time.
  PlatformSetTickCount(0);
  host::CModuleHost sandbox;
  sandbox.Recorder().SetTranscript(
      [](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
      },
      line.raw);

  if (!sandbox.World().Loaded()) {
    std::fprintf(stderr, "pet-sandbox: cannot load the data set from %s: %s\n",
                 sandbox.World().DataFolder().c_str(), sandbox.World().LoadError().c_str());
    return kExitCannotLoad;
  }
  std::string error;
  const std::string library = line.library.empty() ? DefaultLibrary() : line.library;
  if (!sandbox.LoadLibrary(library, &error)) {
    std::fprintf(stderr, "pet-sandbox: cannot load %s: %s\n", library.c_str(), error.c_str());
    return kExitCannotLoad;
  }
  if (!ExportsAModuleFactory(*sandbox.Library())) {
    std::fprintf(stderr,
                 "pet-sandbox: %s is not a module library: it exports none of the module's "
                 "factories (%s ... %s, %s)\n",
                 library.c_str(), host::kLibraryModules[0].factory,
                 host::kLibraryModules[host::kLibraryModuleCount - 1].factory, host::kPetFactory);
    return kExitCannotLoad;
  }
  sandbox.CreateLibraryModules();
  host::InstallHostTable(sandbox);

  lua_State* L = sandbox.Lua().State();
  SetArgTable(L, line);
  if (luaL_loadfile(L, line.script.c_str()) != 0) { /* message */
    std::fflush(stdout);
    std::fprintf(stderr, "pet-sandbox: cannot load script: %s\n", lua_tostring(L, -1));
    lua_pop(L, 1); /* -- */
    return kExitCannotLoad;
  }
  for (const std::string& value : line.args) lua_pushlstring(L, value.data(), value.size());
  const host::CallResult result =
      sandbox.Lua().ProtectedCall(static_cast<int>(line.args.size()), 0);
  std::fflush(stdout);
  if (!result.ok) {
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return kExitScriptError;
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  std::string mistake;
  if (!ParseCommandLine(argc, argv, &line, &mistake)) {
    if (!mistake.empty()) std::fprintf(stderr, "pet-sandbox: %s\n", mistake.c_str());
    Usage();
    return kExitCannotLoad;
  }
  return Run(line);
}
