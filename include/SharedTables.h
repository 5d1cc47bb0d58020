// The shared constant tables of the host interface: the UI script events by
// number, the five text tables and the resource-table names by number.
//
// Rules:
//  - Every table exists once in the library. The UI event table is constant
//    data; the text tables and the resource-name table are built when the
//    library loads (their texts are stored scrambled and pass through
//    DecodeString once, then stay valid until the library is unloaded).
//  - The module fires UI script events by number (IGameUI::FireUIEvent) and
//    opens resource tables by number (IResourceMgr::GetTable); the names are
//    never sent anywhere by the library.
//  - Look-ups outside a table answer null (or "" where a text is shown), never
//    read past it.
//  - The functions below the UI event table live in the module library; the
//    host may use the constant parts of this header only.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// UI script events.

struct UIEventRecord {
  std::int32_t number;
  const char* name;
};

inline constexpr std::int32_t kUIEventFirst = 47;
inline constexpr std::int32_t kUIEventLast = 311;
inline constexpr std::size_t kUIEventCount = 265;

// The UI script events that the module fires.
enum UIEventNumber : std::int32_t {
  kUIEventPetActive = 76,           // "OnPetActive": the pet windows' common refresh
  kUIEventShowWindow = 85,          // "OnShowWindow"
  kUIEventCheckClosePPTips = 143,   // "OnCheckClosePPTips"
  kUIEventShowPetAIAccelBar = 174,  // "OnShowPetAIAccelBar"
  kUIEventCheckPetInfo = 239,       // "OnCheckPetInfo": another player's pet is shown
};

