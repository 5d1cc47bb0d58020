// The request side of the pet protocol: the one module through which every
// pet request reaches the game server.
//
// Rules:
//  - Every request answers 1 when the network sender accepted the body and 0
//    otherwise: a tested argument of -1, a missing service the request needs
//    or a refused send. Nothing is retried and nothing is reported.
//  - Integer arguments travel as their low byte unless an operation says
//    otherwise.
//  - The module is found under "Menagerie2.PetProtocolHandler"; the four
//    request interfaces are further bases of the same object, reached from the
//    found IModule by a run-time cast (see RequestInterface below).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Module.h"

#pragma pack(push, 1)

// One entry of an attribute-point allocation.
struct PointAllocEntry {
  std::uint16_t attrId;  // primary attribute 1 to 4
  std::uint32_t points;
};
static_assert(sizeof(PointAllocEntry) == 6, "PointAllocEntry is 6 bytes on the wire");

// The body of message 23 as the state tab builds it; sent as it stands.
struct PointAllocPacket {
  std::int8_t bagIndex;
  std::int16_t count;
  PointAllocEntry entries[128];
};
static_assert(sizeof(PointAllocPacket) == 771, "PointAllocPacket is 771 bytes on the wire");
static_assert(offsetof(PointAllocPacket, count) == 1, "PointAllocPacket count at 1");
static_assert(offsetof(PointAllocPacket, entries) == 3, "PointAllocPacket entries at 3");

#pragma pack(pop)

// The module interface. Slot order after IModule: RequestViewPet, destructor.
class IPetProtocolHandler : public IModule {
 public:
  // Asks for another player's pet (message 15). Only the low 32 bits of the
  // owner's id go out; the other arguments are not sent.
  virtual int RequestViewPet(int idLow, int idHigh, int reserved1, int reserved2) = 0;
  virtual ~IPetProtocolHandler() = default;
};

// Pet bag, summon, rename, equipment, AI mode and attribute-point requests
// (message 8 unless stated).
class IPetListProtocolHandler {
 public:
  virtual int RequestRecall(int bagIndex) = 0;
  virtual int RequestSummon(int bagIndex) = 0;
  // The item position goes through the item service first.
  virtual int RequestPutPetIntoBag(int container, int x, int position, int cell) = 0;
  virtual int RequestTakePetOutOfBag(int cell, int container, int x, int position) = 0;
  // Sends at most the first 31 bytes of the name; a null name sends nothing.
  virtual int RequestRename(int bagIndex, const char* name) = 0;
  virtual int RequestEquip(int container, int x, int position, int bagIndex, int equipSlot) = 0;
  virtual int RequestUnequip(int bagIndex, int equipSlot, int container, int x, int position) = 0;
  virtual int RequestCommand15(int a, int b) = 0;
  virtual int RequestSetAIMode(int mode) = 0;
  // Message 23: the packet is the first 771 bytes of the body. Null sends
  // nothing.
  virtual int RequestAllocatePoints(const PointAllocPacket* packet) = 0;
  // Message 12: the server brings the summoned pet back to the hero.
  virtual int RequestRecallWhenFar() = 0;
  // Needs the item service. The answer is the bare result code 21596 of
  // message 8.
  virtual int RequestCheckAttrPoints(int bagIndex) = 0;

 protected:
  ~IPetListProtocolHandler() = default;
};

class IPetSkillProtocolHandler {
 public:
  // RequestUseItem(container, position, x, 33, bagIndex, -1, 0): the learn-skill
  // target container 33 with the pet's bag index as its position.
  virtual int RequestLearnSkill(int container, int position, int x, int bagIndex) = 0;

 protected:
  ~IPetSkillProtocolHandler() = default;
};

class IPetCaptureProtocolHandler {
 public:
  // Sends nothing and answers 0.
  virtual int RequestCapture(int a, int b) = 0;

 protected:
  ~IPetCaptureProtocolHandler() = default;
};

// Item use on a pet. Both item positions go through the item service first.
class IPetUseItemProtocolHandler {
 public:
  virtual int RequestUseItem(int c1, int p1, int x1, int c2, int p2, int x2, int extra) = 0;
  virtual int RequestUseItemOnSummonedPet(int c1, int p1, int x1, int c2, int p2, int x2) = 0;

 protected:
  ~IPetUseItemProtocolHandler() = default;
};

// Reaches one of the request interfaces from the module found under the
// protocol handler's key; null when the module is missing or is not one.
template <class Interface>
Interface* RequestInterface(IModule* protocolHandler) {
  return dynamic_cast<Interface*>(protocolHandler);
}
