// The pet system's facade: the module that the other modules ask for the
// selected, summoned and viewed pets, their actors and bag indices, the number
// of usable pet-bar cells and the aptitude caps of a pet kind.
//
// Rules:
//  - Found under "Menagerie2.PetSystemLogic".
//  - The pets answered are looked up in the pet bag at every call; a caller
//    never keeps one past the next pet list. Without the pet bag every pet is
//    null, every index -1.
#pragma once

#include "Module.h"
#include "PetRecords.h"

class IActor;
class IActivedPet;
class IPet;
class ISelectedPet;

class IPetSystem : public IModule {
 public:
  // The bag's module of the index, or null.
  virtual IPet* GetPet(int index) = 0;
  virtual IPet* GetSelectedPet() = 0;
  virtual IPet* GetSummonedPet() = 0;
  virtual ISelectedPet* GetSelectedPetModule() = 0;
  virtual IActivedPet* GetActivedPetModule() = 0;
  virtual IActor* GetSelectedPetActor() = 0;
  virtual IActor* GetSummonedPetActor() = 0;
  virtual IActor* GetCurrentPetActor() = 0;
  // The bag index of the selected / summoned pet, -1 without one.
  virtual int GetSelectedIndex() = 0;
  virtual int GetSummonedIndex() = 0;
  // The number of usable pet-bar cells from the hero's player data; 0 without
  // a hero or its data.
  virtual int GetUsableBagSlots() = 0;
  virtual IPet* GetViewedPet() = 0;
  // The actor id of the viewed pet, -1 without pet or actor.
  virtual int GetViewedPetActorID() = 0;
  virtual void SetViewedPetActor(int actorId) = 0;
  // The highest aptitude of each primary attribute (out[k] for attribute
  // k + 1) for a pet kind row of resource table 45; 1 when computed, else 0
  // with `out` untouched.
  virtual int ComputeAptitudeCaps(int out[4], const void* kindRow) = 0;
  // The attribute values of a pet record (an empty list without the item
  // service or the record); answers `out`.
  virtual AttrValueList* GetPetRecordAttrs(AttrValueList* out, const PetRecord* record) = 0;

  virtual ~IPetSystem() = default;

  // Added after the destructor, so that every slot above keeps its place.
  // IActorMgr::SetActorAttribute when the actor manager is known.
  virtual void SetActorAttribute(IActor* actor, int attributeId, int value) = 0;
  // The pet bag is about to release the pet's module for good (the pet left
  // the bag, or another pet took its index): when it is the summoned pet,
  // nothing is summoned any more and the summoned pet's bar empties, so that
  // no later pet of that index reads as summoned.
  virtual void OnPetLeavingBag(IPet* pet) = 0;
};