// Record i has the number 47 + i.
inline constexpr UIEventRecord kUIEventTable[kUIEventCount] = {
    {47, "OnUpdateValue"},
    {48, "OnUpdateList"},
    {49, "OnShowDialog"},
    {50, "OnTalkInfo"},
    {51, "OnUpdateBuddy"},
    {52, "OnTalkPrivate"},
    {53, "OnUpdateItemInfo"},
    {54, "OnTargetState"},
    {55, "OnTargetState2"},
    {56, "OnOpenNumInput"},
    {57, "OnEnterMap"},
    {58, "OnOpenEquipFoundDlg"},
    {59, "OnUpdateEquipFound"},
    {60, "OnOpenEquipRebuildDlg"},
    {61, "OnUpdateEquipRebuild"},
    {62, "OnOpenEquipRefineDlg"},
    {63, "OnUpdateEquipRefine"},
    {64, "OnOpenEquipBesetDlg"},
    {65, "OnUpdateEquipBeset"},
    {66, "OnOpenEquipActivateDlg"},
    {67, "OnUpdateEquipActivate"},
    {68, "OnOpenEquipComposeDlg"},
    {69, "OnUpdateEquipCompose"},
    {70, "OnOpenEquipSplitDlg"},
    {71, "OnOpenMaterialComposeDlg"},
    {72, "OnOpenProBar"},
    {73, "OnOpenEquipBindDlg"},
    {74, "OnOpenEquipExRefineDlg"},
    {75, "OnUpdateEquipExRefine"},
    {76, "OnPetActive"},
    {77, "OnUpdatePetPoints"},
    {78, "OnPetOpenTipsDlg"},
    {79, "OnOpenWareDlg"},
    {80, "UpdateEquipDlgAddpointInfo"},
    {81, "OnOpenNpcDlg"},
    {82, "OnUpdateTaskDialog"},
    {83, "OnShowTeamInviteDialog"},
    {84, "OnShowTeamDialog"},
    {85, "OnShowWindow"},
    {86, "OnUpdateTeamBar"},
    {87, "OnShowTaskBtnEffect"},
    {88, "OnShowFamilyBtnEffect"},
    {89, "OpenReviveDlg"},
    {90, "UpdateReviveDlgGray"},
    {91, "OnOperGatherBar"},
    {92, "OnOperSpellBar"},
    {93, "OnOpenPWorldRewardsPage"},
    {94, "OnOpenSkillDlg"},
    {95, "OnUpdateSkillDlg"},
    {96, "OnOpenP2PTrade"},
    {97, "OnOpenP2PTradeRequireDlg"},
    {98, "OnUpdateP2PTradeRequireDlgTime"},
    {99, "OnOpenP2PTradeLeftEditingFlag"},
    {100, "OnOpenP2PTradeLockFlag"},
    {101, "OnOpenP2PTradeUnLockFlag"},
    {102, "OnOpenP2PTradeLockFlag_right_temp"},
    {103, "OnInsertUrlText"},
    {104, "OnOpenPetUnloadDlg"},
    {105, "OnOpenNPCTradeBuy"},
    {106, "tradeNPC_updateItemBGImage"},
    {107, "tradeNPC_setSelectTab"},
    {108, "OnSetTradeNPCBtnStatus"},
    {109, "OnOpenItemsTobeRepaire"},
    {110, "OnOpenTradeNPCCheckInfoDlg"},
    {111, "OnSetTradeNPCPackLine"},
    {112, "OnTradeNPCUpdateMoney"},
    {113, "tradep2p_setUI"},
    {114, "tradep2p_setUIMoney"},
    {115, "OnShowSearchBtn"},
    {116, "OnOpenRideBar"},
    {117, "SetSearchBtnTips"},
    {118, "OnOpenStorageSystemUI"},
    {119, "OnStorageUpdateMoney"},
    {120, "OnSelSceneMapNPC"},
    {121, "OnSelSceneMapNPCFunc"},
    {122, "OnGetLinkText"},
    {123, "OnLinkToolTip"},
    {124, "OnRoleDetail"},
    {125, "OnShowRoleDetail"},
    {126, "OnGameQuit"},
    {127, "OpenTimingReviveDlg"},
    {128, "OnWindowChat"},
    {129, "OnOpenFindResult"},
    {130, "OnFindResultNum"},
    {131, "OnWinChatNoCreate"},
    {132, "OnWinChatOffline"},
    {133, "OnShowCursorTips"},
    {134, "OnEnterWorld"},
    {135, "OnUpdatePKPanel"},
    {136, "OnOpenPWorldSetting"},
    {137, "OnOpenPWorldEstimation"},
    {138, "OnUpdatePWorldEstimation"},
    {139, "OnTaskAccept"},
    {140, "OnTaskFinish"},
    {141, "OnTaskRemove"},
    {142, "OnTaskUpdate"},
    {143, "OnCheckClosePPTips"},
    {144, "OnOpenTipsBtn"},
    {145, "OnUpdateCapabilityValue"},
    {146, "OnBuddyAdd"},
    {147, "OnShowTaskChptrFinScr"},
    {148, "OnCloseTaskChptrFinScr"},
    {149, "OnCheckCloseNPCDialog"},
    {150, "OnOpenTaskTraceList"},
    {151, "UpdateTaskTraceList"},
    {152, "OnOpenTaskTraceTip"},
    {153, "OnOpenCredit"},
    {154, "OnUpdateTeamDlg"},
    {155, "OnUpdateFamilyMainUI"},
    {156, "OnEnterFamilyScene"},
    {157, "OnOpenStoneSplitDlg"},
    {158, "OnUpdateStoneSplit"},
    {159, "OnOpenOfflineReportDlg"},
    {160, "OnUpdateAutoFightDlg"},
    {161, "OnCheckClosePPTipsEx"},
    {162, "OnEquipComposeResult"},
    {163, "OnEquipRefineResult"},
    {164, "OnSetBagSlotCount"},
    {165, "SetStorageValidPages"},
    {166, "OnOpenPortableStorageBuyDlg"},
    {167, "OnOpenPPTip"},
    {168, "UpdateTaskTraceContiNextList"},
    {169, "OnOpenExitFollowStatus"},
    {170, "OnOpenPetSkillUnlockDlg"},
    {171, "OnOpenPetSkillResetDlg"},
    {172, "OnOpenPetSkillLearnDlg"},
    {173, "OnRewardRandingOver"},
    {174, "OnShowPetAIAccelBar"},
    {175, "OnOpenMallDlg"},
    {176, "OnUpdateMallData"},
    {177, "OnOpenPetMessageBox"},
    {178, "OnUpdatePShopSelDlgListUI"},
    {179, "OnUpdatePShopTradeBuyDlgListUI"},
    {180, "OnOpenPShopSelDlg"},
    {181, "OnOpenPShopTradeBuyDlg"},
    {182, "OnOpenPShopItemOptionDlg"},
    {183, "OnUpdatePShopSelDlgInfo"},
    {184, "OnUpdatePShopSelDlgNewRecord"},
    {185, "OnUpdateRoleXP2"},
    {186, "OnOpenAward"},
    {187, "OnUpdateAward"},
    {188, "OnClosePWorldUI"},
    {189, "OnFamilySceneTip"},
    {190, "OnFamilyQuizForMe"},
    {191, "OnFamilyQuizShowResult"},
    {192, "OnFamilyQuizProgress"},
    {193, "OnSetRefineStoneNumber"},
    {194, "OnOpenActivityDlg"},
    {195, "OnSetActivity1Info"},
    {196, "OnSetActivity1Item"},
    {197, "OnActivity1End"},
    {198, "OnClientTestScript"},
    {199, "OnCheckUpdateChatText"},
    {200, "OnRefreshPworldPostBoard"},
    {201, "OnSetTitleItemData"},
    {202, "OnSetTitleEffectValue"},
    {203, "OnShowFirstTitlePop"},
    {204, "OnSetAchievePoints"},
    {205, "OnGetNewTitle"},
    {206, "OnShowNewTitleMessage"},
    {207, "OnUpdateTitleOwnerCount"},
    {208, "OnExtendTitleItem"},
    {209, "OnInitInfectDlg"},
    {210, "OnUpdateRefineLabels"},
    {211, "OnReceiveMail"},
    {212, "OnShowMailBtn"},
    {213, "OnScreenMaskEffect"},
    {214, "OnUpdateChatDetail"},
    {215, "OnGetCharactorDetail"},
    {216, "OnSwitchChatChannel"},
    {217, "OnFeelingSetting"},
    {218, "OnSetNearTarget"},
    {219, "OnDoCardCompose"},
    {220, "OnOpenGiftDrawing"},
    {221, "OnCountAndQuitGame"},
    {222, "OnSetRepuItemData"},
    {223, "OnOpenFamilyDineStuffDlg"},
    {224, "OnUpdateFamilyDineTime"},
    {225, "OnUpdateFamilyDineDlgUI"},
    {226, "OnUpdateFamilyGuessUI"},
    {227, "OnUpdateFamilyDineStuffDlg"},
    {228, "OnUpdateHandleApply"},
    {229, "OnTargetExceptListUpdateIcon"},
    {230, "OnUpdateMallSellInfo"},
    {231, "OnCommodityPriceChanged"},
    {232, "ShowTeamMemberClearStatBtn"},
    {233, "OnUpdateGSExchangerPostOrderResult"},
    {234, "OnUpdateGSExchangerQueryOrderResult"},
    {235, "OnUpdateGSExchangerCancelOrderResult"},
    {236, "IsSkillDlgOpen"},
    {237, "OnOpenFamliySkillLearnDlg"},
    {238, "OnUpdateFamliySkillLearnDlg"},
    {239, "OnCheckPetInfo"},
    {240, "OnOpenFamilyUpgradeDlg"},
    {241, "OnOpenFamilyWageSettingDlg"},
    {242, "OnOpenFamilyJadeExchangeDlg"},
    {243, "OnOpenFamilyGetWageDlg"},
    {244, "OnUpdateTrainBeastSkillLearnDlg"},
    {245, "OnFlyFloaty"},
    {246, "OnFamilyUpGradeSelItem"},
    {247, "OpenTeamFollowLeader"},
    {248, "OnUpdateHonorData"},
    {249, "OnUpdateCheckedPetUI"},
    {250, "OnOpenCheatingAuthDlg"},
    {251, "OnOpenMoonwell"},
    {252, "OnOpenMoneyTicketExchageNotify"},
    {253, "OnOpenMoneyTicketExchage"},
    {254, "OnShowHeartspireReportDlg"},
    {255, "OnShowWardterraceCurDlg"},
    {256, "OnShowWardterraceReportDlg"},
    {257, "OnShowSkytrailShowDlg"},
    {258, "OnUpdateSkytrailShowDlg"},
    {259, "OnShowSkytrailReportDlg"},
    {260, "OnInfoSystemQuit"},
    {261, "OnUpdateAvititylistInfo"},
    {262, "OnRBPressCancleMenu"},
    {263, "OnReceiveTeamTransfer"},
    {264, "OnSurvivorEnterMap"},
    {265, "OnSurvivorKeyTime"},
    {266, "OnSurvivorLeaveMap"},
    {267, "OnSurvivorStatistisUpdate"},
    {268, "OnHorseRaceChangeMap"},
    {269, "OnHorseRaceUIUpdate"},
    {270, "OnF11StateChange"},
    {271, "OnHelpTextShow"},
    {272, "OnUpdateMallFashion"},
    {273, "OnShowPebbleStrikeSerialDlg"},
    {274, "OnShowChargeDlg"},
    {275, "OnShowSafeVerificationDlg"},
    {276, "OnShowSafeLockConfigDlg"},
    {277, "OnShowEquipLockDlg"},
    {278, "OnShowSetPasswordDlg"},
    {279, "OnShowRemindPasswordDlg"},
    {280, "OnUpdateWZCountInfo"},
    {281, "OnShowChangePasswordDlg"},
    {282, "OnShowSafeLockQuery"},
    {283, "OnShowSoftKeyboardDlg"},
    {284, "OnSetKeyboardHolderText"},
    {285, "OnUpdateSkillSoulInfo"},
    {286, "OnShowSafeVerificationDlgForDelRole"},
    {287, "OnOpenSubmitEggDlg"},
    {288, "OnOpenReffinePetDlg"},
    {289, "OnOpenHatchEggSucDlg"},
    {290, "OnJumpZoneWaitSeatNotify"},
    {291, "OnJumpZoneExcuteNotify"},
    {292, "OnJumpZoneQueueNotify"},
    {293, "OnUpdateBufActivities"},
    {294, "OnShowPWorldAppendRewardEntry"},
    {295, "OnUpdateGMCommandInfo"},
    {296, "OnNewRemindTips"},
    {297, "OnShowRelationUI"},
    {298, "OnUpdateRelationUI"},
    {299, "OnChallengeDemonsChangeMap"},
    {300, "OnChallengeDemonsUIUpdate"},
    {301, "OnOpenFamilyFriendDlg"},
    {302, "OnQuorexLoginResult"},
    {303, "OnRelShopUIUpdate"},
    {304, "OnTeamplatform"},
    {305, "OnGotoLoading"},
    {306, "OnUpdateGlorylist"},
    {307, "OpenTeamRecruitDlg"},
    {308, "OnOpenNpcDialogTimer"},
    {309, "OnOpenScreenMaskHelp"},
    {310, "OnTeamPlatformSetAim"},
    {311, "OnOpenPetCheckLevelUp"},
};

