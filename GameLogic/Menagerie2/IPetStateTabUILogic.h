// The state tab: the logic behind the state page of the pet window and the
// library's hub of pet state. It writes the server's state results into the
// pet items, publishes IPetStateChangedEvent, sends the summon and recall
// requests (also for the pet system) and raises UI event 76 ("OnPetActive")
// whenever the shown pet data changed.
//
// Rules:
//  - Found under "Menagerie2.PetStateTabUILogic"; its IEventPublisher (for
//    IPetStateChangedEvent listeners only) is a further base of the same
//    object.
//  - Pet states are those of IPetStatus::GetPetState: 0, 1 and 2
//    (2 = summoned).
//  - Operations come in their virtual-table slot order.
#pragma once

#include <cstdint>

#include "Module.h"
#include "TypedEvent.h"

class IPet;

// A pet's new state, as the server reported it. The pet is the bag's pet of
// the reported index, null when the bag has none there.
class IPetStateChangedEvent : public IEvent {
 public:
  virtual void OnPetSummoned(IPet* pet) = 0;  // state 2
  virtual void OnPetState0(IPet* pet) = 0;
  virtual void OnPetState1(IPet* pet) = 0;

 protected:
  ~IPetStateChangedEvent() override = default;
};

class IPetStateTabUILogic : public IModule {
 public:
  // The bag index last sent for an attribute-point check; -1 before any.
  virtual int GetCheckedPetIndex() = 0;
  virtual void SetCheckedPetIndex(int index) = 0;
  // UI event 76 with an empty text, unless an equipment drag keeps it silent.
  virtual void NotifyPetActive() = 0;
  // As the server's state answer for the bag index.
  virtual void SetPetState(int petIndex, std::uint8_t state) = 0;
  // The result of the summon (recall) request; 0 when none was sent.
  virtual int SummonPet() = 0;
  virtual int RecallPet() = 0;
  // The server's answer to a point check names no pet: each answer ends the
  // oldest check still waiting and gets its bag index, -1 when none waits or
  // that pet has left the index since.
  virtual int TakePointCheckAnswerIndex() = 0;

  virtual ~IPetStateTabUILogic() = default;
};
