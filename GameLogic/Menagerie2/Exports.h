// Every module of the library: its exported factory and the keys under which
// the modules find each other. This file is the one list; the build derives the
// library's export list from the MENAGERIE2_FACTORY lines below, and the
// library exports nothing else.
//
// Rules:
//  - A factory is defined (in its class's source) only once its class is
//    built, as
//        MENAGERIE2_FACTORY(CreatePetBarUILogic) {
//          return CreateModuleObject<CPetBarUILogic>(kernel, owner, name);
//        }
//    Declared factories that are not defined are simply not exported.
//  - The host registers each module under "Menagerie2." followed by the
//    factory name without "Create" (the class name without its leading C).
//    The keys that the library's own code looks up in plain are listed below;
//    the others it uses are stored scrambled (Texts.table).
#pragma once

#include "Module.h"

#define MENAGERIE2_EXPORT extern "C" __attribute__((visibility("default")))

// Declares (or, followed by a body, defines) an exported factory.
#define MENAGERIE2_FACTORY(FactoryName) \
  MENAGERIE2_EXPORT IModule* FactoryName(IKernel* kernel, IModuleRegistry* owner, const char* name)

// One line per module, each of the form MENAGERIE2_FACTORY(CreateX); (the build
// reads these lines).
MENAGERIE2_FACTORY(CreatePetSystemLogic);
MENAGERIE2_FACTORY(CreatePet);
MENAGERIE2_FACTORY(CreateSelectedPet);
MENAGERIE2_FACTORY(CreatePetPackLogic);
MENAGERIE2_FACTORY(CreateActivedPet);
MENAGERIE2_FACTORY(CreatePetProtocolHandler);
MENAGERIE2_FACTORY(CreatePetProtocolHandlerEventPublisher);
MENAGERIE2_FACTORY(CreatePetItemEventPublisher);
MENAGERIE2_FACTORY(CreatePetUIEventPublisher);
MENAGERIE2_FACTORY(CreatePetAIUILogic);
MENAGERIE2_FACTORY(CreatePetBarUILogic);
MENAGERIE2_FACTORY(CreatePetHeadUILogic);
MENAGERIE2_FACTORY(CreatePetItemUILogic);
MENAGERIE2_FACTORY(CreatePetLearnSkillUILogic);
MENAGERIE2_FACTORY(CreatePetSkillTabUILogic);
MENAGERIE2_FACTORY(CreatePetStateTabUILogic);
MENAGERIE2_FACTORY(CreateUnloadPetUILogic);

namespace menagerie2 {

// The library's module group in the host's registry.
inline constexpr char kModuleGroup[] = "Menagerie2";

// Keys that the library's code uses in plain.
inline constexpr char kKeyPetSystemLogic[] = "Menagerie2.PetSystemLogic";
inline constexpr char kKeyPetPackLogic[] = "Menagerie2.PetPackLogic";
inline constexpr char kKeySelectedPet[] = "Menagerie2.SelectedPet";
inline constexpr char kKeyActivedPet[] = "Menagerie2.ActivedPet";
inline constexpr char kKeyPetProtocolHandler[] = "Menagerie2.PetProtocolHandler";
inline constexpr char kKeyPetProtocolHandlerEventPublisher[] =
    "Menagerie2.PetProtocolHandlerEventPublisher";
inline constexpr char kKeyPetItemEventPublisher[] = "Menagerie2.PetItemEventPublisher";
inline constexpr char kKeyPetUIEventPublisher[] = "Menagerie2.PetUIEventPublisher";
inline constexpr char kKeyPetBarUILogic[] = "Menagerie2.PetBarUILogic";
inline constexpr char kKeyPetItemUILogic[] = "Menagerie2.PetItemUILogic";
inline constexpr char kKeyPetSkillTabUILogic[] = "Menagerie2.PetSkillTabUILogic";
inline constexpr char kKeyPetStateTabUILogic[] = "Menagerie2.PetStateTabUILogic";
// The two windows that no module looks up; the host finds them under these.
inline constexpr char kKeyPetLearnSkillUILogic[] = "Menagerie2.PetLearnSkillUILogic";
inline constexpr char kKeyUnloadPetUILogic[] = "Menagerie2.UnloadPetUILogic";

}  // namespace menagerie2
