// One implementation of the IModule operations and the four module fields,
// shared by every module class of the library.
#pragma once

#include <new>
#include <string>
#include <type_traits>

#include "HostService.h"
#include "Module.h"
#include "TypedEvent.h"

// Implements every IModule operation over the four module fields, in their
// declared order: module ID, name, owner, kernel.
template <class T>
class TModuleHelper : public T {
 public:
  int Init(IKernel* kernel, IModuleRegistry* owner) override {
    m_pKernel = kernel;
    m_pOwner = owner;
    m_nID = -1;
    return 0;
  }

  void Release() override {
    IModuleRegistry* owner = this->GetOwner();
    if (owner != nullptr && this->GetID() != -1)
      owner->ReleaseModule(this->GetName(), this->GetID());
    else
      this->Destroy();
  }

  // Classes whose interface has no virtual destructor override Destroy.
  void Destroy() override {
    if constexpr (std::has_virtual_destructor_v<T>) delete this;
  }

  IModuleRegistry* GetOwner() override { return m_pOwner; }
  void SetName(const char* name) override { m_strName = name != nullptr ? name : ""; }
  const char* GetName() override { return m_strName.c_str(); }
  void SetID(int id) override { m_nID = id; }
  int GetID() override { return m_nID; }
  int GetVersion() override { return 1; }
  int GetSdkVersion() override { return 256; }

  int SendToOwner(EventParam v1, EventParam v2, EventParam v3, EventParam v4, EventParam v5,
                  EventParam v6, EventParam v7) override {
    IModuleRegistry* owner = this->GetOwner();
    if (owner == nullptr) return -1;
    return owner->SendEvent(this->GetID(), static_cast<std::uint32_t>(v1),
                            static_cast<std::uint32_t>(v2), v3, v4, v5, v6, v7);
  }

  int PostToOwner(EventParam v1, EventParam v2, EventParam v3, EventParam v4, EventParam v5,
                  EventParam v6) override {
    IModuleRegistry* owner = this->GetOwner();
    if (owner == nullptr) return -1;
    return owner->FireEvent(this->GetID(), static_cast<std::uint32_t>(v1),
                            static_cast<std::uint32_t>(v2), v3, v4, v5, v6);
  }

  int SendEvent(std::uint32_t category, std::uint32_t code, EventParam p1, EventParam p2,
                EventParam p3, EventParam p4, EventParam p5) override {
    IModuleRegistry* registry = KernelRegistry();
    if (registry == nullptr) return -1;
    return registry->SendEvent(this->GetID(), category, code, p1, p2, p3, p4, p5);
  }

  int FireEvent(std::uint32_t category, std::uint32_t code, EventParam p1, EventParam p2,
                EventParam p3, EventParam p4) override {
    IModuleRegistry* registry = KernelRegistry();
    if (registry == nullptr) return -1;
    return registry->FireEvent(this->GetID(), category, code, p1, p2, p3, p4);
  }

  int SendToKernel(EventParam v1, EventParam v2, EventParam v3, EventParam v4, EventParam v5,
                   EventParam v6, EventParam v7, EventParam v8) override {
    if (m_pKernel == nullptr) return -1;
    return m_pKernel->Send(this->GetID(), v1, v2, v3, v4, v5, v6, v7, v8);
  }

  int PostToKernel(EventParam v1, EventParam v2, EventParam v3, EventParam v4, EventParam v5,
                   EventParam v6, EventParam v7) override {
    if (m_pKernel == nullptr) return -1;
    return m_pKernel->Post(this->GetID(), v1, v2, v3, v4, v5, v6, v7);
  }

  int HandleMessage(EventParam, EventParam, EventParam, EventParam, EventParam,
                    EventParam) override {
    return 0;
  }

  IKernel* GetKernel() const { return m_pKernel; }

 protected:
  TModuleHelper() = default;
  ~TModuleHelper() = default;

  // The kernel's root registry, or null without a kernel or registry.
  IModuleRegistry* KernelRegistry() const {
    return m_pKernel != nullptr ? m_pKernel->GetModuleRegistry() : nullptr;
  }

  // The service or module registered under `key` in the root registry, viewed
  // as TService (TService = IModule keeps the found module as it is). Null
  // without a registry, for an unknown key or for a module that lacks TService.
  template <class TService>
  TService* FindService(const char* key) const {
    return FindServiceIn<TService>(KernelRegistry(), key);
  }

  // One entry of a start's service list: the field that keeps the service,
  // its key, and whether the start counts the service as missing when absent.
  template <class TService>
  struct ServiceEntry {
    TService*& field;
    const char* key;
    bool required;
  };
  template <class TService>
  static ServiceEntry<TService> Required(TService*& field, const char* key) {
    return {field, key, true};
  }
  template <class TService>
  static ServiceEntry<TService> Optional(TService*& field, const char* key) {
    return {field, key, false};
  }

  // Finds the listed services in the list's order, keeps each in its field
  // (null when absent) and answers whether every required one was found.
  template <class... TServices>
  bool FindServices(const ServiceEntry<TServices>&... entries) const {
    bool allRequiredFound = true;
    ((entries.field = FindService<TServices>(entries.key),
      allRequiredFound = allRequiredFound && (!entries.required || entries.field != nullptr)),
     ...);
    return allRequiredFound;
  }

  // The event publisher of a found module, or null.
  static IEventPublisher* PublisherOf(IModule* module) {
    return ServiceFromModule<IEventPublisher>(module);
  }

 private:
  int m_nID = -1;
  std::string m_strName;
  IModuleRegistry* m_pOwner = nullptr;
  IKernel* m_pKernel = nullptr;
};

// Storage that fifteen module classes carry and nothing reads or writes.
class CLogHelper {
 protected:
  unsigned char m_reserved[128] = {};
};

// An empty base of several UI classes.
class CUtility {};

// The factory steps shared by every exported factory: construct, Init, and
// SetName on a result of 0 or more; a negative Init destroys the object.
template <class T>
IModule* CreateModuleObject(IKernel* kernel, IModuleRegistry* owner, const char* name) {
  T* object = new (std::nothrow) T();
  if (object == nullptr) return nullptr;
  IModule* module = object;
  if (module->Init(kernel, owner) < 0) {
    module->Destroy();
    return nullptr;
  }
  module->SetName(name);
  return module;
}
