// CPetItemUILogic, part 2: the nine item handlers, one per PetUseKind, and
// their shared steps. A handler checks the pet, finds the item in the bag
// when no position was given, and either sends the use at once (confirm 1,
// or an item that is never asked about) or shows the item's question or
// information dialog, whose acceptance sends it.
#include <cmath>
#include <cstdint>

#include "GameUI.h"
#include "IPetProtocolHandler.h"
#include "IPetSkillTabUILogic.h"
#include "ItemServices.h"
#include "PetItemUILogic.h"
#include "PetItemUIShared.h"
#include "PetItemUITexts.h"

using namespace petitemui;

namespace {

// The three values equal the kinds of the handlers that pass them: wash potion 1, life essence 2,
// strengthen stone 4. The other handlers open no information dialog and so need no style.
constexpr int kInfoStyleWash = 1;
constexpr int kInfoStyleEssence = 2;
constexpr int kInfoStyleStone = 4;

// Each of these numbers goes to Remind just before a handler gives up with nothing sent.
constexpr int kReminderFruitLimit = 21548;
constexpr int kReminderStrengthenLimit = 21550;
constexpr int kReminderCellNotSealed = 21557;

// The aptitude-draw table's probabilities are in units of 1/100,000,000.
constexpr double kProbabilityUnit = 100000000.0;

// The sixth skill cell must be sealed for the unseal item.
constexpr int kUnsealCell = 5;

}  // namespace

// ---------------------------------------------------------------------------
// Shared steps

bool CPetItemUILogic::HasPrerequisites(IPet* pet, bool needsSkillTab) const {
  // The handlers call this first and may then use these services and the pet without further
  // tests. The reminder system and the data tables are not covered and need their own null tests.
  // The unseal, reset, book and pill handlers also demand the skill tab.
  return m_pGameUI != nullptr && m_pItemLogic != nullptr && m_pInfoSystem != nullptr &&
         m_pProtocolHandler != nullptr && pet != nullptr &&
         (!needsSkillTab || m_pSkillTab != nullptr);
}

// A position other than -1 comes back unchanged, with no look at what lies there. Otherwise the
// filters are tried in the order given and the first hit wins: with {0, 1}, filter 1 is tried only
// after filter 0 finds nothing. The result is -1 when nothing fits.
int CPetItemUILogic::SearchBag(int bagPosition, int bagItemKind, std::initializer_list<int> filters,
                               int stage) const {
  // While OnUseItemRequest has m_nRequestFilter set, that filter replaces the handler's own list.
  // Trying the list as well could pick a bound item for a request that allowed unbound ones only.
  if (bagPosition == -1 && m_nRequestFilter != -1)
    return m_pItemLogic->FindBagItem(kBagContainer, 0, bagItemKind, m_nRequestFilter, stage);
  for (const int filter : filters) {
    if (bagPosition != -1) break;
    bagPosition = m_pItemLogic->FindBagItem(kBagContainer, 0, bagItemKind, filter, stage);
  }
  return bagPosition;
}

// Neither the pet nor the protocol handler is tested here, so the caller must have passed
// HasPrerequisites. The pet is named by its bag index. The extra value is the chosen skill cell
// for kinds 6 and 7, and 0 for the other handlers that send through here.
void CPetItemUILogic::SendUse(IPet* pet, int bagPosition, int extra) {
  m_pProtocolHandler->RequestUseItem(kBagContainer, bagPosition, -1, kPetBagContainer,
                                     pet->GetBagIndex(), -1, extra);
}

void CPetItemUILogic::AskUse(const char* text, IPet* pet, int kind, int bagPosition) {
  // OnDialogResult reads these values back by slot: the kind from p2, the tag from p3, container
  // and position from p4 and p5. A changed order here must be changed there too, or the answer is
  // not recognised.
  ShowQuestion(text, 1, kind, kItemQuestionTag, kBagContainer, bagPosition);
  // The identities of item and pet are taken now, while the dialog opens. AnswerItemQuestion
  // compares them later, so an OK that comes after the item has left its cell or another pet was
  // selected sends nothing.
  m_questions.Ask({QuestionShape::kItem, kind, kBagContainer, bagPosition},
                  {HeldItem(kBagContainer, bagPosition), IdentityOf(pet)});
}

