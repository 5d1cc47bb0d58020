// What the sources of CPetStateTabUILogic share: the containers and numbers
// of the state page and the small readings of pets that every part needs.
// Each source keeps the numbers only it uses to itself.
#pragma once

#include "IPet.h"
#include "IPetPackLogic.h"
#include "ItemServices.h"

namespace statetab {

// Item containers of the player's own pets.
inline constexpr int kPlayerBag = kContainerPlayerBag;
// Cell = bag index, item kind 3.
inline constexpr int kPetBag = PetContainerOf(kPetKindOwn, kPetColumnBag);
// Cells 0-5 shown; 6 x (index + 1) + slot per pet.
inline constexpr int kPetEquipment = PetContainerOf(kPetKindOwn, kPetColumnEquipment);
// Cell 0: the level-band skill.
inline constexpr int kPetSideSkills = PetContainerOf(kPetKindOwn, kPetColumnBandCells);
inline constexpr int kPetItemKind = 3;  // item kind of a pet in the pet bag
inline constexpr int kEquipmentItemKind = 2;
inline constexpr int kEquipmentSlots = kPetEquipmentSlots;  // shown cells and slots 0-5

// The cell-draw controls of the portraits (each the container of its cells):
// the selected pet's and the viewed pet's.
inline constexpr int kPortraitCells = 1204;
inline constexpr int kViewedPortraitCells = kContainerViewedPortrait;

// The pet's state (IPetStatus::GetPetState), -1 without a pet or status.
inline int PetStateOf(IPet* pet) {
  IPetStatus* status = pet != nullptr ? pet->GetStateObject() : nullptr;
  return status != nullptr ? status->GetPetState() : -1;
}

// Page commands and equipment moves.

// Drawing and texts.

// Server results.

}  // namespace statetab
