// The state page's drawing: the custom-drawn controls (model views, stars,
// aptitude charts), the equipment and portrait cells, the model's rotation
// and the aptitude texts.
#include <lua.hpp>

#include "PetStateTabShared.h"
#include "PetStateTabUILogic.h"
#include "UIRecords.h"

int CPetStateTabUILogic::RotateModel(lua_State*) { return 0; }

int CPetStateTabUILogic::LuaPushAptitudeText(lua_State* L) {
  lua_pushstring(L, ""); /* text */
  return 1;
}

int CPetStateTabUILogic::LuaPushOtherAptitudeText(lua_State* L) {
  lua_pushstring(L, ""); /* text */
  return 1;
}

int CPetStateTabUILogic::DrawControlCallback(const void* record, IUIControl* control) {
  if (m_pSingleton != nullptr && record != nullptr && control != nullptr)
    m_pSingleton->DrawControl(CallbackRecord<std::int32_t>(record), control);
  return 0;
}

int CPetStateTabUILogic::DrawCellCallback(const void* record, IUIControl*) {
  if (record == nullptr || m_pSingleton == nullptr) return 0;
  m_pSingleton->OnItemDraw(CallbackRecord<CellDrawEvent>(record));
  return 1;
}

void CPetStateTabUILogic::DrawControl(const std::int32_t*, IUIControl*) {}
void CPetStateTabUILogic::OnItemDraw(const CellDrawEvent*) {}
