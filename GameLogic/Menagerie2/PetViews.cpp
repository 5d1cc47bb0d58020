// CPet: the per-frame update with the highlight and the rest timer, the
// lifespan, title, grade and behaviour texts, and the model and portrait
// views of the pet windows.
//
// The three texts live in buffers shared by every pet object: a caller copies
// a text before the next call on any pet.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ActorServices.h"
#include "EffectServices.h"
#include "ModuleWide.h"
#include "Pet.h"
#include "PetResourceTables.h"
#include "Platform.h"
#include "RecordBytes.h"
#include "ResourceServices.h"
#include "SharedTables.h"

namespace {

// Counts the terminating zero, so a title holds at most 19 bytes.
constexpr int kTitleSize = 20;
constexpr int kLifespanSize = 256;
constexpr int kBehaviourSize = 4096;
char g_titleText[kTitleSize];
char g_lifespanText[kLifespanSize];
char g_behaviourText[kBehaviourSize];

constexpr int kCheckLineGiftTitles = 1659;
constexpr int kCheckLineSkillTitles = 1660;
constexpr int kCheckLineStrengthenTitles = 1661;

// Combined by bitwise or with a record's portrait value: 5 gives 0xCA0005. The result equals a sum
// only while the value shares no set bit with the base.
constexpr int kPortraitIdBase = 0xCA0000;

// Lifespan texts (GBK).
constexpr char kLifespanUnlimitedFormat[] = "%s   %s";
constexpr char kLifespanFormat[] = "%s   %d/%d";
constexpr char kLifespanEternal[] = "\xD3\xC0\xC9\xFA";
constexpr char kLifespanNoLimit[] = "\xC3\xBB\xD3\xD0\xCA\xD9\xC3\xFC\xCF\xDE\xD6\xC6";

// A row applies when lifeMax equals the record's maximum exactly. shownMax is that maximum in
// hundredths: 1200000 is shown as 12000.
struct LifespanGrade {
  std::int32_t lifeMax;
  const char* name;
  int shownMax;
};
constexpr LifespanGrade kLifespanGrades[] = {
    {1200000, "\xD5\xFD\xB3\xA3", 12000},  // normal
    {1600000, "\xBD\xA1\xBF\xB5", 16000},  // healthy
    {2000000, "\xB3\xA4\xCA\xD9", 20000},  // long-lived
};

// The behaviour key of a pet kind row (resource table 45), the key of its
// behaviour-state record; 0 without kind row.
int BehaviourKeyOf(const PetKindRow* kind) {
  // The field is read as a signed 16-bit number at a byte offset, so a key can come out negative.
  // The callers here treat 0 and below as no key.
  constexpr std::size_t kKindBehaviourKey = 0x238;
  return kind != nullptr ? LoadField<std::int16_t>(kind, kKindBehaviourKey) : 0;
}

}  // namespace

// ---- Per-frame update --------------------------------------------------------

int CPet::Update(int elapsedMs) {
  // Handle -1 means that no highlight is attached, and its time then stands still. If the hide
  // below finds no avatar module, handle and time stay as they are and the next update tries
  // again.
  if (m_highlightHandle != -1) {
    m_highlightTime += static_cast<std::uint32_t>(elapsedMs);
    if (m_highlightTime >= pet::kHighlightDurationMs) ShowEffect(false);
  }
  if (m_timerRunning) {
    std::uint32_t elapsed;
    // An elapsed time of 0 marks a timer whose start tick is still to be taken. The added 1 keeps
    // this first reading from being 0, which would make the next update take the start tick again.
    if (m_timerElapsed == 0) {
      m_timerStart = GetTickCount();
      elapsed = GetTickCount() - m_timerStart + 1;
    } else {
      // The unsigned difference stays right when the tick counter wraps: start 0xFFFFFFF0 and now
      // 0x10 give 32 ms.
      elapsed = GetTickCount() - m_timerStart;
    }
    if (elapsed < pet::kRestTimerLimitMs) {
      m_timerElapsed = elapsed;
    } else {
      // Stopping leaves the elapsed time alone, so it is cleared separately here.
      SetTimerRunning(false);
      m_timerElapsed = 0;
    }
  }
  return 0;
}

