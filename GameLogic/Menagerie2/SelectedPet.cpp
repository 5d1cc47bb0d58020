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
#include "ScriptEntry.h"
#include "SystemEvents.h"

namespace {

constexpr char kCheckSource[] = "SelectedPet";
constexpr int kCheckLineStart = 51;

constexpr int kTableStrengthenTimes = 49;
constexpr int kTableFruitTimes = 50;

constexpr int kActorAttrOwner = 0x10001;
// Valid slot indices are 0 to 3.
constexpr int kPendingPointSlots = 4;
// From this stage on the message box looks up no next row.
constexpr int kLastStrengthenStage = 9;
constexpr int kTenthsRoom = 30;

// The attributes by the labels of the pet window (PetAttrId).
enum : int {
  // The labels do not follow the attribute numbers in the order the window lists them: Spirit is
  // the second primary attribute and Wisdom the fourth. Use these names, not a position, when
  // adding a field.
  kAttrLifeForce = kAttrPrimary1,
  kAttrSpirit = kAttrPrimary2,
  kAttrStrength = kAttrPrimary3,
  kAttrWisdom = kAttrPrimary4,
  kAttrTenths = 15,
};

// The attributes of fields 31 to 41 of the description and 6 to 16 of the
// live values, in field order, with their keys.
struct AttrField {
  // The key is a function, so TEXT runs each time a table is filled and not while this constant
  // array is being set up.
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
// The live pools and their maxima: fields of the description and of the live
// values, listed once for a pet and for none.
const AttrField kPoolFields[] = {
    {kAttrLivePool104, KEY_OF(InfoKeyLife)},
    {kAttrLivePoolMax104, KEY_OF(InfoKeyLifeMaximum)},
    {kAttrLivePool105, KEY_OF(InfoKeyMana)},
    {kAttrLivePoolMax105, KEY_OF(InfoKeyManaMaximum)},
};
#undef KEY_OF

// Sets the fields of the table on top of the Lua stack, in call order.
class CTableWriter {
 public:
  // Borrows both pointers for the length of one script call. Each write addresses stack index -1,
  // so nothing else may be left on top of the table while the writer is in use.
  CTableWriter(IScript* script, lua_State* L) : m_script(script), m_L(L) {}
  void Int(const char* key, int value) { m_script->SetTableInt(m_L, key, value, -1); }
  void Text(const char* key, const char* text) { m_script->SetTableString(m_L, key, text, -1); }

 private:
  IScript* m_script;
  lua_State* m_L;
};

// The free points, pools and further attributes of no pet, in field order:
// all 0, then the tenths placeholder. The description and the live values
// of no pet both end so.
void WriteNoPetAttrs(CTableWriter& table) {
  table.Int(TEXT(InfoKeyFreePoints), 0);
  for (const AttrField& field : kPoolFields) table.Int(field.key(), 0);
  for (const AttrField& field : kSecondaryFields) table.Int(field.key(), 0);
  table.Text(TEXT(InfoKeyAttr15Tenths), TEXT(InfoTenthsPlaceholder));
}

// exp x 100 kept to its low 32 bits and read as signed, over the experience
// to the next level; 0 when either is out of the formula's range.
int ExperiencePercent(int exp, int toNextLevel) {
  // Multiplying as unsigned avoids signed overflow. With exp 50 of 200, 5000 / 200 gives 25. With
  // exp 21474837 the product 2147483700 reads as negative, and the result is 0.
  const auto product =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(exp) * static_cast<std::uint32_t>(100));
  if (toNextLevel <= 0 || product < 0) return 0;
  return product / toNextLevel;
}

// The runs of number fields that a pet's description and the description of
// no pet (every number 0) both write, each listed once in field order. The
// fields after the name, with the pet's value:
struct PetNumberField {
  const char* (*key)();
  int (*value)(IPet* pet);
};
#define KEY_OF(name) [] { return TEXT(name); }
const PetNumberField kProgressFields[] = {
    {KEY_OF(InfoKeyBasicSkill), [](IPet* pet) { return pet->GetBasicSkillIDOrZero(); }},
    {KEY_OF(InfoKeyLevel), [](IPet* pet) { return pet->GetAttr(kAttrLevel); }},
    {KEY_OF(InfoKeyExpPercent),
     [](IPet* pet) { return ExperiencePercent(pet->GetExp(), pet->GetExpToNextLevel()); }},
    {KEY_OF(InfoKeyExp), [](IPet* pet) { return pet->GetExp(); }},
    {KEY_OF(InfoKeyExpNext), [](IPet* pet) { return pet->GetExpToNextLevel(); }},
    {KEY_OF(InfoKeyReserved), [](IPet*) { return 0; }},
    {KEY_OF(InfoKeyAttr101), [](IPet* pet) { return pet->GetAttr(kAttr101); }},
};
// The primary attributes, with the keys of their values and of their
// aptitudes:
struct PrimaryField {
  int id;
  const char* (*key)();
  const char* (*aptitudeKey)();
};
const PrimaryField kPrimaryFields[] = {
    {kAttrLifeForce, KEY_OF(InfoKeyLifeForce), KEY_OF(InfoKeyAptLifeForce)},
    {kAttrWisdom, KEY_OF(InfoKeyWisdom), KEY_OF(InfoKeyAptWisdom)},
    {kAttrStrength, KEY_OF(InfoKeyStrength), KEY_OF(InfoKeyAptStrength)},
    {kAttrSpirit, KEY_OF(InfoKeySpirit), KEY_OF(InfoKeyAptSpirit)},
};
#undef KEY_OF

bool IsLivePool(int id) { return id == kAttrLivePool104 || id == kAttrLivePool105; }

std::string TenthsText(int value) {
  char buffer[kTenthsRoom] = {};
  // The value counts tenths: 125 reaches the format as 12.5. Dividing by 10.0 and not by 10 keeps
  // the fraction.
  FormatBounded(buffer, kTenthsRoom, 1, TEXT(InfoTenthsFormat), value / 10.0);
  return buffer;
}

// The attribute source of argument 1; an unusable number is a source that
// reads 0 for every attribute.
int ReadAttrSource(lua_State* L) {
  int source = 0;
  return ReadScriptInt32(L, 1, &source) ? source : 0;
}

// Passes a missing pet on as a missing actor, so callers need a single null test.
IActor* ActorOf(IPet* pet) { return pet != nullptr ? pet->GetActor() : nullptr; }

// Registered in this order.
const ScriptFunctionRow kScriptFunctions[] = {
    {"lua_GetSelectedPetInfo", &ScriptEntry<&CSelectedPet::LuaGetSelectedPetInfo>},
    {"lua_GetSelectedPetExAddPoint", &ScriptEntry<&CSelectedPet::LuaGetSelectedPetExAddPoint>},
    {"lua_GetPetMessageBoxInfo", &ScriptEntry<&CSelectedPet::LuaGetPetMessageBoxInfo>},
    {"lua_GetCheckPetInfo", &ScriptEntry<&CSelectedPet::LuaGetCheckPetInfo>},
    {"lua_GetUpdateCheckPetInfo", &ScriptEntry<&CSelectedPet::LuaGetUpdateCheckPetInfo>},
    {"lua_SetCheckPetIDAndName", &ScriptEntry<&CSelectedPet::LuaSetCheckPetIDAndName>},
};

}  // namespace

