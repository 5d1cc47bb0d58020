// The summoned pet's head portrait: draws the summoned pet's item icon into
// the custom-drawn control of code 6, its bottom on the control's bottom
// edge and its left on the control's left edge. It keeps no state between
// draws: every paint asks the summoned-pet module afresh.
#pragma once

#include "kernel.h"

class IActivedPet;
class IDisplay;
class IGameUI;
class IItemLogic;
class IUIControl;

// The module interface; it adds no operation.
class IPetHeadUILogic : public IModule {
 public:
  virtual ~IPetHeadUILogic() = default;
};

class CPetHeadUILogic : public TModuleHelper<IPetHeadUILogic>,
                        public IEventListener,
                        public CSingleton<CPetHeadUILogic> {
  DECLARE_MESSAGE_MAP(CPetHeadUILogic)

 public:
  CPetHeadUILogic();
  ~CPetHeadUILogic() override;

  // The message-map handlers.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);

  // The type-22 draw: 1 when the control is the portrait (code 6) and the
  // summoned-pet module is there, whether or not an icon was drawn; else 0.
  static int DrawCallback(const void* record, IUIControl* control);
  int DrawHead(const void* record, IUIControl* control);

 private:
  IDisplay* m_pDisplay = nullptr;  // looked up, not used
  IGameUI* m_pGameUI = nullptr;
  IItemLogic* m_pItemLogic = nullptr;
  IActivedPet* m_pActivedPet = nullptr;
};
