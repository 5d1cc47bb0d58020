// CPetItemUILogic, part 3: the server's pet-option results. A result ends
// the pending item, stores the pet's new record in the pet bag, reloads the
// pet the record names where its values changed (not the selected pet, which
// may be another by then), and shows the result's reminder; a failure shows
// the server's result code as the reminder. The life change and the
// attribute-point check touch no pending item.
#include <algorithm>
#include <cstdint>

#include "Exports.h"
#include "GameUI.h"
#include "IPetPackLogic.h"
#include "IPetSkillTabUILogic.h"
#include "IPetStateTabUILogic.h"
#include "PetItemUILogic.h"
#include "PetItemUIShared.h"
#include "PetItemUITexts.h"

using namespace petitemui;

namespace {

constexpr int kReminderWashed = 21511;
constexpr int kReminderOption3 = 51010;
constexpr int kReminderOption13 = 21563;
constexpr int kReminderOption14 = 21560;
constexpr int kReminderOption15 = 21559;
constexpr int kReminderOption16 = 21562;
constexpr int kReminderOption17 = 21564;
constexpr int kReminderOption19 = 51112;
constexpr int kReminderCellType = 21571;
constexpr int kReminderStrengthenFailed = 21549;

constexpr int kCodePointCheckClean = 21596;
constexpr int kCodePointCheckFixed = 221597;

// The grade of a failed strengthening by the count reached so far.
const char* StrengthenGradeText(int count) {
  return count < 3 ? TEXT(ItemGradeLow) : count < 6 ? TEXT(ItemGradeMiddle) : TEXT(ItemGradeHigh);
}

const char* CellTypeText(int cellType) {
  switch (cellType) {
    case 8:
      return TEXT(ItemCellTypeAttack);
    case 9:
      return TEXT(ItemCellTypeDefence);
    case 10:
      return TEXT(ItemCellTypeSupport);
    default:
      return nullptr;
  }
}

std::int32_t AptitudeOf(const PetRecord& record, int k) { return record.data.primary[k].aptitude; }

}  // namespace

// ---------------------------------------------------------------------------
// Shared steps

void CPetItemUILogic::StoreRecord(const PetRecord& record) {
  if (m_pPetPack != nullptr) m_pPetPack->UpdatePetRecord(&record, 0);
}

void CPetItemUILogic::FireUIEvent76() {
  if (m_pGameUI != nullptr) m_pGameUI->FireUIEvent(kUIEventPetActive, "");
}

void CPetItemUILogic::ShowReminder(int number) {
  if (m_pRemindSystem != nullptr) m_pRemindSystem->Remind(number, 0);
}

void CPetItemUILogic::ShowFailure(int code) {
  ClearPendingItem();
  ShowReminder(code);
}

// The bag's pet at the index the record names: a result is written to that
// pet only, whichever pet the window shows meanwhile.
IPet* CPetItemUILogic::PetNamedBy(const PetRecord& record) const {
  return m_pPetPack != nullptr ? m_pPetPack->GetPet(record.bagIndex, kPetKindOwn) : nullptr;
}

// Reloads the pet the record names from its record. Full pools take the new
// maxima; otherwise each pool keeps its value when that is below the new
// maximum.
void CPetItemUILogic::ReloadNamedPet(const PetRecord& record, bool fullPools) {
  IPet* pet = PetNamedBy(record);
  if (pet == nullptr) return;
  const int pool104 = pet->GetAttr(kAttrLivePool104);
  const int pool105 = pet->GetAttr(kAttrLivePool105);
  pet->Load(pet->GetBagIndex());
  const int max104 = pet->GetAttr(kAttrLivePoolMax104);
  const int max105 = pet->GetAttr(kAttrLivePoolMax105);
  pet->SetAttr(kAttrLivePool104, fullPools ? max104 : std::min(pool104, max104));
  pet->SetAttr(kAttrLivePool105, fullPools ? max105 : std::min(pool105, max105));
  if (fullPools && m_pPetPack != nullptr) {
    if (const PetRecord* stored = pet->GetPetRecord())
      m_pPetPack->UpdatePetSkillGrid(pet->GetBagIndex(), stored->data.skillGrid,
                                     kSkillChangesSilent, kPetKindOwn);
  }
  FireUIEvent76();
}

void CPetItemUILogic::RefreshCapped(int reminder, const PetRecord& record) {
  ClearPendingItem();
  StoreRecord(record);
  ReloadNamedPet(record, false);
  ShowReminder(reminder);
}

// The aptitude changes of the new record against the record of the pet it
// names as that is now, in the order life, strength, spirit, wisdom
// (attributes 1, 3, 2, 4). Differences are taken in 64 bits: two 32-bit
// aptitudes cannot overflow them.
void CPetItemUILogic::ShowAptitudeNotice(const PetRecord& record) {
  IPet* pet = PetNamedBy(record);
  const PetRecord* now = pet != nullptr ? pet->GetPetRecord() : nullptr;
  if (m_pGameUI == nullptr || now == nullptr) return;
  long long change[4];
  for (int k = 0; k < 4; ++k)
    change[k] = static_cast<long long>(AptitudeOf(record, k)) - AptitudeOf(*now, k);
  const bool unchanged = change[0] == 0 && change[1] == 0 && change[2] == 0 && change[3] == 0;
  const auto text =
      unchanged ? FormatText(TEXT(ItemAptitudeUnchanged), 0LL, 0LL, 0LL, 0LL)
                : FormatText(TEXT(ItemAptitudeChanged), change[0], change[2], change[1], change[3]);
  ShowNotice(text.c_str());
}

// ---------------------------------------------------------------------------
// Successes

