// The typed events that the protocol publisher turns the server's pet
// messages into, and the publisher's module interface.
//
// Rules:
//  - Records go by value (each listener gets its own copy); message bodies and
//    lists go by pointer and are valid only during the call.
//  - A message body handed to a listener is the publisher's bounded copy: its
//    counts never exceed the entries that the copy holds (PetProtocolMessages.h).
//  - The publisher is found under "Menagerie2.PetProtocolHandlerEventPublisher";
//    its IEventPublisher is a further base of the same object.
#pragma once

#include <cstdint>

#include "Module.h"
#include "PetProtocolMessages.h"
#include "PetRecords.h"
#include "TypedEvent.h"

// Results of the pet options (message 8, record type 0x22), the life update
// of message 15 and the attribute-point check.
class IPetListPetOptionProtocolHandlerEvent : public IEvent {
 public:
  virtual void OnOption1Ok() = 0;
  virtual void OnOption1Failed(int result) = 0;
  virtual void OnOption2Ok(PetRecord record) = 0;
  virtual void OnOption2Failed(int result) = 0;
  virtual void OnOption3Ok(PetRecord record) = 0;
  virtual void OnOption3Failed(int result) = 0;
  virtual void OnOption13Ok(PetRecord record) = 0;
  virtual void OnOption13Failed(int result) = 0;
  virtual void OnOption14Ok(PetRecord record) = 0;
  virtual void OnOption14Failed(int result) = 0;
  virtual void OnOption15Ok(PetRecord record) = 0;
  virtual void OnOption15Failed(int result) = 0;
  virtual void OnOption16Ok(PetRecord record) = 0;
  virtual void OnOption16Failed(int result) = 0;
  virtual void OnOption17Ok(PetRecord record) = 0;
  virtual void OnOption17Failed(int result) = 0;
  virtual void OnOption18Ok(PetRecord record) = 0;
  virtual void OnOption18Failed(int result) = 0;
  virtual void OnOption19Ok(PetRecord record) = 0;
  virtual void OnOption19Failed(int result) = 0;
  virtual void OnPetLifeChanged(PetLifeUpdate update) = 0;
  virtual void OnAttrPointCheckResult(int resultCode) = 0;
  // Never published; kept so that the interface has its full shape.
  virtual void OnReservedOption1(int value) = 0;
  virtual void OnReservedOption2(int value) = 0;

 protected:
  ~IPetListPetOptionProtocolHandlerEvent() override = default;
};

// List options (message 8, record type 0x23) and the rename failure.
class IPetListPetListOptionProtocolHandlerEvent : public IEvent {
 public:
  // The name is NUL-ended and valid only during the call; the rename failure
  // arrives as index -1 with an empty name.
  virtual void OnPetRenamed(int bagIndex, const char* name) = 0;
  virtual void OnPetRecordUpdated(int bagIndex, PetRecord record) = 0;
  virtual void OnPetInfoChanged(int bagIndex, PetRecord record) = 0;
  virtual void OnPetStateChanged(int bagIndex, std::uint8_t state) = 0;
  virtual void OnListOption7(std::uint16_t value) = 0;
  virtual void OnPetDataUpdated(int bagIndex, PetDataBlock block) = 0;
  virtual void OnPetSkillsChanged(int bagIndex, SkillGridBlock grid) = 0;
  virtual void OnListOption11(int bagIndex, std::uint8_t value) = 0;
  virtual void OnCastPetSkill(int bagIndex) = 0;

 protected:
  ~IPetListPetListOptionProtocolHandlerEvent() override = default;
};

// The pet list (message 8, record type 0x21): one call per entry, in order.
class IPetListPetListProtocolHandlerEvent : public IEvent {
 public:
  virtual void OnPetListed(PetRecord record) = 0;   // presence byte 1
  virtual void OnPetRemoved(PetRecord record) = 0;  // any other presence byte

 protected:
  ~IPetListPetListProtocolHandlerEvent() override = default;
};

// Equipment worn or taken off (message 8, record type 0x24).
class IPetListPetWearProtocolHandlerEvent : public IEvent {
 public:
  virtual void OnPetWear(int bagIndex, PetRecord equipment) = 0;

 protected:
  ~IPetListPetWearProtocolHandlerEvent() override = default;
};

// Attribute changes (message 23) and attribute lists (message 36).
class IPetAttrProtocolHandlerEvent : public IEvent {
 public:
  // Null when the message came without a body.
  virtual void OnAttrChanged(const PetAttrChangeMsg* message) = 0;
  virtual void OnAttrList(const PetAttrListMsg* message) = 0;

 protected:
  ~IPetAttrProtocolHandlerEvent() override = default;
};

// A pet entered the world (message 24).
class IPetEnterWorldProtocolHandlerEvent : public IEvent {
 public:
  // Null when the message came without a body.
  virtual void OnEnterWorld(const PetEnterWorldMsg* message) = 0;

 protected:
  ~IPetEnterWorldProtocolHandlerEvent() override = default;
};

// Accepted by the publisher, never published.
class IPetMoveProtocolHandlerEvent : public IEvent {
 protected:
  ~IPetMoveProtocolHandlerEvent() override = default;
};

// A listener base for the option results that gives every operation an empty
// body, so a listener implements only the results it cares about.
class TPetProtocolHandlerEventHelper
    : public TEventHelper<IPetListPetOptionProtocolHandlerEvent, 1> {
 public:
  void OnOption1Ok() override {}
  void OnOption1Failed(int) override {}
  void OnOption2Ok(PetRecord) override {}
  void OnOption2Failed(int) override {}
  void OnOption3Ok(PetRecord) override {}
  void OnOption3Failed(int) override {}
  void OnOption13Ok(PetRecord) override {}
  void OnOption13Failed(int) override {}
  void OnOption14Ok(PetRecord) override {}
  void OnOption14Failed(int) override {}
  void OnOption15Ok(PetRecord) override {}
  void OnOption15Failed(int) override {}
  void OnOption16Ok(PetRecord) override {}
  void OnOption16Failed(int) override {}
  void OnOption17Ok(PetRecord) override {}
  void OnOption17Failed(int) override {}
  void OnOption18Ok(PetRecord) override {}
  void OnOption18Failed(int) override {}
  void OnOption19Ok(PetRecord) override {}
  void OnOption19Failed(int) override {}
  void OnPetLifeChanged(PetLifeUpdate) override {}
  void OnAttrPointCheckResult(int) override {}
  void OnReservedOption1(int) override {}
  void OnReservedOption2(int) override {}
};

// AddListener parameters that pick one list; any other value adds the
// listener to every list whose interface it implements.
enum PetProtocolListenerSelector : int {
  kPetListenListOption = 1,
  kPetListenWear = 2,
  kPetListenAttr = 3,
};

// The publisher's module interface; it adds no operation of its own. Its
// IEventPublisher is reached by a run-time cast of the found module.
class IPetProtocolHandlerEventPublisher : public IModule {
 public:
  virtual ~IPetProtocolHandlerEventPublisher() = default;
};
