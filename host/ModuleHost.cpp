/*
 * Builds the host's services around one recorder and drives a module library through them.
 * LoadLibrary has to succeed before CreateLibraryModules can make anything; Start, Frame and Stop
 * then act on what was made. Events go out through the registry, while Frame calls the pet modules
 * directly.
 */
#include "ModuleHost.h"

#include <utility>

#include "LibraryModules.h"
#include "Platform.h"
#include "SharedNumbers.h"

namespace host {

CModuleHost::CModuleHost() : CModuleHost(nullptr) {}

CModuleHost::CModuleHost(std::shared_ptr<const world::DataSet> data)
    : m_kernel(m_recorder),
      m_lua(std::make_unique<CLuaRuntime>()),
      m_ui(std::make_unique<CUiServices>(m_recorder, *m_lua)),
      m_registry(std::make_unique<CRootRegistry>(m_kernel, m_dispatcher, m_recorder)),
      m_group(&m_registry->AddGroup(kLibraryGroup)) {
  // The registry takes the kernel in its constructor, so the kernel can be given the registry only
  // afterwards.
  m_kernel.SetRegistry(m_registry.get());
  m_ui->RegisterWith(*m_registry);
  m_world = data != nullptr
                ? std::make_unique<world::CHostWorld>(*m_registry, m_recorder, std::move(data))
                : std::make_unique<world::CHostWorld>(*m_registry, m_recorder);
  m_world->Journal().SetDisplay(&m_ui->Display());
  // A released module's script functions and UI callbacks go with it.
  m_registry->SetReleaseHook([this](int moduleId) { m_ui->DropModule(moduleId); });
  // The factory is looked up at each call, so the class can be registered here, before a library
  // is loaded.
  m_group->RegisterChildClass(
      kPetChildClass,
      {{kPetModuleKey, [this](IKernel* kernel, IModuleRegistry* owner, const char* name) {
          return MakeWithLibrary(kPetFactory, kernel, owner, name);
        }}});
}

// Modules go first, while the release hook can still reach m_ui and the library is still loaded.
// The world was built on the registry and goes before it, and the kernel's pointer is cleared
// before its target is destroyed.
CModuleHost::~CModuleHost() {
  ReleaseAll();
  m_world.reset();
  m_kernel.SetRegistry(nullptr);
  m_registry.reset();
  m_lua.reset();
}

// The result is assigned before it is tested, so a failed open also lets go of a library loaded
// earlier.
bool CModuleHost::LoadLibrary(const std::string& path, std::string* error) {
  m_library = CModuleLibrary::Open(path, error);
  return m_library != nullptr;
}

IModule* CModuleHost::MakeWithLibrary(const char* factory, IKernel* kernel, IModuleRegistry* owner,
                                      const char* name) const {
  const ModuleFactory make = m_library != nullptr ? m_library->Factory(factory) : nullptr;
  return make != nullptr ? make(kernel, owner, name) : nullptr;
}

// The result can be shorter than the list: an entry whose factory is not exported, or whose module
// comes back null, is left out.
std::vector<IModule*> CModuleHost::CreateLibraryModules() {
  std::vector<IModule*> created;
  if (m_library == nullptr) return created;
  for (std::size_t i = 0; i < kLibraryModuleCount; ++i) {
    const LibraryModule& entry = kLibraryModules[i];
    const ModuleFactory factory = m_library->Factory(entry.factory);
    if (factory == nullptr) continue;
    m_registry->RegisterFactory(entry.key, factory, *m_group);
    if (IModule* module = m_group->MakeModule(factory, entry.key, true)) created.push_back(module);
  }
  return created;
}

// The flag changes before the event goes out, so listeners already find the registry started; Stop
// keeps the same order.
void CModuleHost::Start() {
  m_registry->SetStarted(true);
  Dispatch(kCategorySystem, kCodeStart);
}

void CModuleHost::Stop() {
  m_registry->SetStarted(false);
  Dispatch(kCategorySystem, kCodeStop);
}

int CModuleHost::Dispatch(std::uint32_t category, std::uint32_t code, EventParam p1, EventParam p2,
                          EventParam p3, std::vector<CEventDispatcher::ListenerResult>* results) {
  return m_registry->Deliver(category, code, p1, p2, p3, results);
}

void CModuleHost::Frame(int elapsedMs) {
  PlatformAdvanceTickCount(static_cast<DWORD>(elapsedMs));
  m_world->Advance(elapsedMs);  // movements and casts, before the modules look
  // The modules to update, fixed first: an update may release pet modules.
  std::vector<int> ids;
  if (IModule* summoned = m_registry->FindModule(kActivedPetKey)) ids.push_back(summoned->GetID());
  for (CModuleChild* child : m_group->Children())
    for (IModule* pet : child->Parts()) ids.push_back(pet->GetID());
  // With IDs 7, 12 and 13, if updating 7 releases 12 and its lookup gives null, the cast gives
  // null too and 13 is next. A pet made during this loop waits for the next frame.
  for (const int id : ids) {
    if (auto* updateAble = dynamic_cast<IUpdateAble*>(m_group->ModuleById(id)))
      updateAble->Update(elapsedMs);
  }
}

// m_group refers to a group obtained from the registry, hence the test of m_registry first.
void CModuleHost::ReleaseAll() {
  if (m_registry != nullptr) m_group->ReleaseAll();
}

}  // namespace host
