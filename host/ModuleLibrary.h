// The module library, loaded with dlopen. Modules are made only through its
// exported factories, looked up with dlsym.
//
// When built with MENAGERIE_SANITIZED the library is never unloaded, so that
// leak reports can still name the library's frames.
#pragma once

#include <memory>
#include <string>

#include "Module.h"

namespace host {

class CModuleLibrary {
 public:
  // Loads the library at the path; null, with the reason in *error, when it
  // cannot be loaded. A bare file name is taken from the working directory,
  // never from the system's search path.
  static std::unique_ptr<CModuleLibrary> Open(const std::string& path, std::string* error);
  ~CModuleLibrary();
  CModuleLibrary(const CModuleLibrary&) = delete;
  CModuleLibrary& operator=(const CModuleLibrary&) = delete;

  // The exported factory of that name, or null.
  ModuleFactory Factory(const char* name) const;
  // Any exported function of that name, or null (test helpers of a fixture).
  void* Symbol(const char* name) const;
  const std::string& Path() const { return m_path; }

 private:
  CModuleLibrary(void* handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}

  void* m_handle;
  std::string m_path;
};

}  // namespace host
