/*
 * Ties the pet command buttons, the pet skill bar and one script function to the summoned pet.
 * OnStart finds the services, subscribes to two event publishers, registers the script function
 * and draw callback and starts the auto-cast marker; OnStop undoes the UI registration and stops
 * the marker. Item events and the script function end in SkillClick, which has FindBarSkill
 * resolve the cell, then checks cooldown and requirement before it sends the command. Static entry
 * points reach the object through m_pSingleton, and drawing moves the marker that OnStart began.
 */
#include "PetAIUILogic.h"

#include <string>

#include "EffectServices.h"
#include "Exports.h"
#include "GameUI.h"
#include "IActivedPet.h"
#include "IPet.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetResourceTables.h"
#include "ScreenCoords.h"
#include "ScriptArgs.h"
#include "ScriptEntry.h"
#include "SystemEvents.h"

namespace {

constexpr int kSkillBar = kContainerSummonedPetBar;
constexpr int kSkillBarControls[] = {kSkillBar, 53, 54};

constexpr int kAttrSkillPoints = 105;  // what a skill's requirement is measured in
constexpr std::uint8_t kAutoCastMode = 3;
constexpr int kPetSkillKind = 3;
constexpr int kSkillKindDivisor = 10000000;

constexpr int kModeReminder = 21572;
constexpr int kRequirementChannel = 3;
constexpr int kRequirementReminder = 20311;

constexpr char kCheckSource[] = "PetAIUILogic";
constexpr int kCheckLineSkillKind = 398;

constexpr int kMarkerScale = 100;
constexpr int kMarkerLoop = 1;
constexpr int kMarkerRaise = 19;

// The record supplies the key for its own id lookup and must not be null. Clicking and drawing
// both use this, so they ask for the cooldown under the same id.
int SkillIdOf(IItemRecord* record) { return record->GetSkillID(record->GetSkillKey()); }

// Scripts find the function by this text, so it has to match the name they call.
const ScriptFunctionRow kScriptFunctions[] = {
    {"lua_PetSystem_ClickSkillItem", &ScriptEntry<&CPetAIUILogic::LuaClickSkillItem>},
};

}  // namespace

BEGIN_MESSAGE_MAP(CPetAIUILogic)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
END_MESSAGE_MAP(CPetAIUILogic)

MENAGERIE2_FACTORY(CreatePetAIUILogic) {
  return CreateModuleObject<CPetAIUILogic>(kernel, owner, name);
}

CPetAIUILogic::CPetAIUILogic() : CSingleton<CPetAIUILogic>(this) {}

CPetAIUILogic::~CPetAIUILogic() = default;

// ---------------------------------------------------------------------------
// Start and stop

int CPetAIUILogic::OnStart(CKernelEvent*) {
  // Without a registry no service can be found, so nothing is subscribed or registered and the
  // handlers see null pointers.
  if (KernelRegistry() == nullptr) return 0;

  m_pRemindSystem = FindService<IRemindSystem>(kServiceKeyRemindSystem);
  m_pItemLogic = FindService<IItemLogic>(kServiceKeyItemLogic);
  m_pEffectMgr = FindService<IEffectMgr>(kServiceKeyEffectMgr);
  m_pGameUI = FindService<IGameUI>(kServiceKeyGameUI);
  m_pActivedPet = FindService<IActivedPet>(menagerie2::kKeyActivedPet);
  m_pItemPublisher = FindService<IModule>(menagerie2::kKeyPetItemEventPublisher);
  m_pUIPublisher = FindService<IModule>(menagerie2::kKeyPetUIEventPublisher);

  // The cast hands the publisher the address of the listener interface inside this object, which
  // can differ from the address of the object itself.
  if (IEventPublisher* items = PublisherOf(m_pItemPublisher))
    items->AddListener(static_cast<IItemEvent*>(this), 0);
  if (IEventPublisher* buttons = PublisherOf(m_pUIPublisher))
    buttons->AddListener(static_cast<IPetAIUIEvent*>(this), 0);

  if (m_pGameUI != nullptr) {
    // The script function and the callbacks are registered under this module's id, the one OnStop
    // passes to UnregisterModule.
    RegisterScriptFunctions(*m_pGameUI, kScriptFunctions, GetID());
    for (const int control : kSkillBarControls)
      m_pGameUI->RegisterUICallback(kUICallbackCellDraw, &CPetAIUILogic::DrawCellCallback, GetID(),
                                    control, 0, 0, 0);
  }
  if (m_pEffectMgr != nullptr) {
    // One marker is started here and runs on; OnItemDraw only moves it, so its play id must be
    // kept until OnStop.
    if (IEffect* marker = m_pEffectMgr->CreateEffect(TEXT(PetAIAutoCastEffect), 0, kMarkerLoop,
                                                     0.0f, 0, kMarkerScale))
      m_nMarkerPlayId = m_pEffectMgr->Play(marker, 0, 0, 0);
  }
  return 0;
}

