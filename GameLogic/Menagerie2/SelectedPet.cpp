#include "SelectedPet.h"

#include <cstdint>
#include <string>

#include "ActorServices.h"
#include "Exports.h"
#include "GameUI.h"
#include "IPet.h"
#include "IPetProtocolHandler.h"
#include "IPetSystem.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetRecords.h"
#include "PetResourceTables.h"
#include "ResourceServices.h"
#include "ScriptArgs.h"
#include "SystemEvents.h"

namespace {

constexpr char kCheckSource[] = "SelectedPet";
constexpr int kCheckLineStart = 51;

constexpr int kTableStrengthenTimes = 49;
constexpr int kTableFruitTimes = 50;

constexpr int kActorAttrOwner = 0x10001;
constexpr int kPendingPointSlots = 4;
constexpr int kLastStrengthenStage = 9;
constexpr int kTenthsRoom = 30;

// The attributes by the labels of the pet window (PetAttrId).
enum : int {
  kAttrLifeForce = kAttrPrimary1,
  kAttrSpirit = kAttrPrimary2,
  kAttrStrength = kAttrPrimary3,
  kAttrWisdom = kAttrPrimary4,
  kAttrTenths = 15,
};

// The attributes of fields 31 to 41 of the description and 6 to 16 of the
// live values, in field order, with their keys.
struct AttrField {
  int id;
  const char* (*key)();
};
#define KEY_OF(name) [] { return TEXT(name); }
const AttrField kSecondaryFields[] = {
    {16, KEY_OF(InfoKeyAttr16)}, {17, KEY_OF(InfoKeyAttr17)}, {25, KEY_OF(InfoKeyAttr25)},
    {19, KEY_OF(InfoKeyAttr19)}, {20, KEY_OF(InfoKeyAttr20)}, {26, KEY_OF(InfoKeyAttr26)},
    {11, KEY_OF(InfoKeyAttr11)}, {12, KEY_OF(InfoKeyAttr12)}, {13, KEY_OF(InfoKeyAttr13)},
    {10, KEY_OF(InfoKeyAttr10)}, {14, KEY_OF(InfoKeyAttr14)},
};
#undef KEY_OF

// Sets the fields of the table on top of the Lua stack, in call order.
class CTableWriter {
 public:
  CTableWriter(IScript* script, lua_State* L) : m_script(script), m_L(L) {}
  void Int(const char* key, int value) { m_script->SetTableInt(m_L, key, value, -1); }
  void Text(const char* key, const char* text) { m_script->SetTableString(m_L, key, text, -1); }

 private:
  IScript* m_script;
  lua_State* m_L;
};

// exp x 100 kept to its low 32 bits and read as signed, over the experience
// to the next level; 0 when either is out of the formula's range.
int ExperiencePercent(int exp, int toNextLevel) {
  const auto product =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(exp) * static_cast<std::uint32_t>(100));
  if (toNextLevel <= 0 || product < 0) return 0;
  return product / toNextLevel;
}

std::string TenthsText(int value) {
  char buffer[kTenthsRoom] = {};
  FormatBounded(buffer, kTenthsRoom, 1, TEXT(InfoTenthsFormat), value / 10.0);
  return buffer;
}

// The attribute source of argument 1; an unusable number is a source that
// reads 0 for every attribute.
int ReadAttrSource(lua_State* L) {
  int source = 0;
  return ReadScriptInt32(L, 1, &source) ? source : 0;
}

IActor* ActorOf(IPet* pet) { return pet != nullptr ? pet->GetActor() : nullptr; }

}  // namespace

BEGIN_MESSAGE_MAP(CSelectedPet)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnNothing)
ON_EVENT(kCategoryScene, kCodeSceneLeft, OnNothing)
END_MESSAGE_MAP(CSelectedPet)

MENAGERIE2_FACTORY(CreateSelectedPet) {
  return CreateModuleObject<CSelectedPet>(kernel, owner, name);
}

CSelectedPet::CSelectedPet() : CSingleton<CSelectedPet>(this) {}

CSelectedPet::~CSelectedPet() = default;

// ---------------------------------------------------------------------------
// Start