void CPetItemUILogic::ShowNotice(const char* text, const char* title) {
  if (m_pGameUI == nullptr) return;
  // A null title stands for the default notice title; the life pill passes its own. The five zeros
  // fill the slots in which a question carries its values.
  m_pGameUI->MessageBox(text, title != nullptr ? title : TEXT(ItemNoticeTitle), kMessageBoxNotice,
                        0, 0, 0, 0, 0, kMessageBoxTag);
}

void CPetItemUILogic::ShowQuestion(const char* text, int p1, int p2, int p3, int p4, int p5) {
  if (m_pGameUI == nullptr) return;
  m_pGameUI->MessageBox(text, TEXT(ItemQuestionTitle), kMessageBoxQuestion, p1, p2, p3, p4, p5,
                        kMessageBoxTag);
}

bool CPetItemUILogic::IsAffordable(std::int32_t cost) const {
  // A negative cost is never affordable. OnItemUsableQuery relies on this when it passes -1 for a
  // missing table row.
  if (cost < 0 || m_pItemLogic == nullptr) return false;
  const std::uint64_t a = m_pItemLogic->GetMoney1();
  const std::uint64_t b = m_pItemLogic->GetMoney2();
  const auto need = static_cast<std::uint64_t>(cost);
  // The sum alone could wrap around. If neither amount covers the need by itself, both are below
  // 2^31 and the sum is exact. With a need of 100 and amounts of 60 and 50, only the third test
  // succeeds.
  return a >= need || b >= need || a + b >= need;
}

// ---------------------------------------------------------------------------
// Kind 1: wash potion

int CPetItemUILogic::UseWashPotion(IPet* pet, int, int confirm, int bagPosition) {
  if (!HasPrerequisites(pet, false)) return 0;
  bagPosition = SearchBag(bagPosition, kBagKindWashPotion, {2}, 0);
  if (bagPosition == -1) {
    ShowNotice(TEXT(ItemMissingWashPotion));
    return 0;
  }
  if (confirm == 1) {
    SendUse(pet, bagPosition, 0);
    return 1;
  }
  const auto text = FormatText(kWashPotionQuestion, DisplayName(pet).c_str(), DisplayLevel(pet));
  // The dialog gets texts and a style, but neither the pet nor the position, and nothing is
  // entered in m_questions, unlike the kinds that go through AskUse.
  m_pInfoSystem->ShowInfo(text.c_str(), TEXT(ItemInfoWashCaption), TEXT(ItemInfoWashAccept),
                          kInfoStyleWash);
  return 1;
}

// ---------------------------------------------------------------------------
// Kind 2: life essence

std::string CPetItemUILogic::LifeEssenceRateText(float rate) const {
  // The rate is a percentage, not a fraction. 99.5 gives the certain text, 0.5 the below-one text
  // and 0.02 the unlikely text, while 37.9 passes all three tests and is cut to 37.
  if (rate > 99.0f) return TEXT(ItemRateCertain);
  if (rate > 0.04f && rate < 1.0f) return TEXT(ItemRateBelowOne);
  if (rate >= 0.0f && rate <= 0.04f) return TEXT(ItemRateUnlikely);
  // From 1 to 99, or negative: the whole percentage (a NaN shows as 0).
  const long long whole = std::isfinite(rate) ? static_cast<long long>(rate) : 0;
  return std::string(TEXT(ItemRatePrefix)) + std::to_string(whole) + TEXT(ItemRateSuffix);
}