int CPetAIUILogic::OnStop(CKernelEvent*) {
  if (m_pGameUI != nullptr) m_pGameUI->UnregisterModule(GetID());
  if (m_pEffectMgr != nullptr && m_nMarkerPlayId > 0) m_pEffectMgr->Stop(m_nMarkerPlayId);
  return 0;
}

// ---------------------------------------------------------------------------
// The AI buttons

void CPetAIUILogic::OnAttack() {
  if (m_pActivedPet != nullptr) m_pActivedPet->CommandAttack();
}

void CPetAIUILogic::OnStay() {
  if (m_pActivedPet != nullptr) m_pActivedPet->CommandStay();
}

void CPetAIUILogic::OnFollow() {
  if (m_pActivedPet != nullptr) m_pActivedPet->CommandFollow();
}

// A mode button speaks for the summoned pet: with none there is no pet whose
// mode the server could set, so nothing is asked.
bool CPetAIUILogic::HasSummonedPet() {
  // A true answer also proves m_pActivedPet is not null, which is why the mode handlers use it
  // without a test of their own.
  return m_pActivedPet != nullptr && m_pActivedPet->GetMainPet() != nullptr;
}

// The active mode has no mode text, so it shows no reminder.
void CPetAIUILogic::OnSetAIModeActive() {
  if (HasSummonedPet()) m_pActivedPet->SetAIModeActive();
}

void CPetAIUILogic::OnSetAIModeDefensive() {
  if (!HasSummonedPet()) return;
  // The argument is evaluated first, so the mode is requested before the reminder, and the
  // reminder depends on the result of that request.
  ShowModeReminder(m_pActivedPet->SetAIModeDefensive(), TEXT(PetAIModeDefensive));
}

void CPetAIUILogic::OnSetAIModePassive() {
  if (!HasSummonedPet()) return;
  ShowModeReminder(m_pActivedPet->SetAIModePassive(), TEXT(PetAIModePassive));
}

void CPetAIUILogic::ShowModeReminder(int result, const char* modeText) {
  if (result == 0 || m_pRemindSystem == nullptr) return;
  IPet* pet = m_pActivedPet->GetMainPet();
  if (pet == nullptr) return;
  // Copied because the pet's name may lie in a buffer that its next GetPetName call overwrites.
  const std::string name = pet->GetPetName();
  m_pRemindSystem->RemindFormat(kPetReminderChannel, kModeReminder, TEXT(PetAIModeFormat),
                                name.c_str(), modeText);
}

// ---------------------------------------------------------------------------
// The skill cells

bool CPetAIUILogic::FindBarSkill(int cell, BarSkill* out) {
  // The output is written only on success. Success also means that m_pActivedPet and m_pItemLogic
  // are not null, and SkillClick and SkillActivate rely on that.
  IPet* pet = m_pActivedPet != nullptr ? m_pActivedPet->GetMainPet() : nullptr;
  IItem* item = pet != nullptr ? pet->GetBarSkill(cell) : nullptr;
  if (item == nullptr) return false;
  IItemRecord* record = item->GetRecord();
  const auto* skill = static_cast<const SkillRecord*>(item->GetData());
  if (record == nullptr || skill == nullptr || m_pItemLogic == nullptr) return false;
  *out = BarSkill{pet, record, skill};
  return true;
}

