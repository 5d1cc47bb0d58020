// The pet protocol handler: fills a zeroed request body for each pet request
// and hands it, with the request's message number and the two identity values,
// to the host's network sender. It holds no request state; the three services
// are found once by the start event and kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "IPetProtocolHandler.h"
#include "NetServices.h"
#include "kernel.h"

class IItemLogic;

class CPetProtocolHandler : public TModuleHelper<IPetProtocolHandler>,
                            public IEventListener,
                            public IPetListProtocolHandler,
                            public IPetSkillProtocolHandler,
                            public IPetCaptureProtocolHandler,
                            public IPetUseItemProtocolHandler,
                            public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetProtocolHandler)

 public:
  CPetProtocolHandler() = default;
  ~CPetProtocolHandler() override = default;

  // IPetProtocolHandler
  int RequestViewPet(int idLow, int idHigh, int reserved1, int reserved2) override;

  // IPetListProtocolHandler
  int RequestRecall(int bagIndex) override;
  int RequestSummon(int bagIndex) override;
  int RequestPutPetIntoBag(int container, int x, int position, int cell) override;
  int RequestTakePetOutOfBag(int cell, int container, int x, int position) override;
  int RequestRename(int bagIndex, const char* name) override;
  int RequestEquip(int container, int x, int position, int bagIndex, int equipSlot) override;
  int RequestUnequip(int bagIndex, int equipSlot, int container, int x, int position) override;
  int RequestCommand15(int a, int b) override;
  int RequestSetAIMode(int mode) override;
  int RequestAllocatePoints(const PointAllocPacket* packet) override;
  int RequestRecallWhenFar() override;
  int RequestCheckAttrPoints(int bagIndex) override;

  // IPetSkillProtocolHandler
  int RequestLearnSkill(int container, int position, int x, int bagIndex) override;

  // IPetCaptureProtocolHandler
  int RequestCapture(int a, int b) override;

  // IPetUseItemProtocolHandler
  int RequestUseItem(int c1, int p1, int x1, int c2, int p2, int x2, int extra) override;
  int RequestUseItemOnSummonedPet(int c1, int p1, int x1, int c2, int p2, int x2) override;

  // (2, 1): finds the item service, the sender and the identity service.
  int OnStart(CKernelEvent* event);

 private:
  // The zeroed request body and the bytes a request sets in it.
  struct RequestBody {
    std::uint8_t bytes[kNetRequestBodySize] = {};
    void Set(std::size_t offset, int value) { bytes[offset] = static_cast<std::uint8_t>(value); }
  };

  // Hands the body to the sender; 1 when it was accepted.
  int SendRequest(int messageId, const RequestBody& body);
  // Sub-command `subCommand` of message 8 with argument bytes from byte 1.
  int SendListCommand(int subCommand, std::initializer_list<int> arguments);
  int SendUseItem(int c1, int p1, int x1, int c2, int p2, int x2, int extra, int useType);

  INetSender* m_pNetSender = nullptr;
  IItemLogic* m_pItemLogic = nullptr;  // only converts item positions
  IIdentityService* m_pIdentity = nullptr;
};