BEGIN_MESSAGE_MAP(CSelectedPet)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnNothing)
ON_EVENT(kCategoryScene, kCodeSceneLeft, OnNothing)
END_MESSAGE_MAP(CSelectedPet)

MENAGERIE2_FACTORY(CreateSelectedPet) {
  return CreateModuleObject<CSelectedPet>(kernel, owner, name);
}

// Lua calls plain functions without an object; handing this to the singleton base is what lets the
// static functions find the module.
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

  if (m_pGameUI != nullptr) RegisterScriptFunctions(*m_pGameUI, kScriptFunctions, GetID());
  if (m_pResourceMgr != nullptr) {
    m_pStrengthenTimes = m_pResourceMgr->GetTable(kTableStrengthenTimes);
    m_pFruitTimes = m_pResourceMgr->GetTable(kTableFruitTimes);
  }
  return 0;
}

// Accepts the stop and scene-left events without changing anything: service pointers and tables
// stay as OnStart set them.
int CSelectedPet::OnNothing(CKernelEvent*) { return 0; }

// ---------------------------------------------------------------------------
// ISelectedPet

IPet* CSelectedPet::GetSelectedPet() {
  return m_pPetSystem != nullptr ? m_pPetSystem->GetSelectedPet() : nullptr;
}

// A result of 0 can mean no pet, no actor or an attribute that is 0; the caller cannot tell these
// apart.
int CSelectedPet::GetSelectedPetActorAttr(int attributeId) {
  IActor* actor = ActorOf(GetSelectedPet());
  return actor != nullptr ? actor->GetAttribute(attributeId, 0) : 0;
}

// ---------------------------------------------------------------------------
// Script functions: each reaches the module through its singleton.

int CSelectedPet::LuaGetSelectedPetInfo(lua_State* L) {
  // Returning 0 tells Lua that there are no results, so the script sees nil and not an empty
  // table.
  return m_pSingleton != nullptr ? m_pSingleton->PushPetInfo(L, PetView::kSelected) : 0;
}

int CSelectedPet::LuaGetCheckPetInfo(lua_State* L) {
  return m_pSingleton != nullptr ? m_pSingleton->PushPetInfo(L, PetView::kViewed) : 0;
}