// ---- Highlight ---------------------------------------------------------------

void CPet::DetachHighlight(IAvatar* avatar) {
  // Needs m_entityMgr, which ShowEffect checks first. The handle is forgotten even when the avatar
  // yields no module to detach from.
  if (IModule* owner = ModulePartOf(avatar))
    m_entityMgr->DetachEffect(owner->GetID(), m_highlightHandle);
  m_highlightHandle = -1;
}

// m_highlightTime doubles as the state: 0 allows a new highlight, anything else blocks one until a
// hide sets it back to 0. Without the highlight effect, the entity manager or the avatar's module,
// neither showing nor hiding changes anything.
void CPet::ShowEffect(bool show) {
  if (m_highlightEffect == nullptr || m_entityMgr == nullptr) return;
  IAvatar* avatar = ActorAvatar();
  IModule* owner = ModulePartOf(avatar);
  if (owner == nullptr) return;
  if (!show) {
    DetachHighlight(avatar);
    m_highlightTime = 0;
    return;
  }
  if (m_highlightTime != 0) return;  // a highlight that shows is not restarted
  // Overwriting a handle still held would lose the means to detach its effect.
  if (m_highlightHandle != -1) DetachHighlight(avatar);
  const HostPoint origin = {0, 0};
  IEffect* effect =
      m_effectMgr != nullptr
          ? m_effectMgr->CreateEntityEffect(TEXT(PetHighlightEffect), &origin, 100, 0, 0xFFFFFFFFu)
          : nullptr;
  m_highlightHandle = m_entityMgr->AttachEffect(effect, owner->GetID(), 3, 11, 1, 0);
  // Starts at 1 because 0 stands for no highlight.
  m_highlightTime = 1;
}

// ---- Rest timer --------------------------------------------------------------

void CPet::SetTimerRunning(bool running) {
  // Starting clears the elapsed time, which makes the next Update take a new start tick. Stopping
  // keeps the last value readable.
  m_timerRunning = running;
  if (running) m_timerElapsed = 0;
}

bool CPet::IsTimerRunning() { return m_timerRunning; }
unsigned int CPet::GetTimerElapsed() { return m_timerElapsed; }
// While the timer runs, Update works the elapsed time out again from the start tick, so an added
// amount lasts only until then.
void CPet::AddTimerElapsed(int ms) { m_timerElapsed += static_cast<std::uint32_t>(ms); }
// Setting 0 on a running timer restarts it at the next Update.
void CPet::SetTimerElapsed(int ms) { m_timerElapsed = static_cast<std::uint32_t>(ms); }
// Shifts a running timer only once its elapsed time is nonzero; at 0, Update replaces the tick
// with the current one.
void CPet::SetTimerStart(int tick) { m_timerStart = static_cast<std::uint32_t>(tick); }
int CPet::GetTimerStart() { return static_cast<int>(m_timerStart); }

// ---- Life and lifespan -------------------------------------------------------

int CPet::GetLife() {
  const PetRecord* record = GetPetRecord();
  return record != nullptr ? record->data.life : 0;
}

int CPet::GetLifeMax() {
  const PetRecord* record = GetPetRecord();
  return record != nullptr ? record->data.lifeMax : 0;
}

// Without a record life and maximum both read 0, which gives the text for an unlimited lifespan. A
// maximum that is nonzero and matches no grade leaves the text empty.
const char* CPet::GetLifespanText() {
  std::memset(g_lifespanText, 0, sizeof g_lifespanText);
  const int life = GetLife();
  const int lifeMax = GetLifeMax();
  // Comes before the test for 0, so a maximum of 0 counts as unlimited only when life is not above
  // 0.
  if (lifeMax < life) return g_lifespanText;
  if (lifeMax == 0) {
    FormatBounded(g_lifespanText, kLifespanSize, 1, kLifespanUnlimitedFormat, kLifespanEternal,
                  kLifespanNoLimit);
    return g_lifespanText;
  }
  for (const LifespanGrade& grade : kLifespanGrades) {
    if (grade.lifeMax != lifeMax) continue;
    // Hundredths of the lifespan, rounded up from their single-precision value.
    const float hundredths = static_cast<float>(life / 100.0);
    // Rounding up keeps a small remainder visible: life 1 shows as 1, and 1199950 of 1200000 shows
    // as 12000/12000.
    FormatBounded(g_lifespanText, kLifespanSize, 1, kLifespanFormat, grade.name,
                  static_cast<int>(std::ceil(hundredths)), grade.shownMax);
    break;
  }
  return g_lifespanText;
}

