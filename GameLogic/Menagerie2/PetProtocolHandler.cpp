/*
 * Packs pet requests into zeroed message bodies and hands them to the network sender. List
 * commands go through SendListCommand and item uses through SendUseItem; these and the remaining
 * requests end in SendRequest, which adds the identity values. The start event must come first,
 * because it finds the sender without which a request answers 0. An answer of 1 means that the
 * sender took the message, not that the server granted the request.
 */
#include "PetProtocolHandler.h"

#include <cstring>

#include "Exports.h"
#include "HostService.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "RecordBytes.h"
#include "SystemEvents.h"

namespace {

// Sub-commands of message 8 (byte 0 of the body).
enum ListCommand : int {
  kCmdUseItem = 0x02,
  kCmdPutPetIntoBag = 0x0F,
  kCmdRename = 0x10,
  kCmdEquip = 0x11,
  kCmdUnequip = 0x13,
  kCmdRecall = 0x14,
  kCmdCommand15 = 0x15,
  kCmdTakePetOutOfBag = 0x16,
  kCmdSummon = 0x17,
  kCmdSetAIMode = 0x1A,
  kCmdCheckAttrPoints = 0x28,
};

constexpr int kMsgList = 8;
constexpr int kMsgRecallWhenFar = 12;
constexpr int kMsgView = 15;
constexpr int kMsgAllocatePoints = 23;

constexpr std::uint8_t kViewPetKind = 0x1C;
// The longest name a rename request carries.
constexpr std::size_t kRenameMaxBytes = 31;
// Item use: the use type in byte 8.
constexpr int kUseOnPet = 5;
constexpr int kUseOnSummonedPet = 9;
// The learn-skill target container; the pet's bag index is its position.
constexpr int kLearnSkillContainer = kContainerLearnSkill;

// Tests the full int values for -1, the mark of an unset argument. This has to come before Set
// narrows them: -1 would be stored as 255 and look like a real byte.
bool AnyUnset(std::initializer_list<int> tested) {
  for (int value : tested)
    if (value == -1) return true;
  return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPetProtocolHandler)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
END_MESSAGE_MAP(CPetProtocolHandler)

MENAGERIE2_FACTORY(CreatePetProtocolHandler) {
  return CreateModuleObject<CPetProtocolHandler>(kernel, owner, name);
}

int CPetProtocolHandler::OnStart(CKernelEvent*) {
  // Without a registry the service pointers stay null, and later requests answer 0.
  if (KernelRegistry() == nullptr) return 0;
  // A missing service is not reported: the requests that need it answer 0.
  m_pItemLogic = FindService<IItemLogic>(TEXT(KeyProtocolItemLogic));
  m_pNetSender = FindService<INetSender>(TEXT(KeyNetSender));
  m_pIdentity = FindService<IIdentityService>(TEXT(KeyIdentityService));
  return 0;
}

int CPetProtocolHandler::SendRequest(int messageId, const RequestBody& body) {
  if (m_pNetSender == nullptr) return 0;
  int identityA = 0;
  int identityB = 0;
  // A missing identity service does not stop the request; both values then go out as 0.
  if (m_pIdentity != nullptr) m_pIdentity->GetIdentity(&identityA, &identityB);
  const int result =
      m_pNetSender->SendMessage(0, messageId, body.bytes, kNetSendOption, identityA, identityB);
  // The sender reports success as 0 but callers expect 1, so 0 becomes 1 and any other result
  // becomes 0.
  return result == 0 ? 1 : 0;
}

// Arguments take one byte apiece in list order, so the order inside a caller's braces is the wire
// order. RequestEquip(1, 0, 7, 2, 3) gives the hex bytes 11 01 00 07 02 03. Larger values keep
// their low 8 bits: 300 goes out as 44.
int CPetProtocolHandler::SendListCommand(int subCommand, std::initializer_list<int> arguments) {
  RequestBody body;
  body.Set(0, subCommand);
  std::size_t offset = 1;
  for (int value : arguments) body.Set(offset++, value);
  return SendRequest(kMsgList, body);
}

int CPetProtocolHandler::RequestViewPet(int idLow, int, int, int) {
  RequestBody body;
  body.Set(0, kViewPetKind);
  StoreField<std::int32_t>(body.bytes, 1, idLow);
  return SendRequest(kMsgView, body);
}

int CPetProtocolHandler::RequestRecall(int bagIndex) {
  if (AnyUnset({bagIndex})) return 0;
  return SendListCommand(kCmdRecall, {bagIndex});
}

int CPetProtocolHandler::RequestSummon(int bagIndex) {
  if (AnyUnset({bagIndex})) return 0;
  return SendListCommand(kCmdSummon, {bagIndex});
}

int CPetProtocolHandler::RequestPutPetIntoBag(int container, int x, int position, int cell) {
  if (m_pItemLogic == nullptr) return 0;
  // The conversion can rewrite all three values through the pointers, so it must run before the -1
  // test and the send.
  m_pItemLogic->ConvertPosition(&container, &position, &x);
  if (AnyUnset({cell, position})) return 0;
  return SendListCommand(kCmdPutPetIntoBag, {container, x, position, cell});
}

// The position is sent as given, so this works without the item service. The cell is the first
// parameter but the last byte, matching the layout of RequestPutPetIntoBag.
int CPetProtocolHandler::RequestTakePetOutOfBag(int cell, int container, int x, int position) {
  if (AnyUnset({cell, position})) return 0;
  return SendListCommand(kCmdTakePetOutOfBag, {container, x, position, cell});
}

// The name starts at byte 2 and is cut to 31 bytes, so byte 33 at the latest ends it. An empty
// name is sent; a null one is refused.
int CPetProtocolHandler::RequestRename(int bagIndex, const char* name) {
  if (AnyUnset({bagIndex}) || name == nullptr) return 0;
  RequestBody body;
  body.Set(0, kCmdRename);
  body.Set(1, bagIndex);
  // The byte after the name stays 0 from the zeroed body.
  std::memcpy(body.bytes + 2, name, strnlen(name, kRenameMaxBytes));
  return SendRequest(kMsgList, body);
}

int CPetProtocolHandler::RequestEquip(int container, int x, int position, int bagIndex,
                                      int equipSlot) {
  if (AnyUnset({position, bagIndex, equipSlot})) return 0;
  return SendListCommand(kCmdEquip, {container, x, position, bagIndex, equipSlot});
}

// The parameters are ordered differently from RequestEquip, but the argument bytes go out in the
// same order.
int CPetProtocolHandler::RequestUnequip(int bagIndex, int equipSlot, int container, int x,
                                        int position) {
  if (AnyUnset({position, bagIndex, equipSlot})) return 0;
  return SendListCommand(kCmdUnequip, {container, x, position, bagIndex, equipSlot});
}

int CPetProtocolHandler::RequestCommand15(int a, int b) {
  if (AnyUnset({a, b})) return 0;
  return SendListCommand(kCmdCommand15, {a, b});
}

int CPetProtocolHandler::RequestSetAIMode(int mode) {
  return SendListCommand(kCmdSetAIMode, {mode});
}

int CPetProtocolHandler::RequestAllocatePoints(const PointAllocPacket* packet) {
  if (packet == nullptr) return 0;
  RequestBody body;
  // The packet already has the layout of the body, so it is copied from byte 0 with no sub-command
  // in front.
  std::memcpy(body.bytes, packet, sizeof(PointAllocPacket));
  return SendRequest(kMsgAllocatePoints, body);
}

int CPetProtocolHandler::RequestRecallWhenFar() {
  RequestBody body;
  body.Set(4, 5);
  body.Set(0x8A, 1);
  return SendRequest(kMsgRecallWhenFar, body);
}

int CPetProtocolHandler::RequestCheckAttrPoints(int bagIndex) {
  // Converts nothing, yet is refused without the item service.
  if (m_pItemLogic == nullptr) return 0;
  return SendListCommand(kCmdCheckAttrPoints, {bagIndex});
}

int CPetProtocolHandler::RequestLearnSkill(int container, int position, int x, int bagIndex) {
  // The target's x is passed as -1; if the conversion leaves it alone, byte 10 goes out as 255.
  return RequestUseItem(container, position, x, kLearnSkillContainer, bagIndex, -1, 0);
}

int CPetProtocolHandler::RequestCapture(int, int) { return 0; }

int CPetProtocolHandler::RequestUseItem(int c1, int p1, int x1, int c2, int p2, int x2, int extra) {
  return SendUseItem(c1, p1, x1, c2, p2, x2, extra, kUseOnPet);
}

int CPetProtocolHandler::RequestUseItemOnSummonedPet(int c1, int p1, int x1, int c2, int p2,
                                                     int x2) {
  return SendUseItem(c1, p1, x1, c2, p2, x2, 0, kUseOnSummonedPet);
}

int CPetProtocolHandler::SendUseItem(int c1, int p1, int x1, int c2, int p2, int x2, int extra,
                                     int useType) {
  if (m_pItemLogic == nullptr) return 0;
  m_pItemLogic->ConvertPosition(&c1, &p1, &x1);
  m_pItemLogic->ConvertPosition(&c2, &p2, &x2);
  // The first position goes out as container, position, x; the second as
  // container, x, position.
  RequestBody body;
  // Bytes 6 and 7 are not set and stay 0. If the conversion changes nothing, using (container 1,
  // position 7, x 0) on (9, 2, 0) with extra 0 and use type 5 gives 02 01 07 00 00 00 00 00 05 09
  // 00 02 01.
  body.Set(0, kCmdUseItem);
  body.Set(1, c1);
  body.Set(2, p1);
  body.Set(3, x1);
  body.Set(4, 0);
  body.Set(5, extra);
  body.Set(8, useType);
  body.Set(9, c2);
  body.Set(10, x2);
  body.Set(11, p2);
  body.Set(12, 1);
  return SendRequest(kMsgList, body);
}
