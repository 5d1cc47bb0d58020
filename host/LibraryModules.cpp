/*
 * Pairs each exported factory name with the registry key of the module it makes. The order of the
 * rows is the order of creation, so moving a row also changes when that module starts, stops and
 * subscribes.
 */
#include "LibraryModules.h"

namespace host {

const LibraryModule kLibraryModules[] = {
    {"CreatePetSystemLogic", "Menagerie2.PetSystemLogic"},
    {"CreateSelectedPet", "Menagerie2.SelectedPet"},
    {"CreatePetPackLogic", "Menagerie2.PetPackLogic"},
    {"CreateActivedPet", "Menagerie2.ActivedPet"},
    {"CreatePetProtocolHandler", "Menagerie2.PetProtocolHandler"},
    {"CreatePetProtocolHandlerEventPublisher", "Menagerie2.PetProtocolHandlerEventPublisher"},
    {"CreatePetItemEventPublisher", "Menagerie2.PetItemEventPublisher"},
    {"CreatePetUIEventPublisher", "Menagerie2.PetUIEventPublisher"},
    {"CreatePetAIUILogic", "Menagerie2.PetAIUILogic"},
    {"CreatePetBarUILogic", "Menagerie2.PetBarUILogic"},
    {"CreatePetHeadUILogic", "Menagerie2.PetHeadUILogic"},
    {"CreatePetItemUILogic", "Menagerie2.PetItemUILogic"},
    {"CreatePetLearnSkillUILogic", "Menagerie2.PetLearnSkillUILogic"},
    {"CreatePetSkillTabUILogic", "Menagerie2.PetSkillTabUILogic"},
    {"CreatePetStateTabUILogic", "Menagerie2.PetStateTabUILogic"},
    {"CreateUnloadPetUILogic", "Menagerie2.UnloadPetUILogic"},
};
// Computed here because the header declares the array without its size; it follows the table when
// rows are added or removed.
const std::size_t kLibraryModuleCount = sizeof kLibraryModules / sizeof kLibraryModules[0];

}  // namespace host