// ---- Aptitudes, grade and title ----------------------------------------------

int CPet::GetAptitude(int attribute) {
  const PetRecord* record = GetPetRecord();
  const PrimaryAttrEntry* entry =
      record != nullptr ? PrimaryEntry(record->data, attribute) : nullptr;
  return entry != nullptr ? entry->aptitude : 0;
}

const char* CPet::GetGradeName() { return PetGradeText(GetAttr(kAttrGrade)); }

// Joins up to three parts in the order skills, aptitudes, strengthening. The strengthening row is
// looked up first because without it the whole title stays empty, whatever the other tables hold.
const char* CPet::GetTitle() {
  std::memset(g_titleText, 0, sizeof g_titleText);
  if (m_resourceMgr == nullptr) return g_titleText;
  const int strengthenCount = GetAttr(kAttrStrengthenCount);
  IResTable* skillTitles = m_resourceMgr->GetTable(kResTablePetSkillTitle);
  IResTable* giftTitles = m_resourceMgr->GetTable(kResTablePetGiftTitle);
  IResTable* strengthenTitles = m_resourceMgr->GetTable(kResTablePetStrengthenTitle);
  // Each missing table is reported on its own before the common exit, so one call can report all
  // three.
  if (giftTitles == nullptr) ReportFailedCheck(kCheckLineGiftTitles);
  if (skillTitles == nullptr) ReportFailedCheck(kCheckLineSkillTitles);
  if (strengthenTitles == nullptr) ReportFailedCheck(kCheckLineStrengthenTitles);
  if (skillTitles == nullptr || giftTitles == nullptr || strengthenTitles == nullptr)
    return g_titleText;
  const PetCountTitleRow* strengthenRow = FindStrengthenTitleRow(strengthenTitles, strengthenCount);
  if (strengthenRow == nullptr) return g_titleText;

  std::string title;
  int levelledSkills = 0;
  // Counts the cells holding a skill of level 2 or higher; cells with an ID of 0 or less are
  // passed over. With a count of 0 the skill part is left out.
  for (int cell = 0; cell < SkillGridBlock::kCellRoom; ++cell) {
    const int skill = GetSkillID(cell);
    if (skill > 0 && pet::SkillLevelOf(skill) >= 2) ++levelledSkills;
  }
  if (levelledSkills > 0) title += TitleText(FindSkillTitleRow(skillTitles, levelledSkills));
  // The sum of the four primary aptitudes selects the row; an attribute without an entry adds 0.
  const int aptitudeSum = GetAptitude(3) + GetAptitude(1) + GetAptitude(2) + GetAptitude(4);
  title += TitleText(FindGiftTitleRow(giftTitles, aptitudeSum));
  title += TitleText(strengthenRow);
  // At most 19 bytes, cut in the middle of a character if it must be.
  const std::size_t kept = std::min<std::size_t>(title.size(), kTitleSize - 1);
  // A shorter title is ended by the zeros written at the start: 8 bytes copied leave byte 8 at
  // zero.
  std::memcpy(g_titleText, title.data(), kept);
  g_titleText[kTitleSize - 1] = '\0';
  return g_titleText;
}

// ---- Behaviour text ----------------------------------------------------------

const char* CPet::FormatBehaviourText() {
  // Cleared first, so each early return yields an empty text rather than that of the previous
  // call.
  std::memset(g_behaviourText, 0, sizeof g_behaviourText);
  const int key = BehaviourKeyOf(KindRowOrNull());
  if (key <= 0 || m_behaviorStateMgr == nullptr) return g_behaviourText;
  const BehaviorStateRecord* record = m_behaviorStateMgr->GetStateRecord(key, 1);
  if (record == nullptr) return g_behaviourText;
  // The record's texts are read within their fields.
  const std::string textA(FieldText(record->textA));
  // The string copies supply the terminating zero up to which the format call reads.
  const std::string textB(FieldText(record->textB));
  FormatBounded(g_behaviourText, kBehaviourSize, 1, TEXT(PetBehaviourFormat), textA.c_str(),
                textB.c_str());
  return g_behaviourText;
}

