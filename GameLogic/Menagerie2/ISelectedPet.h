// The selected pet: the module through which the pet windows reach the pet
// selected in the pet window, and which answers the UI scripts' questions
// about that pet and about another player's pet under view.
//
// Rules:
//  - Found under "Menagerie2.SelectedPet". Everything runs on the host's
//    thread.
//  - The module keeps no pet of its own: every answer is read from the pet
//    system at the call; a caller never keeps the pet past the next pet list.
//  - Operations come in their virtual-table slot order.
#pragma once

#include "Module.h"

class IPet;

class ISelectedPet : public IModule {
 public:
  // The pet system's selected pet; null without the pet system or a pet.
  virtual IPet* GetSelectedPet() = 0;
  // IActor::GetAttribute (id, 0) of the selected pet's actor; 0 without the
  // pet system, the pet or its actor.
  virtual int GetSelectedPetActorAttr(int attributeId) = 0;

  virtual ~ISelectedPet() = default;
};
