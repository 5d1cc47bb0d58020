// The summoned pet's skill bar (item-grid control 52, filled by the pet bag
// from the summoned pet) and its six AI buttons. A click on a bar cell (or
// "lua_PetSystem_ClickSkillItem") casts that skill, an activation also flips
// its automatic casting; the buttons (IPetAIUIEvent) become commands and AI
// modes of the summoned-pet module. It draws the bar's cells with the one
// auto-cast marker effect on the cell of an auto-cast skill.
//
// Rules:
//  - Services are found in the start handler and borrowed; every step skips
//    the work whose service is missing. The marker effect is played at start
//    and stopped at stop; the listeners stay subscribed after stop.
//  - Script arguments are outside input: anything but one number that a
//    32-bit integer holds does nothing.
#pragma once

#include <cstdint>

#include "IItemEvent.h"
#include "PetUIEvents.h"
#include "kernel.h"

struct lua_State;
class IActivedPet;
class IEffectMgr;
class IGameUI;
class IItem;
class IItemLogic;
class IItemRecord;
class IPet;
class IRemindSystem;
class IUIControl;
struct SkillRecord;

// The module interface; it adds no operation.
class IPetAIUILogic : public IModule {
 public:
  virtual ~IPetAIUILogic() = default;
};

class CPetAIUILogic : public TModuleHelper<IPetAIUILogic>,
                      public IEventListener,
                      public TEventHelper<IItemEvent, 1>,
                      public TEventHelper<IPetAIUIEvent, 1>,
                      public CSingleton<CPetAIUILogic>,
                      public CUtility,
                      public CLogHelper {
  DECLARE_MESSAGE_MAP(CPetAIUILogic)

 public:
  CPetAIUILogic();
  ~CPetAIUILogic() override;

  // IItemEvent: the cells of container 52.
  void OnItemClick(const ItemCellEvent* e) override;
  void OnItemDragBegin(const ItemCellEvent*) override {}
  void OnItemDragEnd(const ItemCellEvent*) override {}
  void OnItemDraw(const CellDrawEvent* e) override;
  void OnItemMove(const ItemMoveRecord*) override {}
  void OnItemActivate(const ItemCellEvent* e) override;

  // IPetAIUIEvent: the buttons of codes 1021 to 1026.
  void OnAttack() override;
  void OnStay() override;
  void OnFollow() override;
  void OnSetAIModeActive() override;
  void OnSetAIModeDefensive() override;
  void OnSetAIModePassive() override;

  // The message-map handlers.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);

  // "lua_PetSystem_ClickSkillItem"(cell): the skill click. Pushes nothing.
  static int LuaClickSkillItem(lua_State* L);
  // The type-17 draw of controls 52, 53 and 54; 1.
  static int DrawCellCallback(const void* record, IUIControl* control);

  // The play id of the auto-cast marker, -1 until it is played.
  int MarkerPlayId() const { return m_nMarkerPlayId; }

 private:
  struct BarSkill {
    IPet* pet;
    IItemRecord* record;
    const SkillRecord* skill;
  };
  bool FindBarSkill(int cell, BarSkill* out);
  void SkillClick(int cell);
  void SkillActivate(int cell);
  bool HasSummonedPet();
  void ShowModeReminder(int result, const char* modeText);

  IRemindSystem* m_pRemindSystem = nullptr;
  IActivedPet* m_pActivedPet = nullptr;
  IItemLogic* m_pItemLogic = nullptr;
  IGameUI* m_pGameUI = nullptr;
  std::int32_t m_nMarkerPlayId = -1;
  IEffectMgr* m_pEffectMgr = nullptr;
  IModule* m_pItemPublisher = nullptr;
  IModule* m_pUIPublisher = nullptr;
};