void CPetAIUILogic::SkillClick(int cell) {
  BarSkill found{};
  if (!FindBarSkill(cell, &found)) return;
  const int skillId = SkillIdOf(found.record);
  if (IItemRenderer* renderer = m_pItemLogic->GetItemRenderer()) {
    float remaining = 0.0f;
    float total = 0.0f;
    // Cooldowns are kept per skill and pet, hence the GUID. A click during a cooldown is dropped
    // without a reminder, and the two times are not used.
    if (renderer->GetCooldown(skillId, found.pet->GetGUID(), &remaining, &total)) return;
  }
  // The comparison is strict: with a requirement of 50, a pet holding 50 may use the skill, while
  // one holding 49 gets the reminder and no command is sent.
  if (found.pet->GetAttr(kAttrSkillPoints) < found.record->GetRequirement(0)) {
    if (m_pRemindSystem != nullptr) {
      const std::string name(SkillRecordName(found.skill));
      m_pRemindSystem->RemindFormat(kRequirementChannel, kRequirementReminder,
                                    TEXT(PetAIRequirementFormat), name.c_str());
    }
    return;
  }
  m_pActivedPet->CommandUseSkill(found.skill->skillId);
}

void CPetAIUILogic::SkillActivate(int cell) {
  BarSkill found{};
  if (!FindBarSkill(cell, &found)) return;
  // The setting is sent before the click and does not depend on it: if SkillClick then stops at
  // the cooldown or the requirement, the setting has still gone out. SkillClick resolves the cell
  // afresh, so nothing in found is needed afterwards.
  if (found.skill->castMode == kAutoCastMode)
    m_pActivedPet->SetSkillSetting(found.skill->skillId, m_nMarkerPlayId);
  SkillClick(cell);
}

void CPetAIUILogic::OnItemClick(const ItemCellEvent* e) {
  if (e != nullptr && e->container == kSkillBar) SkillClick(e->cell);
}

void CPetAIUILogic::OnItemActivate(const ItemCellEvent* e) {
  if (e != nullptr && e->container == kSkillBar) SkillActivate(e->cell);
}

void CPetAIUILogic::OnItemDraw(const CellDrawEvent* e) {
  if (e == nullptr || m_pItemLogic == nullptr || m_pItemLogic->GetItemManager() == nullptr) return;
  IPet* pet = m_pActivedPet != nullptr ? m_pActivedPet->GetMainPet() : nullptr;
  IItemRenderer* renderer = m_pItemLogic->GetItemRenderer();
  if (pet == nullptr || m_pEffectMgr == nullptr || renderer == nullptr) return;
  // The draw callback is registered for three controls, but only cells of this container are drawn
  // here.
  if (e->container != kSkillBar) return;
  IItem* item = m_pItemLogic->GetItem(kSkillBar, e->cell);
  IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr;
  if (record == nullptr) return;

  const std::uint64_t owner = pet->GetGUID();
  // Makes the same comparison as SkillClick, so the icon's look agrees with what a click would do.
  const int disabled = pet->GetAttr(kAttrSkillPoints) < record->GetRequirement(0) ? 1 : 0;
  const int skillId = SkillIdOf(record);
  record->DrawIcon(e, 0, 1, 4, 0, disabled, owner);
  // The sums are made in 64 bits so that large coordinates cannot overflow before ScreenCoord
  // takes them. A cell at 100, 200 of size 32 by 32 puts the marker at 117, 213. As there is one
  // marker, it stays at the last flagged cell drawn.
  if (m_pActivedPet->GetAutoSkillFlag(skillId) != 0)
    m_pEffectMgr->Move(m_nMarkerPlayId, ScreenCoord(std::int64_t{e->x} + e->width / 2 + 1),
                       ScreenCoord(std::int64_t{e->y} + e->height - kMarkerRaise));
  // An id such as 34100002 divides to 3 and passes. Any other kind is only reported, and its
  // cooldown is still drawn.
  if (skillId / kSkillKindDivisor != kPetSkillKind)
    ReportCheckFailed(GetKernel(), kCheckSource, kCheckLineSkillKind);
  renderer->DrawCooldown(e, skillId, owner, 0);
}

// ---------------------------------------------------------------------------
// Script function and draw callback

int CPetAIUILogic::LuaClickSkillItem(lua_State* L) {
  int cell = 0;
  // Anything but exactly one number that reads as a 32-bit integer is ignored without a click.
  if (lua_gettop(L) != 1 || !lua_isnumber(L, 1) || !ReadScriptInt32(L, 1, &cell)) return 1;
  if (m_pSingleton != nullptr) m_pSingleton->SkillClick(cell);
  return 1;
}

int CPetAIUILogic::DrawCellCallback(const void* record, IUIControl*) {
  // The UI calls this without an object, so the singleton is tested in case the module does not
  // exist at that moment.
  if (m_pSingleton != nullptr) m_pSingleton->OnItemDraw(CallbackRecord<CellDrawEvent>(record));
  return 1;
}