int CSelectedPet::OnStart(CKernelEvent*) {
  if (KernelRegistry() == nullptr) return 0;

  // The actor manager only serves the request to view another player's pet,
  // which does nothing without it: the start does not count it as missing.
  const bool allFound = FindServices(
      Required(m_pPetSystem, menagerie2::kKeyPetSystemLogic),
      Required(m_pRecordLoader, kServiceKeyRecordLoader), Required(m_pGameUI, kServiceKeyGameUI),
      Required(m_pScript, kServiceKeyScript), Required(m_pResourceMgr, kServiceKeyResourceMgr),
      Optional(m_pActorMgr, kServiceKeyActorMgr),
      Required(m_pProtocolHandler, menagerie2::kKeyPetProtocolHandler));
  if (!allFound) ReportCheckFailed(GetKernel(), kCheckSource, kCheckLineStart);

  if (m_pGameUI != nullptr) {
    const int id = GetID();
    m_pGameUI->RegisterScriptFunction("lua_GetSelectedPetInfo", &LuaGetSelectedPetInfo, id);
    m_pGameUI->RegisterScriptFunction("lua_GetSelectedPetExAddPoint", &LuaGetSelectedPetExAddPoint,
                                      id);
    m_pGameUI->RegisterScriptFunction("lua_GetPetMessageBoxInfo", &LuaGetPetMessageBoxInfo, id);
    m_pGameUI->RegisterScriptFunction("lua_GetCheckPetInfo", &LuaGetCheckPetInfo, id);
    m_pGameUI->RegisterScriptFunction("lua_GetUpdateCheckPetInfo", &LuaGetUpdateCheckPetInfo, id);
    m_pGameUI->RegisterScriptFunction("lua_SetCheckPetIDAndName", &LuaSetCheckPetIDAndName, id);
  }
  if (m_pResourceMgr != nullptr) {
    m_pStrengthenTimes = m_pResourceMgr->GetTable(kTableStrengthenTimes);
    m_pFruitTimes = m_pResourceMgr->GetTable(kTableFruitTimes);
  }
  return 0;
}

int CSelectedPet::OnNothing(CKernelEvent*) { return 0; }

// ---------------------------------------------------------------------------
// ISelectedPet

IPet* CSelectedPet::GetSelectedPet() {
  return m_pPetSystem != nullptr ? m_pPetSystem->GetSelectedPet() : nullptr;
}

int CSelectedPet::GetSelectedPetActorAttr(int attributeId) {
  IActor* actor = ActorOf(GetSelectedPet());
  return actor != nullptr ? actor->GetAttribute(attributeId, 0) : 0;
}

// ---------------------------------------------------------------------------
// Script functions: each reaches the module through its singleton.

int CSelectedPet::LuaGetSelectedPetInfo(lua_State* L) {
  return m_pSingleton != nullptr ? m_pSingleton->PushPetInfo(L, PetView::kSelected) : 0;
}

int CSelectedPet::LuaGetCheckPetInfo(lua_State* L) {
  return m_pSingleton != nullptr ? m_pSingleton->PushPetInfo(L, PetView::kViewed) : 0;
}

int CSelectedPet::LuaGetSelectedPetExAddPoint(lua_State* L) {
  if (m_pSingleton != nullptr) return m_pSingleton->PushPendingPoints(L);
  lua_pushnumber(L, 0); /* 0 */
  return 1;
}

int CSelectedPet::LuaGetPetMessageBoxInfo(lua_State* L) {
  return m_pSingleton != nullptr ? m_pSingleton->PushMessageBox(L) : 0;
}

int CSelectedPet::LuaGetUpdateCheckPetInfo(lua_State* L) {
  return m_pSingleton != nullptr ? m_pSingleton->PushLiveInfo(L) : 0;
}

int CSelectedPet::LuaSetCheckPetIDAndName(lua_State* L) {
  return m_pSingleton != nullptr ? m_pSingleton->RequestViewPet(L) : 0;
}

// ---------------------------------------------------------------------------
// The pet's description