int CPetItemUILogic::UseLifeEssence(IPet* pet, int, int confirm, int bagPosition) {
  if (!HasPrerequisites(pet, false)) return 0;
  bagPosition = SearchBag(bagPosition, kBagKindLifeEssence, {2}, 0);
  if (bagPosition == -1) {
    ShowNotice(TEXT(ItemMissingLifeEssence));
    return 0;
  }
  if (confirm == 1) {
    SendUse(pet, bagPosition, 0);
    return 1;
  }

  // The chance that a new draw of each birth aptitude factor comes out
  // higher: every row at or above the factor counts in full, the row that
  // holds it by the part of its range above the factor.
  float sums[4] = {};
  const PetRecord* record = pet->GetPetRecord();
  // If one of these is missing, the loop is skipped and the sums stay 0. The dialog still opens,
  // with the unlikely text for all four attributes.
  if (record != nullptr && m_pAptitudeDrawTable != nullptr && pet->GetKindRow() != nullptr &&
      pet->GetLevelRow() != nullptr && pet->GetClassRow() != nullptr) {
    const int rows = m_pAptitudeDrawTable->GetRowCount();
    for (int index = 0; index < rows; ++index) {
      const void* row = m_pAptitudeDrawTable->GetRowAt(index);
      if (row == nullptr) continue;
      const auto draw = LoadField<PetAptitudeDrawRow>(row, 0);
      // The 64-bit copies keep the differences below exact even where a range spans all 32-bit
      // values.
      const std::int64_t lo = draw.minimum;
      const std::int64_t hi = draw.maximum;
      const double probability = draw.factor / kProbabilityUnit;
      for (int k = 0; k < 4; ++k) {
        const std::int64_t factor = record->data.birthFactors[k].factor;
        if (lo >= factor) {
          sums[k] += static_cast<float>(probability);
        } else if (factor <= hi) {
          // Here lo < factor <= hi, so the divisor is at least 2. For a range of 10 to 19 and a
          // factor of 15, the values 16 to 19 are four of ten, which gives 0.4. With a row
          // probability of 0.25 the row adds 0.1, shown later as 10 percent.
          const double part = static_cast<double>(hi - factor) / static_cast<double>(hi - lo + 1);
          sums[k] += static_cast<float>(part * probability);
        }
      }
    }
  }
  std::string rates[4];
  for (int k = 0; k < 4; ++k) rates[k] = LifeEssenceRateText(sums[k] * 100.0f);

  // Lines in the order life, strength, spirit, wisdom: attributes 1, 3, 2, 4.
  const auto text =
      FormatText(kLifeEssenceQuestion, DisplayName(pet).c_str(), DisplayLevel(pet),
                 rates[0].c_str(), rates[2].c_str(), rates[1].c_str(), rates[3].c_str());
  m_pInfoSystem->ShowInfo(text.c_str(), TEXT(ItemInfoEssenceCaption), TEXT(ItemInfoEssenceAccept),
                          kInfoStyleEssence);
  return 1;
}

// ---------------------------------------------------------------------------
// Kind 3: aptitude fruit

int CPetItemUILogic::UseAptitudeFruit(IPet* pet, int kind, int confirm, int bagPosition) {
  if (!HasPrerequisites(pet, false)) return 0;
  // The limit is tested before the search, so a pet at its limit gets the reminder even when the
  // bag holds no fruit. Without a reminder system the use is still refused, but silently.
  if (pet->GetAttr(kAttrFruitUses) >= kFruitUsesLimit) {
    if (m_pRemindSystem != nullptr) m_pRemindSystem->Remind(kReminderFruitLimit, 0);
    return 0;
  }
  bagPosition = SearchBag(bagPosition, kBagKindAptitudeFruit, {2}, 0);
  if (bagPosition == -1) {
    ShowNotice(TEXT(ItemMissingAptitudeFruit));
    return 0;
  }
  if (confirm == 1) {
    SendUse(pet, bagPosition, 0);
    return 1;
  }
  const auto text = FormatText(kAptitudeFruitQuestion, RecordFruitUses(pet),
                               DisplayName(pet).c_str(), DisplayLevel(pet));
  AskUse(text.c_str(), pet, kind, bagPosition);
  return 1;
}

