// Small stand-ins for the services the protocol modules find through the
// kernel's registry: a registry by key, a network sender that records every
// body, an identity service whose IModule is its second base and an item
// service whose position conversion can be scripted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ItemServices.h"
#include "NetServices.h"
#include "kernel.h"

namespace prototest {

// The IModule part of a stand-in service; the test owns it.
class CServiceModule : public TModuleHelper<IModule> {};

class CFakeRegistry final : public IModuleRegistry {
 public:
  void Put(const std::string& key, IModule* module) { m_modules[key] = module; }
  void Remove(const std::string& key) { m_modules.erase(key); }

  IModule* FindModule(const char* key) override {
    if (key == nullptr) return nullptr;
    m_lookups.push_back(key);
    auto found = m_modules.find(key);
    return found != m_modules.end() ? found->second : nullptr;
  }
  IModuleRegistry* FindGroup(const char*) override { return nullptr; }
  IModule* CreateModule(const char*) override { return nullptr; }
  IModuleRegistry* CreateGroup(const char*) override { return nullptr; }
  int Attach(IModuleRegistry*) override { return -1; }
  IRegisterList* GetRegisterListA(int) override { return nullptr; }
  IRegisterList* GetRegisterListB(int) override { return nullptr; }
  int ReleaseModule(const char*, int) override { return -1; }
  int SendEvent(int, std::uint32_t, std::uint32_t, EventParam, EventParam, EventParam, EventParam,
                EventParam) override {
    return 0;
  }
  int FireEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                EventParam p2, EventParam p3, EventParam p4) override {
    fired.push_back({senderId, category, code, {p1, p2, p3, p4}});
    return 0;
  }

  struct Fired {
    int senderId;
    std::uint32_t category;
    std::uint32_t code;
    EventParam params[4];
  };
  std::vector<Fired> fired;
  const std::vector<std::string>& Lookups() const { return m_lookups; }

 private:
  std::map<std::string, IModule*> m_modules;
  std::vector<std::string> m_lookups;
};

class CFakeKernel final : public IKernel {
 public:
  explicit CFakeKernel(IModuleRegistry* registry) : m_registry(registry) {}
  IModuleRegistry* GetModuleRegistry() override { return m_registry; }
  int Send(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return 0;
  }
  int Post(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return 0;
  }
  IHostLog* IsLogEnabled() override { return nullptr; }
  ILogger* GetLogger() override { return nullptr; }

 private:
  IModuleRegistry* m_registry;
};

// Records each SendMessage call with a copy of the whole body.
class CFakeNetSender final : public CServiceModule, public INetSender {
 public:
  struct Call {
    int route;
    int messageId;
    std::vector<std::uint8_t> body;
    int option;
    int identityA;
    int identityB;
  };

  int SendMessage(int route, int messageId, const void* body, int option, int identityA,
                  int identityB) override {
    const auto* bytes = static_cast<const std::uint8_t*>(body);
    calls.push_back({route, messageId,
                     std::vector<std::uint8_t>(bytes, bytes + kNetRequestBodySize), option,
                     identityA, identityB});
    return answer;
  }

  int answer = 0;  // 0 accepts the body
  std::vector<Call> calls;
};

// The identity service's IModule is its second base, as the host's is.
class CFakeIdentity final : public IIdentityService, public CServiceModule {
 public:
  void GetIdentity(int* identityA, int* identityB) override {
    if (identityA != nullptr) *identityA = a;
    if (identityB != nullptr) *identityB = b;
  }
  int a = 0x1111;
  int b = 0x2222;
};

// Converts positions with a scriptable rule and counts the conversions.
class CFakeItemLogic final : public CServiceModule, public IItemLogic {
 public:
  using Rule = std::function<void(int* container, int* position, int* x)>;

  void ConvertPosition(int* container, int* position, int* x) override {
    ++conversions;
    if (rule) rule(container, position, x);
  }

  IItemManager* GetItemManager() override { return nullptr; }
  IItemRenderer* GetItemRenderer() override { return nullptr; }
  IItem* GetItem(int, int) override { return nullptr; }
  IItemContainer* GetContainer(int) override { return nullptr; }
  IItem* CreateItem(int, int) override { return nullptr; }
  int GetKindOfType(int) override { return 0; }
  int UnpackPetData(PetItemData*, const PetRecord*) override { return -1; }
  int FindBagItem(int, int, int, int, int) override { return -1; }
  bool IsPlayerContainer(int) override { return false; }
  IImage* GetItemImage(int, int, int) override { return nullptr; }
  std::uint32_t GetMoney1() override { return 0; }
  std::uint32_t GetMoney2() override { return 0; }

  Rule rule;
  int conversions = 0;
};

}  // namespace prototest
