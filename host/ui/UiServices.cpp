/*
 * Builds the UI services around one recorder and enters them in the root registry under their
 * keys. The game UI is constructed before the reminders, which hold a reference to it.
 */
#include "UiServices.h"

#include "AssetDepot.h"

namespace host {

CUiServices::CUiServices(CHostRecorder& recorder, CLuaRuntime& lua)
    : m_gameUI(recorder, lua),
      m_script(recorder),
      m_remind(recorder, m_gameUI),
      m_info(recorder),
      m_display(recorder) {
  // The reset comes first, so the default size set next is what remains in the depot.
  AssetDepotReset();
  AssetDepotSetDefaultImage(kDefaultImageWidth, kDefaultImageHeight, kDefaultImageFrames);
  m_gameUI.AddControl(kWashPointOkControl, UIRect{0, 0, 80, 24}, 0);
}

void CUiServices::RegisterWith(CRootRegistry& registry) {
  const struct {
    const char* key;
    CHostModule* module;
  } services[] = {
      {kServiceKeyGameUI, &m_gameUI},       {kServiceKeyScript, &m_script},
      {kServiceKeyRemindSystem, &m_remind}, {kServiceKeyInfoSystem, &m_info},
      {kServiceKeyDisplay, &m_display},
  };
  for (const auto& service : services) {
    service.module->SetName(service.key);
    registry.RegisterService(service.key, service.module);
  }
}

}  // namespace host
