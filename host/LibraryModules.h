// The one list of the module library's factories and registry keys, in the
// fixed order in which the host creates the modules (and so starts, stops
// and subscribes them), and the names of the per-pet child class.
#pragma once

#include <cstddef>

namespace host {

struct LibraryModule {
  const char* factory;  // the exported name
  const char* key;      // "Menagerie2." and the class name without its C
};

extern const LibraryModule kLibraryModules[];
extern const std::size_t kLibraryModuleCount;

// The library's module group.
constexpr const char kLibraryGroup[] = "Menagerie2";
// The summoned pet, updated once per frame.
constexpr const char kActivedPetKey[] = "Menagerie2.ActivedPet";
// The per-pet child class that the group creates, and the key under which
// the child holds its pet module, made by kPetFactory. The library names the
// same two texts when it makes a pet module.
constexpr const char kPetChildClass[] = "Menagerie2.PetInstance";
constexpr const char kPetModuleKey[] = "Menagerie2.Pet";
constexpr const char kPetFactory[] = "CreatePet";

}  // namespace host