// ---------------------------------------------------------------------------
// Kind 4: strengthen stone

int CPetItemUILogic::UseStrengthenStone(IPet* pet, int, int confirm, int bagPosition) {
  if (!HasPrerequisites(pet, false)) return 0;
  if (pet->GetAttr(kAttrStrengthenCount) >= kStrengthenCountLimit && m_pRemindSystem != nullptr) {
    m_pRemindSystem->Remind(kReminderStrengthenLimit, 0);
    return 0;
  }
  // The stage goes into the bag search and also picks the notice when nothing is found. A count of
  // 4 gives stage 2, and with it the stage 2 text.
  const int stage = GetStrengthenStage(pet);
  bagPosition = SearchBag(bagPosition, kBagKindStrengthenStone, {2}, stage);
  if (bagPosition == -1) {
    ShowNotice(stage == 1   ? TEXT(ItemMissingStoneStage1)
               : stage == 2 ? TEXT(ItemMissingStoneStage2)
               : stage == 3 ? TEXT(ItemMissingStoneStage3)
                            : TEXT(ItemMissingStone));
    return 0;
  }
  if (confirm == 1) {
    SendUse(pet, bagPosition, 0);
    return 1;
  }
  // The table is keyed by the strengthen count: the row of the count now and
  // the row of the count that this stone would reach.
  const int count = m_pStrengthenTable != nullptr ? RecordStrengthenCount(pet) : 0;
  const StrengthenStageValues values = ReadStrengthenStages(m_pStrengthenTable, count);
  // The next cost is used twice, to choose between the affordable and the too-high piece and as
  // the number itself. The dialog opens in both cases.
  const auto text =
      FormatText(kStrengthenStoneQuestion, DisplayName(pet).c_str(), DisplayLevel(pet), count,
                 values.valueNow, count + 1, values.valueNext, values.secondValueNext,
                 IsAffordable(values.costNext) ? kCostAffordable : kCostTooHigh, values.costNext);
  m_pInfoSystem->ShowInfo(text.c_str(), TEXT(ItemInfoStoneCaption), TEXT(ItemInfoStoneAccept),
                          kInfoStyleStone);
  return 1;
}

// ---------------------------------------------------------------------------
// Kind 5: direct-use item, sent at once