void CPetItemUILogic::OnOption2Ok(PetRecord record) {
  ClearPendingItem();
  StoreRecord(record);
  ReloadNamedPet(record, true);
  ShowReminder(kReminderWashed);
}

void CPetItemUILogic::OnOption3Ok(PetRecord record) {
  ClearPendingItem();
  StoreRecord(record);
  ShowReminder(kReminderOption3);
}

void CPetItemUILogic::OnOption13Ok(PetRecord record) {
  ClearPendingItem();
  StoreRecord(record);
  ShowReminder(kReminderOption13);
}

void CPetItemUILogic::OnOption14Ok(PetRecord record) { RefreshCapped(kReminderOption14, record); }

void CPetItemUILogic::OnOption15Ok(PetRecord record) { RefreshCapped(kReminderOption15, record); }

void CPetItemUILogic::OnOption16Ok(PetRecord record) {
  ShowAptitudeNotice(record);
  RefreshCapped(kReminderOption16, record);
}

void CPetItemUILogic::OnOption17Ok(PetRecord record) {
  ClearPendingItem();
  StoreRecord(record);
  ShowReminder(kReminderOption17);
}

// The skill grid changed its cell types: the new type of the chosen cell is
// shown, and the new grid written onto the pet the record names (with its
// changes against that pet's own cells shown); the record itself is not
// stored.
void CPetItemUILogic::OnOption18Ok(PetRecord record) {
  ClearPendingItem();
  if (m_pSkillTab != nullptr) {
    const int grid = m_pSkillTab->GetSelectedGrid(2);
    if (grid >= 1 && grid <= SkillGridBlock::kCellRoom) {
      const char* type = CellTypeText(record.data.skillGrid.cells[grid - 1].cellType);
      if (type != nullptr && m_pRemindSystem != nullptr)
        m_pRemindSystem->RemindFormat(kPetReminderChannel, kReminderCellType,
                                      TEXT(ItemResultFormat), type);
    }
  }
  IPet* pet = PetNamedBy(record);
  if (pet != nullptr && pet->GetPetRecord() != nullptr)
    m_pPetPack->UpdatePetSkillGrid(pet->GetBagIndex(), record.data.skillGrid, kSkillChangesShown,
                                   kPetKindOwn);
}

void CPetItemUILogic::OnOption19Ok(PetRecord record) {
  if (m_pPetPack == nullptr) return;
  ClearPendingItem();
  StoreRecord(record);
  ShowReminder(kReminderOption19);
}

// ---------------------------------------------------------------------------
// Failures

void CPetItemUILogic::OnOption2Failed(int result) { ShowFailure(result); }
void CPetItemUILogic::OnOption3Failed(int result) { ShowFailure(result); }
void CPetItemUILogic::OnOption13Failed(int result) { ShowFailure(result); }
void CPetItemUILogic::OnOption14Failed(int result) { ShowFailure(result); }
void CPetItemUILogic::OnOption17Failed(int result) { ShowFailure(result); }
void CPetItemUILogic::OnOption18Failed(int result) { ShowFailure(result); }
void CPetItemUILogic::OnOption19Failed(int result) { ShowFailure(result); }

// A failed strengthening names the grade of the stone by the selected pet's
// count; without a selected pet the plain reminder stands.
void CPetItemUILogic::OnOption15Failed(int result) {
  ClearPendingItem();
  IPet* pet = SelectedPet();
  if (result == kReminderStrengthenFailed && m_pRemindSystem != nullptr && pet != nullptr) {
    m_pRemindSystem->RemindFormat(kPetReminderChannel, kReminderStrengthenFailed,
                                  TEXT(ItemResultFormat),
                                  StrengthenGradeText(pet->GetAttr(kAttrStrengthenCount)));
    return;
  }
  ShowReminder(result);
}

void CPetItemUILogic::OnOption16Failed(int result) {
  if (m_pGameUI != nullptr)
    ShowNotice(FormatText(TEXT(ItemAptitudeUnchanged), 0LL, 0LL, 0LL, 0LL).c_str());
  ShowFailure(result);
}

// ---------------------------------------------------------------------------
// Life and the attribute-point check

void CPetItemUILogic::OnPetLifeChanged(PetLifeUpdate update) {
  if (m_pPetPack == nullptr) return;
  IPet* pet = m_pPetPack->GetPet(update.bagIndex, kPetKindOwn);
  PetRecord* record = pet != nullptr ? pet->GetPetRecord() : nullptr;
  if (record == nullptr) return;
  record->data.life = update.life;
  FireUIEvent76();
}

// The answer names the pet of the oldest check still waiting for one, not
// the pet checked last: another check may have gone out meanwhile.
void CPetItemUILogic::OnAttrPointCheckResult(int resultCode) {
  auto* stateTab = FindService<IPetStateTabUILogic>(menagerie2::kKeyPetStateTabUILogic);
  if (stateTab == nullptr) return;
  const int checkedIndex = stateTab->TakePointCheckAnswerIndex();
  if (m_pRemindSystem == nullptr || m_pGameUI == nullptr || m_pPetPack == nullptr) return;
  IPet* pet = m_pPetPack->GetPet(checkedIndex, kPetKindOwn);
  if (pet == nullptr) return;
  const char* format = resultCode == kCodePointCheckClean   ? kPointCheckClean
                       : resultCode == kCodePointCheckFixed ? kPointCheckFixed
                                                            : nullptr;
  if (format == nullptr) return;
  // At most 254 characters in the 256-byte buffer.
  const auto text =
      FormatInto<kPointCheckRoom>(kPointCheckRoom - 1, format, pet->GetPetName(), pet->GetLevel());
  ShowNotice(text.c_str(), kConfirmTitle);
}