int CSelectedPet::PushPetInfo(lua_State* L, PetView view) {
  if (m_pScript == nullptr) return 0;
  const int source = ReadAttrSource(L);
  lua_createtable(L, 0, 0); /* table */
  CTableWriter table(m_pScript, L);
  const bool selected = view == PetView::kSelected;

  IPet* pet = nullptr;
  if (m_pPetSystem != nullptr)
    pet = selected ? m_pPetSystem->GetSelectedPet() : m_pPetSystem->GetViewedPet();
  const auto* kind = pet != nullptr ? static_cast<const PetKindRow*>(pet->GetKindRow()) : nullptr;
  IPetStatus* status = pet != nullptr ? pet->GetStateObject() : nullptr;
  const int bagSlots = m_pPetSystem != nullptr ? m_pPetSystem->GetUsableBagSlots() : 0;

  if (kind == nullptr || status == nullptr) {
    table.Int(TEXT(InfoKeyPresent), 0);
    table.Text(TEXT(InfoKeyName), "");
    for (const char* key :
         {TEXT(InfoKeyBasicSkill), TEXT(InfoKeyLevel), TEXT(InfoKeyExpPercent), TEXT(InfoKeyExp),
          TEXT(InfoKeyExpNext), TEXT(InfoKeyReserved), TEXT(InfoKeyAttr101)})
      table.Int(key, 0);
    table.Int(TEXT(InfoKeyState), -1);
    table.Text(TEXT(InfoKeyKindName), "");
    table.Text(TEXT(InfoKeyTitle), "");
    table.Text("lifestr", "");
    if (selected) {
      table.Int("lifeSpan", 0);
      table.Int("lifeMax", 0);
    }
    for (const char* key :
         {TEXT(InfoKeyLifeForce), TEXT(InfoKeyWisdom), TEXT(InfoKeyStrength), TEXT(InfoKeySpirit),
          TEXT(InfoKeyAptLifeForce), TEXT(InfoKeyAptWisdom), TEXT(InfoKeyAptStrength),
          TEXT(InfoKeyAptSpirit), TEXT(InfoKeyFreePoints), TEXT(InfoKeyLife),
          TEXT(InfoKeyLifeMaximum), TEXT(InfoKeyMana), TEXT(InfoKeyManaMaximum)})
      table.Int(key, 0);
    for (const AttrField& field : kSecondaryFields) table.Int(field.key(), 0);
    table.Text(TEXT(InfoKeyAttr15Tenths), TEXT(InfoTenthsPlaceholder));
    table.Int(TEXT(InfoKeySnapshot), 0);
    table.Int(TEXT(InfoKeyBagSlots), bagSlots);
    table.Int(TEXT(InfoKeySealedCells), 0);
    return 1;
  }

  const int exp = pet->GetExp();
  const int toNextLevel = pet->GetExpToNextLevel();
  int fruitValue = 0;
  int strengthenValue = 0;
  if (pet->GetClassRow() != nullptr) {
    const int fruitUses = pet->GetAttr(kAttrFruitUses);
    if (m_pFruitTimes != nullptr && fruitUses > 0) {
      if (const PetFruitRow* row = FindFruitRow(m_pFruitTimes, fruitUses)) fruitValue = row->value;
    }
    const int strengthen = pet->GetAttr(kAttrStrengthenCount);
    if (m_pStrengthenTimes != nullptr && strengthen > 0) {
      if (const PetStrengthenRow* row = FindStrengthenRow(m_pStrengthenTimes, strengthen))
        strengthenValue = row->value;
    }
  }
  const std::string tenths = TenthsText(pet->GetAttrFrom(kAttrTenths, source));
  auto from = [pet, source](int id) { return pet->GetAttrFrom(id, source); };

  table.Int(TEXT(InfoKeyPresent), 1);
  table.Text(TEXT(InfoKeyName), pet->GetPetName());
  table.Int(TEXT(InfoKeyBasicSkill), pet->GetBasicSkillIDOrZero());
  table.Int(TEXT(InfoKeyLevel), pet->GetAttr(kAttrLevel));
  table.Int(TEXT(InfoKeyExpPercent), ExperiencePercent(exp, toNextLevel));
  table.Int(TEXT(InfoKeyExp), exp);
  table.Int(TEXT(InfoKeyExpNext), toNextLevel);
  table.Int(TEXT(InfoKeyReserved), 0);
  table.Int(TEXT(InfoKeyAttr101), pet->GetAttr(kAttr101));
  table.Int(TEXT(InfoKeyState), status->GetPetState());
  table.Text(TEXT(InfoKeyKindName), std::string(PetKindName(kind)).c_str());
  table.Text(TEXT(InfoKeyTitle), pet->GetTitle());
  table.Text("lifestr", pet->GetLifespanText());
  if (selected) {
    table.Int("lifeSpan", pet->GetLife());
    table.Int("lifeMax", pet->GetLifeMax());
  }
  table.Int(TEXT(InfoKeyLifeForce), from(kAttrLifeForce));
  table.Int(TEXT(InfoKeyWisdom), from(kAttrWisdom));
  table.Int(TEXT(InfoKeyStrength), from(kAttrStrength));
  table.Int(TEXT(InfoKeySpirit), from(kAttrSpirit));
  table.Int(TEXT(InfoKeyFreePoints), from(kAttrFreePoints));
  table.Int(TEXT(InfoKeyAptLifeForce), pet->GetAptitude(kAttrLifeForce));
  table.Int(TEXT(InfoKeyAptWisdom), pet->GetAptitude(kAttrWisdom));
  table.Int(TEXT(InfoKeyAptStrength), pet->GetAptitude(kAttrStrength));
  table.Int(TEXT(InfoKeyAptSpirit), pet->GetAptitude(kAttrSpirit));
  table.Int(TEXT(InfoKeyFruitValue), fruitValue);
  table.Int(TEXT(InfoKeyStrengthenValue), strengthenValue);
  table.Int(TEXT(InfoKeyLife), pet->GetAttr(kAttrLivePool104));
  table.Int(TEXT(InfoKeyLifeMaximum), from(kAttrLivePoolMax104));
  table.Int(TEXT(InfoKeyMana), pet->GetAttr(kAttrLivePool105));
  table.Int(TEXT(InfoKeyManaMaximum), from(kAttrLivePoolMax105));
  for (const AttrField& field : kSecondaryFields) table.Int(field.key(), from(field.id));
  table.Text(TEXT(InfoKeyAttr15Tenths), tenths.c_str());
  table.Int(TEXT(InfoKeySnapshot), pet->HasSnapshotAttrs() ? 1 : 0);
  table.Int(TEXT(InfoKeyBagSlots), bagSlots);
  table.Int(TEXT(InfoKeyAttr119), from(kAttr119));
  table.Int(TEXT(InfoKeyFruitUses), from(kAttrFruitUses));
  table.Int(TEXT(InfoKeyStrengthen), from(kAttrStrengthenCount));
  table.Text(TEXT(InfoKeyGradeName), pet->GetGradeName());
  table.Int(TEXT(InfoKeyHeroLevel), kind->requiredHeroLevel);
  table.Int(TEXT(InfoKeySealedCells), pet->CountSealedCells());
  return 1;
}

