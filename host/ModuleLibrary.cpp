/*
 * Wraps a dlopen handle: Open makes the object, Symbol and Factory look names up in it, and the
 * pointers they give must not be used once the object is destroyed.
 */
#include "ModuleLibrary.h"

#include <dlfcn.h>

#include <cstring>

namespace host {

std::unique_ptr<CModuleLibrary> CModuleLibrary::Open(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error != nullptr) *error = "no library path";
    return nullptr;
  }
  // dlopen searches the system's folders for a name without a slash.
  const std::string resolved = path.find('/') == std::string::npos ? "./" + path : path;
  // Clears an older error, so that the text read after dlopen belongs to this call.
  dlerror();
  // RTLD_NOW makes an unresolved function fail here instead of at its first call.
  void* handle = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) {
      const char* reason = dlerror();
      *error = reason != nullptr ? reason : "cannot load " + resolved;
    }
    return nullptr;
  }
  return std::unique_ptr<CModuleLibrary>(new CModuleLibrary(handle, resolved));
}

CModuleLibrary::~CModuleLibrary() {
#ifndef MENAGERIE_SANITIZED
  dlclose(m_handle);
#endif
}

void* CModuleLibrary::Symbol(const char* name) const {
  return name != nullptr ? dlsym(m_handle, name) : nullptr;
}

ModuleFactory CModuleLibrary::Factory(const char* name) const {
  void* symbol = Symbol(name);
  if (symbol == nullptr) return nullptr;
  ModuleFactory factory;
  static_assert(sizeof factory == sizeof symbol, "a factory is one code pointer");
  // Copies the bits, because C++ does not promise a cast from an object pointer to a function
  // pointer.
  std::memcpy(&factory, &symbol, sizeof factory);
  return factory;
}

}  // namespace host
