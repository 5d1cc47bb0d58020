// The module contract between the host and every module class of the library.
//
// Rules:
//  - The host owns every module from the moment its factory returns it and ends
//    it through IModule::Release; no module deletes another module.
//  - Every IModule operation reads the owner and the ID through GetOwner and
//    GetID, so a class may keep its fields wherever it likes.
//  - Forwarders pass their values through unchanged, with the module's ID put
//    first; a missing target (owner, kernel, kernel registry) answers -1.
//  - Event values are pointer-sized: several events carry pointers.
#pragma once

#include <cstdint>

using EventParam = std::intptr_t;

class IModule;
class IModuleRegistry;
class ILogger;

// The host's log object. Non-null from IKernel::IsLogEnabled means logging is
// on; the module writes its one error line through Write.
class IHostLog {
 public:
  virtual int GetLevel() = 0;
  virtual void SetLevel(int level) = 0;
  virtual void Write(int level, const char* file, int line, const char* text) = 0;

 protected:
  ~IHostLog() = default;
};

// The host's log sink: one formatted line on a named channel.
class ILogger {
 public:
  virtual void Log(const char* channel, const char* format, ...) = 0;

 protected:
  ~ILogger() = default;
};

class IKernel {
 public:
  // The root registry, or null.
  virtual IModuleRegistry* GetModuleRegistry() = 0;
  virtual int Send(int senderId, EventParam v1, EventParam v2, EventParam v3, EventParam v4,
                   EventParam v5, EventParam v6, EventParam v7, EventParam v8) = 0;
  virtual int Post(int senderId, EventParam v1, EventParam v2, EventParam v3, EventParam v4,
                   EventParam v5, EventParam v6, EventParam v7) = 0;
  // A host log object, or null when logging is off.
  virtual IHostLog* IsLogEnabled() = 0;
  virtual ILogger* GetLogger() = 0;

 protected:
  ~IKernel() = default;
};

// One of a group's register lists (per-pet modules register two further
// interfaces of their child object there, under the child's module ID).
class IRegisterList {
 public:
  virtual int Register(int moduleId, void* anInterface) = 0;

 protected:
  ~IRegisterList() = default;
};

// The host's registry: the root registry, each module's owner and each module
// group. Look-ups answer null for an unknown key.
class IModuleRegistry {
 public:
  // The module or host service under the key, or null. For this library's
  // modules the result is the module's own interface (its first base).
  virtual IModule* FindModule(const char* key) = 0;
  // A module group by name, or null.
  virtual IModuleRegistry* FindGroup(const char* name) = 0;
  // A new module of the class registered under the key, or null.
  virtual IModule* CreateModule(const char* key) = 0;
  // A new child object of the class, or null. The child implements, in this
  // order, IModuleRegistry, IModule and two further interfaces.
  virtual IModuleRegistry* CreateGroup(const char* className) = 0;
  virtual int Attach(IModuleRegistry* parent) = 0;
  virtual IRegisterList* GetRegisterListA(int which) = 0;
  virtual IRegisterList* GetRegisterListB(int which) = 0;
  // Removes and destroys the module; -1 on failure.
  virtual int ReleaseModule(const char* name, int id) = 0;
  // Deliver a host event to the modules subscribed to it.
  virtual int SendEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                        EventParam p2, EventParam p3, EventParam p4, EventParam p5) = 0;
  virtual int FireEvent(int senderId, std::uint32_t category, std::uint32_t code, EventParam p1,
                        EventParam p2, EventParam p3, EventParam p4) = 0;

 protected:
  ~IModuleRegistry() = default;
};

// The head of every module class's virtual table, in slot order. The
// destructor comes after the operations of each class's own interface, so it
// is not declared here; IModule::Destroy is the one way to end an object.
class IModule {
 public:
  virtual int Init(IKernel* kernel, IModuleRegistry* owner) = 0;
  virtual void Release() = 0;
  virtual void Destroy() = 0;
  virtual IModuleRegistry* GetOwner() = 0;
  virtual void SetName(const char* name) = 0;
  virtual const char* GetName() = 0;
  virtual void SetID(int id) = 0;
  virtual int GetID() = 0;
  virtual int GetVersion() = 0;
  virtual int GetSdkVersion() = 0;
  virtual int SendToOwner(EventParam v1, EventParam v2, EventParam v3, EventParam v4, EventParam v5,
                          EventParam v6, EventParam v7) = 0;
  virtual int PostToOwner(EventParam v1, EventParam v2, EventParam v3, EventParam v4, EventParam v5,
                          EventParam v6) = 0;
  virtual int SendEvent(std::uint32_t category, std::uint32_t code, EventParam p1, EventParam p2,
                        EventParam p3, EventParam p4, EventParam p5) = 0;
  virtual int FireEvent(std::uint32_t category, std::uint32_t code, EventParam p1, EventParam p2,
                        EventParam p3, EventParam p4) = 0;
  virtual int SendToKernel(EventParam v1, EventParam v2, EventParam v3, EventParam v4,
                           EventParam v5, EventParam v6, EventParam v7, EventParam v8) = 0;
  virtual int PostToKernel(EventParam v1, EventParam v2, EventParam v3, EventParam v4,
                           EventParam v5, EventParam v6, EventParam v7) = 0;
  virtual int HandleMessage(EventParam v1, EventParam v2, EventParam v3, EventParam v4,
                            EventParam v5, EventParam v6) = 0;

 protected:
  ~IModule() = default;
};

// Called by the host once per frame on the summoned pet and on each pet module.
class IUpdateAble {
 public:
  virtual int Update(int elapsedMs) = 0;

 protected:
  ~IUpdateAble() = default;
};

// The signature of every exported factory.
using ModuleFactory = IModule* (*)(IKernel* kernel, IModuleRegistry* owner, const char* name);