namespace sharedtables_detail {
constexpr bool UIEventNumbersRunWithoutGap() {
  for (std::size_t i = 0; i < kUIEventCount; ++i)
    if (kUIEventTable[i].number != kUIEventFirst + static_cast<std::int32_t>(i)) return false;
  return true;
}
}  // namespace sharedtables_detail
static_assert(sharedtables_detail::UIEventNumbersRunWithoutGap() &&
                  kUIEventTable[kUIEventCount - 1].number == kUIEventLast,
              "UI event numbers run from 47 to 311 without a gap");

// The name of a UI script event, or null for a number outside 47 to 311.
constexpr const char* UIEventName(std::int32_t number) {
  return number >= kUIEventFirst && number <= kUIEventLast
             ? kUIEventTable[number - kUIEventFirst].name
             : nullptr;
}

// ---------------------------------------------------------------------------
// Resource tables by number (IResourceMgr::GetTable).

struct ResourceNameRecord {
  std::int32_t number;  // equal to the record's position
  const char* name;     // the table's file name
};

inline constexpr std::int32_t kResourceNameCount = 54;

// The resource tables that the library opens or names.
enum ResourceTableNumber : std::int32_t {
  kResTableSkillRecords = 3,
  kResTablePetClass = 41,
  kResTablePetStar = 42,
  kResTablePet = 43,
  kResTablePetLevelGrowth = 44,  // "kx3_pet_prof.bin"
  kResTablePetKind = 45,         // "kx3_petdesc.bin"
  kResTablePetSkillTitle = 46,
  kResTablePetGiftTitle = 47,
  kResTablePetStrengthenTitle = 48,
  kResTablePetStrengthen = 49,
  kResTablePetFruit = 50,
  kResTableGuildFriendConf = 51,
  kResTableWorldCupDesc = 52,
  kResTableWorldCupTeamDesc = 53,
};