int CPetItemUILogic::UseDirectItem(IPet* pet, int, int, int bagPosition) {
  if (!HasPrerequisites(pet, false)) return 0;
  bagPosition = SearchBag(bagPosition, kBagKindDirectItem, {2}, 0);
  if (bagPosition == -1) {
    ShowNotice(TEXT(ItemMissingDirectItem));
    return 0;
  }
  // The confirm value is ignored, so a caller that passes 0 gets the same immediate request as one
  // that passes 1.
  SendUse(pet, bagPosition, 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Kinds 6 and 7: skill-unseal and skill-reset items

int CPetItemUILogic::UseSkillUnsealItem(IPet* pet, int kind, int confirm, int bagPosition) {
  if (!HasPrerequisites(pet, true)) return 0;
  if (const PetRecord* record = pet->GetPetRecord()) {
    // This test runs only if the pet has a record; without one the handler goes straight on to the
    // search.
    if (record->data.skillGrid.cells[kUnsealCell].state != kSkillCellSealed) {
      if (m_pRemindSystem != nullptr) m_pRemindSystem->Remind(kReminderCellNotSealed, 0);
      return 0;
    }
  }
  // Filter 0 comes before filter 1, so a bound item is used up before an unbound one.
  bagPosition = SearchBag(bagPosition, kBagKindSkillUnseal, {0, 1}, 0);
  if (bagPosition == -1) {
    ShowNotice(TEXT(ItemMissingUnsealItem));
    return 0;
  }
  if (confirm == 1) {
    // The chosen cell is read at the moment of sending. On the question path AnswerItemQuestion
    // reads it when the OK arrives, so a cell chosen while the dialog is open counts.
    SendUse(pet, bagPosition, GridChosenFor(kUseSkillUnseal));
    return 1;
  }
  const auto text = FormatText(kSkillUnsealQuestion, DisplayName(pet).c_str(), DisplayLevel(pet));
  AskUse(text.c_str(), pet, kind, bagPosition);
  return 1;
}

int CPetItemUILogic::UseSkillResetItem(IPet* pet, int kind, int confirm, int bagPosition) {
  if (!HasPrerequisites(pet, true)) return 0;
  bagPosition = SearchBag(bagPosition, kBagKindSkillReset, {0, 1}, 0);
  if (bagPosition == -1) {
    ShowNotice(TEXT(ItemMissingResetItem));
    return 0;
  }
  if (confirm == 1) {
    SendUse(pet, bagPosition, GridChosenFor(kUseSkillReset));
    return 1;
  }
  const auto text = FormatText(kSkillResetQuestion, DisplayName(pet).c_str(), DisplayLevel(pet));
  AskUse(text.c_str(), pet, kind, bagPosition);
  return 1;
}

// ---------------------------------------------------------------------------
// Kind 8: the book of the skill-book grid (the bag position is not used)

int CPetItemUILogic::UseSkillBook(IPet* pet, int kind, int confirm, int) {
  if (!HasPrerequisites(pet, true)) return 0;
  // The copy's bag cell must still hold the book the copy was made from.
  const std::optional<GridBook> book = FindGridBook();
  // The order matters: the book may be read only after the first test has shown that there is one.
  // StillHolds then compares the source cell with the identity kept in m_gridBook.
  if (!book || book->sourceContainer == -1 || book->sourceCell == -1 ||
      !StillHolds(book->sourceContainer, book->sourceCell, m_gridBook)) {
    ShowNotice(TEXT(ItemMissingSkillBook));
    return 0;
  }
  if (confirm == 1) {
    // SendUse would not do here, since it always names kBagContainer, while the book is sent with
    // the container its copy was made from.
    m_pProtocolHandler->RequestUseItem(book->sourceContainer, book->sourceCell, -1,
                                       kPetBagContainer, pet->GetBagIndex(), -1,
                                       GridChosenFor(kUseSkillBook));
    return 1;
  }
  const auto text = FormatText(TEXT(ItemSkillBookQuestion), DisplayName(pet).c_str(),
                               TypeText(book->type->name).c_str());
  ShowQuestion(text.c_str(), 1, kind, kItemQuestionTag, book->sourceContainer, book->sourceCell);
  // The stored identity is m_gridBook itself, which the check above has just found equal to what
  // the source cell holds.
  m_questions.Ask({QuestionShape::kItem, kind, book->sourceContainer, book->sourceCell},
                  {m_gridBook, IdentityOf(pet)});
  return 1;
}

// ---------------------------------------------------------------------------
// Kind 10: life pill (searches the bag itself and is never asked about)

int CPetItemUILogic::UseLifePill(IPet* pet, int, int, int) {
  if (!HasPrerequisites(pet, true)) return 0;
  int bagPosition = SearchBag(-1, kBagKindLifePill, {0, 1}, 0);
  if (bagPosition == -1) {
    ShowNotice(kLifePillMissing, kConfirmTitle);
    return 0;
  }
  const int lifeMax = pet->GetLifeMax();
  // The pill is looked for first, so a player without one gets the missing notice even at full
  // life. Life 80 of 100 sends the use, 100 of 100 does not, and a maximum of 0 is treated as
  // full.
  if (lifeMax > 0 && pet->GetLife() < lifeMax) {
    SendUse(pet, bagPosition, 0);
    return 1;
  }
  ShowNotice(kLifePillFull, kConfirmTitle);
  return 0;
}