int CSelectedPet::LuaGetSelectedPetExAddPoint(lua_State* L) {
  if (m_pSingleton != nullptr) return m_pSingleton->PushPendingPoints(L);
  // Unlike its neighbours this function pushes a number even without the module, so a script can
  // calculate with the result untested.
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
    for (const PetNumberField& field : kProgressFields) table.Int(field.key(), 0);
    table.Int(TEXT(InfoKeyState), -1);
    table.Text(TEXT(InfoKeyKindName), "");
    table.Text(TEXT(InfoKeyTitle), "");
    table.Text("lifestr", "");
    if (selected) {
      table.Int("lifeSpan", 0);
      table.Int("lifeMax", 0);
    }
    for (const PrimaryField& field : kPrimaryFields) table.Int(field.key(), 0);
    for (const PrimaryField& field : kPrimaryFields) table.Int(field.aptitudeKey(), 0);
    WriteNoPetAttrs(table);
    table.Int(TEXT(InfoKeySnapshot), 0);
    table.Int(TEXT(InfoKeyBagSlots), bagSlots);
    table.Int(TEXT(InfoKeySealedCells), 0);
    return 1;
  }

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
  for (const PetNumberField& field : kProgressFields) table.Int(field.key(), field.value(pet));
  table.Int(TEXT(InfoKeyState), status->GetPetState());
  table.Text(TEXT(InfoKeyKindName), std::string(PetKindName(kind)).c_str());
  table.Text(TEXT(InfoKeyTitle), pet->GetTitle());
  table.Text("lifestr", pet->GetLifespanText());
  if (selected) {
    table.Int("lifeSpan", pet->GetLife());
    table.Int("lifeMax", pet->GetLifeMax());
  }
  for (const PrimaryField& field : kPrimaryFields) table.Int(field.key(), from(field.id));
  table.Int(TEXT(InfoKeyFreePoints), from(kAttrFreePoints));
  for (const PrimaryField& field : kPrimaryFields)
    table.Int(field.aptitudeKey(), pet->GetAptitude(field.id));
  table.Int(TEXT(InfoKeyFruitValue), fruitValue);
  table.Int(TEXT(InfoKeyStrengthenValue), strengthenValue);
  // The pools as the pet holds them; their maxima from the attribute source.
  for (const AttrField& field : kPoolFields)
    table.Int(field.key(), IsLivePool(field.id) ? pet->GetAttr(field.id) : from(field.id));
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
  // The cast to unsigned covers both ends with one comparison: -1 becomes 4294967295 and is
  // refused like 4, while 0 to 3 pass. An unreadable argument, a bad index or no selected pet all
  // push 0.
  const bool usable = ReadScriptInt32(L, 1, &index) &&
                      static_cast<unsigned>(index) < static_cast<unsigned>(kPendingPointSlots);
  lua_pushnumber(L, usable && pet != nullptr ? pet->GetPendingPoints(index) : 0); /* points */
  return 1;
}

// Describes the selected pet's strengthening: the value of the present stage and the two values of
// the next. Without a pet the table holds nothing but InfoKeyPresent = 0.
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
    // At count 8 the rows for 8 and 9 are read. At count 9 only the present value is filled and
    // both next values stay 0. A row that is not found leaves 0 as well.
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
    WriteNoPetAttrs(table);
    return 1;
  }

  auto attr = [actor](int id) { return actor->GetAttribute(id, 0); };
  table.Int(TEXT(InfoKeyPresent), 1);
  for (const AttrField& field : kPoolFields) table.Int(field.key(), attr(field.id));
  for (const AttrField& field : kSecondaryFields) table.Int(field.key(), attr(field.id));
  table.Text(TEXT(InfoKeyAttr15Tenths), TenthsText(attr(kAttrTenths)).c_str());
  return 1;
}

// ---------------------------------------------------------------------------
// Viewing another player's pet

int CSelectedPet::RequestViewPet(lua_State* L) {
  // Turns the actor ID in argument 1 into the viewed pet. Each early return leaves the previously
  // viewed pet in place.
  if (m_pActorMgr == nullptr || m_pPetSystem == nullptr) return 0;
  int actorId = 0;
  if (!ReadScriptInt32(L, 1, &actorId)) return 0;
  IActor* petActor = m_pActorMgr->FindActor(actorId);
  if (petActor == nullptr) return 0;
  // The pet's actor carries its owner's actor ID, and the owner must be known to the actor manager
  // too. In the request the owner goes with a second number, -1 for a negative ID and otherwise 0,
  // as when a 32-bit value is sign-extended.
  const int owner = petActor->GetAttribute(kActorAttrOwner, 0);
  IActor* ownerActor = m_pActorMgr->FindActor(owner);
  if (ownerActor == nullptr) return 0;
  static_cast<void>(ownerActor->Query());
  // Without the protocol handler only the request is skipped.
  if (m_pProtocolHandler != nullptr)
    m_pProtocolHandler->RequestViewPet(owner, owner < 0 ? -1 : 0, 0, 0);
  // Happens with or without a protocol handler, and from here on the viewed pet is looked up by
  // this actor ID.
  m_pPetSystem->SetViewedPetActor(actorId);
  // The script gets back the value on top of its stack, its own argument;
  // with nothing there it gets nothing.
  return lua_gettop(L) > 0 ? 1 : 0;
}