// Names of tables 41 to 53, which the library keeps in plain.
inline constexpr std::int32_t kFirstPlainResourceName = 41;
inline constexpr const char* kPlainResourceNames[kResourceNameCount - kFirstPlainResourceName] = {
    "kx3_pet_class.bin",
    "kx3_pet_star.bin",
    "kx3_pet.bin",
    "kx3_pet_prof.bin",
    "kx3_petdesc.bin",
    "kx3_pet_skill_title.bin",
    "kx3_pet_gift_title.bin",
    "kx3_pet_strengthen_times_title.bin",
    "kx3_pet_strengthen_times.bin",
    "kx3_pet_fruit_times.bin",
    "kx3_guildfriend_conf.bin",
    "kx3_worldcupdesc.bin",
    "kx3_worldcupteamdesc.bin",
};

// The 54 records of the resource-name table, numbers 0 to 53.
const ResourceNameRecord* ResourceNameTable();
// The file name of resource table `number`, or null outside 0 to 53.
const char* ResourceTableName(std::int32_t number);

// ---------------------------------------------------------------------------
// Text tables.

enum class SharedTextTable {
  kPetState,  // 5 entries: 0 to 2 name the pet states 0 to 2 (trace texts)
  kPetGrade,  // 5 entries: entry g - 1 names pet grade g
  kThird,     // 18 entries, not read
  kFourth,    // 3 entries, not read
  kFifth,     // 8 entries, not read; entry 4 is the colour code "/C42"
};

struct SharedTextTableView {
  const char* const* entries;
  int count;
};

// The entries of a text table (plain texts, valid until the library is
// unloaded).
SharedTextTableView SharedTexts(SharedTextTable table);
// The name of pet state 0 to 4; "" for any other state.
const char* PetStateText(int state);
// The name of pet grade 1 to 5; a grade outside 1 to 5 reads as grade 1.
const char* PetGradeText(int grade);
