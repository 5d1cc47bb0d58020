// The numbers that the module library and its host both use: the host
// events of the modules' message maps (category and code), the item
// containers of the pet windows and the pet windows' reminder channel.
//
// Rules:
//  - Each number is written here once; the library's sources and the host
//    name it from here. The library reaches a pet-window container by kind
//    and column (PetContainerOf), which reads these names.
//  - Only constants: the host may include this header as it stands.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Host events (category, code). Parameters not named are 0 or not read.

// The system events that every module's message map answers: the start
// (2, 1) and the stop (2, 4).
inline constexpr std::uint32_t kCategorySystem = 2;
inline constexpr std::uint32_t kCodeStart = 1;
inline constexpr std::uint32_t kCodeStop = 4;

inline constexpr std::uint32_t kCategoryGame = 2600;
inline constexpr std::uint32_t kCodeHostNotice = 1135;       // p2: a reminder number
inline constexpr std::uint32_t kCodeLevelChanged = 1206;     // p1 new level - 1, p2 new level
inline constexpr std::uint32_t kCodeTemporaryRecall = 1207;  // p1 1: recall, else re-summon
inline constexpr std::uint32_t kCodeUICommand = 1301;        // p1 command, p2 integer, p3 text
inline constexpr std::uint32_t kCodeCastSkill = 1503;        // p1 skill, p2 target IActor* or 0
inline constexpr std::uint32_t kCodeCombatTarget = 1805;     // p1: the hero's combat target

// (2700, n): network message n received, p2 its decoded body.
inline constexpr std::uint32_t kCategoryNetMessage = 2700;

// Sent with a summon request, p1 4.
inline constexpr std::uint32_t kCategorySummonNotice = 2900;
inline constexpr std::uint32_t kCodeSummonNotice = 9;

// A deferred item move was confirmed.
inline constexpr std::uint32_t kCategoryItemMove = 3000;
inline constexpr std::uint32_t kCodeDeferredMove = 2;

// Pet items: may the item of kind p1 be used (answered with (3100, 6)), and
// use it.
inline constexpr std::uint32_t kCategoryItemUse = 3100;
inline constexpr std::uint32_t kCodeUsableQuery = 5;
inline constexpr std::uint32_t kCodeUsableAnswer = 6;
inline constexpr std::uint32_t kCodeUseRequest = 7;

// An item of the player's bag was used, p2 its place.
inline constexpr std::uint32_t kCategoryBagItem = 3300;
inline constexpr std::uint32_t kCodeBagItemUsed = 5;

// The UI commands stop.
inline constexpr std::uint32_t kCategoryClose = 3500;
inline constexpr std::uint32_t kCodeClose = 105;

// A host dialog's answer: p1 dialog number, p2 button.
inline constexpr std::uint32_t kCategoryDialog = 3900;
inline constexpr std::uint32_t kCodeDialogAnswer = 2;

// The scene was left (no action in the library).
inline constexpr std::uint32_t kCategoryScene = 4700;
inline constexpr std::uint32_t kCodeSceneLeft = 2;

// (5200, k): result k of a pet protocol exchange.
inline constexpr std::uint32_t kCategoryProtocolResult = 5200;
inline constexpr std::uint32_t kCodePetBarAction = 26;

// ---------------------------------------------------------------------------
// Item containers of the pet windows.

enum PetWindowContainer : int {
  kContainerPlayerBag = 1,  // the player's bag
  // The player's own pets.
  kContainerPetBag = 10,         // cell = bag index
  kContainerPetEquipment = 11,   // six slots per pet
  kContainerPetSkillCells = 45,  // a row per bag index
  kContainerPetBandCells = 46,   // a row per bag index
  kContainerPetSkillBooks = 47,  // the one-cell skill-book grid
  kContainerSummonedPetBar = 52,
  // The target of a learned skill and of a wash-point use (position: the
  // pet's bag index), and the pet grid of the wash-point window.
  kContainerLearnSkill = 33,
  kContainerWashPoint = 55,
  // Another player's pet under view.
  kContainerViewedPet = 80,
  kContainerViewedEquipment = 81,
  kContainerViewedSkillCells = 82,
  kContainerViewedBandCells = 83,
  kContainerViewedPortrait = 84,  // also the viewed pet's skill-book column
};

// ---------------------------------------------------------------------------
// The channel of the pet windows' formatted reminders.
inline constexpr int kPetReminderChannel = 14;
