// The selected pet: the other modules' way to the pet selected in the pet
// window, and the six script functions that describe that pet, another
// player's pet under view, and the selected pet's strengthen state.
//
// Rules:
//  - Nothing about a pet is kept here: each call reads the pet system and the
//    pet anew. Script tables are built field by field through the script
//    service, in a fixed order and under fixed keys.
//  - The script functions stay registered after the stop event (the module
//    never unregisters them); with the module gone they answer as when its
//    services are missing.
#pragma once

#include "ISelectedPet.h"
#include "kernel.h"

struct lua_State;
class IActorMgr;
class IGameUI;
class IPetProtocolHandler;
class IPetSystem;
class IRecordLoader;
class IResTable;
class IResourceMgr;
class IScript;

class CSelectedPet : public TModuleHelper<ISelectedPet>,
                     public IEventListener,
                     public CSingleton<CSelectedPet>,
                     public CUtility {
  DECLARE_MESSAGE_MAP(CSelectedPet)

 public:
  CSelectedPet();
  ~CSelectedPet() override;

  // ISelectedPet
  IPet* GetSelectedPet() override;
  int GetSelectedPetActorAttr(int attributeId) override;

  // The message-map handlers.
  int OnStart(CKernelEvent* event);
  int OnNothing(CKernelEvent* event);

  // The script functions, in their registration order.
  static int LuaGetSelectedPetInfo(lua_State* L);
  static int LuaGetSelectedPetExAddPoint(lua_State* L);
  static int LuaGetPetMessageBoxInfo(lua_State* L);
  static int LuaGetCheckPetInfo(lua_State* L);
  static int LuaGetUpdateCheckPetInfo(lua_State* L);
  static int LuaSetCheckPetIDAndName(lua_State* L);

 private:
  enum class PetView { kSelected, kViewed };
  int PushPetInfo(lua_State* L, PetView view);
  int PushPendingPoints(lua_State* L);
  int PushMessageBox(lua_State* L);
  int PushLiveInfo(lua_State* L);
  int RequestViewPet(lua_State* L);

  IPetSystem* m_pPetSystem = nullptr;
  IRecordLoader* m_pRecordLoader = nullptr;
  IResourceMgr* m_pResourceMgr = nullptr;
  IActorMgr* m_pActorMgr = nullptr;
  IPetProtocolHandler* m_pProtocolHandler = nullptr;
  IResTable* m_pStrengthenTimes = nullptr;
  IResTable* m_pFruitTimes = nullptr;
  IGameUI* m_pGameUI = nullptr;
  IScript* m_pScript = nullptr;
};