// ---------------------------------------------------------------------------
// Pending points, the strengthen box and the live values

int CSelectedPet::PushPendingPoints(lua_State* L) {
  int index = -1;
  IPet* pet = GetSelectedPet();
  const bool usable = ReadScriptInt32(L, 1, &index) &&
                      static_cast<unsigned>(index) < static_cast<unsigned>(kPendingPointSlots);
  lua_pushnumber(L, usable && pet != nullptr ? pet->GetPendingPoints(index) : 0); /* points */
  return 1;
}

int CSelectedPet::PushMessageBox(lua_State* L) {
  if (m_pScript == nullptr) return 0;
  // The two arguments are read and play no part.
  static_cast<void>(lua_tonumber(L, 1));
  static_cast<void>(lua_tonumber(L, 2));
  lua_createtable(L, 0, 0); /* table */
  CTableWriter table(m_pScript, L);
  IPet* pet = GetSelectedPet();
  if (pet == nullptr) {
    table.Int(TEXT(InfoKeyPresent), 0);
    return 1;
  }
  const int count = pet->GetAttr(kAttrStrengthenCount);
  int valueNow = 0;
  int valueNext = 0;
  int secondNext = 0;
  if (m_pStrengthenTimes != nullptr && count >= 0) {
    if (const PetStrengthenRow* row = FindStrengthenRow(m_pStrengthenTimes, count))
      valueNow = row->value;
    if (count < kLastStrengthenStage) {
      if (const PetStrengthenRow* row = FindStrengthenRow(m_pStrengthenTimes, count + 1)) {
        valueNext = row->value;
        secondNext = row->secondValue;
      }
    }
  }
  table.Int(TEXT(InfoKeyPresent), 1);
  table.Text(TEXT(InfoKeyName), pet->GetPetName());
  table.Int(TEXT(InfoKeyLevel), pet->GetAttr(kAttrLevel));
  table.Int(TEXT(BoxKeyCount), count);
  table.Int(TEXT(BoxKeyValueNow), valueNow);
  table.Int(TEXT(BoxKeyValueNext), valueNext);
  table.Int(TEXT(BoxKeySecondNext), secondNext);
  return 1;
}

