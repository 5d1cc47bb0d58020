// The host's network sender and the source of the identity values that go
// with every request.
//
// Rules (besides those of HostService.h):
//  - Both are found under keys of the protocol handler's own; the identity
//    service's IModule is its second base (ServiceFromModule).
//  - The sender copies the body before SendMessage returns; the caller keeps
//    ownership. Every body is kNetRequestBodySize bytes and the sender reads
//    exactly that many. A null body is refused.
//  - Nothing is retried: a refused request is simply not sent.
#pragma once

#include <cstddef>

#include "HostService.h"

// The size of every request body handed to the sender.
inline constexpr std::size_t kNetRequestBodySize = 14347;

// The value that every request passes as SendMessage's `option`.
inline constexpr int kNetSendOption = 10000;

class INetSender {
 public:
  // Sends request `messageId` with the body; `route` is 0 and `option` is
  // kNetSendOption in every request. 0 means the body was accepted; any
  // other value means it was refused.
  virtual int SendMessage(int route, int messageId, const void* body, int option, int identityA,
                          int identityB) = 0;

 protected:
  ~INetSender() = default;
};

class IIdentityService {
 public:
  // Writes the two identity values that go with a request; a null pointer is
  // skipped.
  virtual void GetIdentity(int* identityA, int* identityB) = 0;

 protected:
  ~IIdentityService() = default;
};