// ---- Views -------------------------------------------------------------------

// A new view module of the view class in *slot; its IAvatar, or null (a
// module that is no avatar is given back at once).
IAvatar* CPet::MakeView(IModule** slot) {
  IModuleRegistry* registry = KernelRegistry();
  if (registry == nullptr) return nullptr;
  IModule* module = registry->CreateModule(TEXT(PetViewClassKey));
  if (module == nullptr) return nullptr;
  IAvatar* view = ServiceFromModule<IAvatar>(module);
  if (view == nullptr) {
    // The slot is not yet set, so nothing would be left to release this module by later.
    registry->ReleaseModule(module->GetName(), module->GetID());
    return nullptr;
  }
  *slot = module;
  return view;
}

// The slot is cleared only when the release does not return -1; after a failure the pointer stays
// for another attempt.
void CPet::ReleaseView(IModule** slot) {
  IModuleRegistry* registry = KernelRegistry();
  if (*slot == nullptr || registry == nullptr) return;
  if (registry->ReleaseModule((*slot)->GetName(), (*slot)->GetID()) != -1) *slot = nullptr;
}

// Uses m_templateMgr unchecked: the caller must have tested it.
void CPet::SetViewTemplateFromKind(IAvatar* view) {
  view->SetTemplate(m_templateMgr->GetTemplate(GetTemplateID(), 1), 0);
}

// Without an actor avatar the view keeps the template it already has.
void CPet::CopyActorTemplate(IAvatar* view) {
  if (IAvatar* actorAvatar = ActorAvatar()) view->SetTemplate(actorAvatar->GetTemplate(1), 0);
}

// Creates the view on first use and keeps its module in m_avatarView for later calls.
IAvatar* CPet::GetAvatarView() {
  IAvatar* view = ServiceFromModule<IAvatar>(m_avatarView);
  if (view == nullptr) {
    if (m_templateMgr == nullptr || KernelRegistry() == nullptr) return nullptr;
    view = MakeView(&m_avatarView);
    if (view != nullptr) {
      // The kind's template goes first as the fallback; the actor's own, if there is one, then
      // replaces it.
      SetViewTemplateFromKind(view);
      CopyActorTemplate(view);
    }
  }
  // For any other source the refresh flag stays set and the view is returned unchanged.
  if (view != nullptr && m_avatarNeedsRefresh &&
      (m_source == kPetSourceOwn || m_source == kPetSourceViewed)) {
    if (m_source == kPetSourceViewed) {
      // Returns before the flag is cleared, so the refresh is still due at the next call.
      if (m_templateMgr == nullptr) return nullptr;
      SetViewTemplateFromKind(view);
    }
    CopyActorTemplate(view);
    m_avatarNeedsRefresh = false;
  }
  return view;
}

// Without a key, manager or record the portrait keeps its present ID.
void CPet::SetPortraitFromKind(IAvatar* portrait) {
  const int key = BehaviourKeyOf(KindRowOrNull());
  if (key <= 0 || m_behaviorStateMgr == nullptr) return;
  if (const BehaviorStateRecord* record = m_behaviorStateMgr->GetStateRecord(key, 1))
    portrait->SetPortraitID(kPortraitIdBase | record->portraitValue);
}

IAvatar* CPet::GetPortraitView() {
  IAvatar* view = ServiceFromModule<IAvatar>(m_portraitView);
  if (view == nullptr) {
    view = MakeView(&m_portraitView);
    if (view == nullptr) return nullptr;
    SetPortraitFromKind(view);
  }
  // Only a viewed pet has its portrait set again; for other sources it stays as set at creation.
  if (m_source == kPetSourceViewed && m_portraitNeedsRefresh) {
    SetPortraitFromKind(view);
    m_portraitNeedsRefresh = false;
  }
  return view;
}