int CSelectedPet::PushLiveInfo(lua_State* L) {
  if (m_pScript == nullptr || m_pPetSystem == nullptr) return 0;
  IPet* pet = m_pPetSystem->GetViewedPet();
  IActor* actor = ActorOf(pet);
  if (actor == nullptr) return 0;
  lua_createtable(L, 0, 0); /* table */
  CTableWriter table(m_pScript, L);

  if (pet->GetKindRow() == nullptr || pet->GetStateObject() == nullptr) {
    table.Int(TEXT(InfoKeyPresent), 0);
    table.Int(TEXT(InfoKeyFreePoints), 0);
    for (const char* key :
         {TEXT(InfoKeyLife), TEXT(InfoKeyLifeMaximum), TEXT(InfoKeyMana), TEXT(InfoKeyManaMaximum)})
      table.Int(key, 0);
    for (const AttrField& field : kSecondaryFields) table.Int(field.key(), 0);
    table.Text(TEXT(InfoKeyAttr15Tenths), TEXT(InfoTenthsPlaceholder));
    return 1;
  }

  auto attr = [actor](int id) { return actor->GetAttribute(id, 0); };
  table.Int(TEXT(InfoKeyPresent), 1);
  table.Int(TEXT(InfoKeyLife), attr(kAttrLivePool104));
  table.Int(TEXT(InfoKeyLifeMaximum), attr(kAttrLivePoolMax104));
  table.Int(TEXT(InfoKeyMana), attr(kAttrLivePool105));
  table.Int(TEXT(InfoKeyManaMaximum), attr(kAttrLivePoolMax105));
  for (const AttrField& field : kSecondaryFields) table.Int(field.key(), attr(field.id));
  table.Text(TEXT(InfoKeyAttr15Tenths), TenthsText(attr(kAttrTenths)).c_str());
  return 1;
}

// ---------------------------------------------------------------------------
// Viewing another player's pet

int CSelectedPet::RequestViewPet(lua_State* L) {
  if (m_pActorMgr == nullptr || m_pPetSystem == nullptr) return 0;
  int actorId = 0;
  if (!ReadScriptInt32(L, 1, &actorId)) return 0;
  IActor* petActor = m_pActorMgr->FindActor(actorId);
  if (petActor == nullptr) return 0;
  const int owner = petActor->GetAttribute(kActorAttrOwner, 0);
  IActor* ownerActor = m_pActorMgr->FindActor(owner);
  if (ownerActor == nullptr) return 0;
  static_cast<void>(ownerActor->Query());
  // Without the protocol handler only the request is skipped.
  if (m_pProtocolHandler != nullptr)
    m_pProtocolHandler->RequestViewPet(owner, owner < 0 ? -1 : 0, 0, 0);
  m_pPetSystem->SetViewedPetActor(actorId);
  // The script gets back the value on top of its stack, its own argument;
  // with nothing there it gets nothing.
  return lua_gettop(L) > 0 ? 1 : 0;
}
