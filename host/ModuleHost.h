// The host stand-in as one object: kernel, root registry with this
// library's group "Menagerie2", dispatcher, logger, recorder, the Lua state
// and the loaded module library.
//
// It creates modules only through the library's exported factories, in the
// fixed order of LibraryModules.h (a factory the library lacks is skipped),
// gives each the next ID and subscribes its message map. It dispatches the
// start and stop events, network messages and any host event through the
// dispatcher, and drives the per-frame update. Destroying it releases every
// module through IModule::Release, then closes the Lua state, then lets the
// library go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EventDispatcher.h"
#include "HostKernel.h"
#include "HostRecorder.h"
#include "LuaRuntime.h"
#include "ModuleLibrary.h"
#include "ModuleRegistry.h"
#include "UiServices.h"
#include "world/HostWorld.h"

namespace host {

class CModuleHost {
 public:
  // A host whose world reads the default data set.
  CModuleHost();
  // A host whose world is filled from a data set read before, which many
  // hosts may share (null: the default data set, read anew).
  explicit CModuleHost(std::shared_ptr<const world::DataSet> data);
  ~CModuleHost();
  CModuleHost(const CModuleHost&) = delete;
  CModuleHost& operator=(const CModuleHost&) = delete;

  // Loads the module library; false, with the reason, when it cannot be.
  bool LoadLibrary(const std::string& path, std::string* error);
  // Takes a library loaded before, which many hosts may share (each keeps
  // it loaded while it lives).
  void UseLibrary(std::shared_ptr<const CModuleLibrary> library) { m_library = std::move(library); }
  const CModuleLibrary* Library() const { return m_library.get(); }

  // Creates every module the library exports, in the fixed order, and
  // answers them in that order. Each is found under its key from then on.
  std::vector<IModule*> CreateLibraryModules();

  // The start event (2, 1) and the stop event (2, 4) to every subscribed
  // module, in creation order.
  void Start();
  void Stop();
  // Any host event, through the dispatcher; the dispatcher's result. With
  // `results`, what each module's OnEvent answered, in call order.
  int Dispatch(std::uint32_t category, std::uint32_t code, EventParam p1 = 0, EventParam p2 = 0,
               EventParam p3 = 0, std::vector<CEventDispatcher::ListenerResult>* results = nullptr);
  // Advances the tick counter, then calls IUpdateAble::Update once on the
  // summoned pet and on every pet module (each found by dynamic_cast).
  void Frame(int elapsedMs);
  // Releases every module and child object, newest first.
  void ReleaseAll();

  CHostRecorder& Recorder() { return m_recorder; }
  CHostKernel& Kernel() { return m_kernel; }
  CEventDispatcher& Dispatcher() { return m_dispatcher; }
  CRootRegistry& Registry() { return *m_registry; }
  CModuleGroup& Group() { return *m_group; }
  CLuaRuntime& Lua() { return *m_lua; }
  // The UI services, registered under their keys.
  CUiServices& Ui() { return *m_ui; }
  // The item, world, table, skill, effect, device and network services and
  // the data set they were filled from.
  world::CHostWorld& World() { return *m_world; }

 private:
  IModule* MakeWithLibrary(const char* factory, IKernel* kernel, IModuleRegistry* owner,
                           const char* name) const;

  // Declared in the order that lets each part outlive those that use it.
  CHostRecorder m_recorder;
  CEventDispatcher m_dispatcher;
  CHostKernel m_kernel;
  std::shared_ptr<const CModuleLibrary> m_library;
  std::unique_ptr<CLuaRuntime> m_lua;
  std::unique_ptr<CUiServices> m_ui;
  std::unique_ptr<CRootRegistry> m_registry;
  CModuleGroup* m_group;
  std::unique_ptr<world::CHostWorld> m_world;  // ends before the registry
};

}  // namespace host
