/*
 * Checks the older save record on real files: what a start loads, what a change writes, and what
 * survives a process killed in the middle of saving. A test typically puts text into the main or
 * backup file, calls Init on the DataWrapper singleton, then reads the files back with OnDisk.
 * ResetInstance followed by Instance and Init stands for a restart, so whatever is seen afterwards
 * came from disk. Two parameterized suites cover the choice between the copies and the single
 * changes to the record. The tests call Init before touching the record, and it writes as well as
 * loads.
 */
#include "data/older/DataWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/OldSaveTestSupport.h"
#include "data/localization/Localizator.h"
#include "data/tables/BalanceTables.h"
#include "progression/StartCustomizationController.h"
#include "support/Listening.h"

using Data::DataWrapper;

class DataWrapperTest : public OldSaveTest {};

// With neither file present, Init builds the default record and writes it twice, so both files
// already parse after the very first start. The backup is compared with the whole record in
// memory, and the checks that follow pin the defaults themselves.
TEST_F(DataWrapperTest, FreshInstallWritesBothCopiesOfACompleteNewRecord) {
    auto& w = DataWrapper::Instance();
    w.Init();
    ASSERT_TRUE(w.IsInited());
    const auto main = OnDisk(MainFile());
    const auto backup = OnDisk(BackupFile());
    ASSERT_TRUE(main && backup);
    EXPECT_EQ(*backup, w.currentData);
    const auto& d = w.currentData;
    // The size is asserted rather than expected because the loop below indexes six entries and
    // would run past a shorter list. The loop also fixes the order: entry i holds the skill type
    // with value i.
    ASSERT_EQ(d.skillList.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(static_cast<int>(d.skillList[i].type), i);
        EXPECT_EQ(d.skillList[i].level, 0);
    }
    ASSERT_EQ(d.visualList.size(), 8u);
    for (const auto& v : d.visualList) {
        EXPECT_EQ(v.level, 1);
        EXPECT_EQ(v.activeItemId, 0);
        // A wrong size has to stop the test before element 0 is read. The one starting item is
        // already viewed, so a new record has nothing to flag as unseen.
        ASSERT_EQ(v.availableItemList.size(), 1u);
        EXPECT_TRUE(v.availableItemList[0].isViewed);
    }
    EXPECT_EQ(d.HairColorList, std::vector<int>{0});
    EXPECT_EQ(d.prestigeActivatedList, std::vector<int>{1});
    EXPECT_EQ(d.currencyHard, 15);
    EXPECT_EQ(d.currentLevel, 1);
    EXPECT_EQ(d.maxLevel, 1);
    EXPECT_EQ(d.updateDataType, Data::UpdateDataType::update_0_45);
    EXPECT_EQ(d.floatParameters.size(), 9u);
    EXPECT_TRUE(StartCustomizationController::isActivateOnStart);
    EXPECT_TRUE(Logged(engine::LogType::Log, "Save data path: " + dataDir.string()));
}

// Which copy a start takes: the newest one that really parses.
struct CopyCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    std::string main;  // "" = no file
    std::string backup;
    bool backupNewer;
    // Checked twice: against the record in memory after Init, and against the files, at least one
    // of which must still hold it.
    std::string expectedNick;
    bool damagedMain =
        false;  // the main copy exists but does not parse: it is kept aside, never written over
};

class DataWrapperCopies : public OldSaveTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(DataWrapperCopies, TheNewestCopyThatParsesWins) {
    const CopyCase& c = GetParam();
    // An empty string leaves the file out altogether, while a single space creates a file that
    // does not parse. The two end differently, since only the second leaves something to keep
    // aside.
    if (!c.main.empty()) WriteText(MainFile(), c.main);
    if (!c.backup.empty()) WriteText(BackupFile(), c.backup);
    // The larger age is the older file. With backupNewer set, the main copy gets 20 and the backup
    // 10; otherwise main gets 10 and the backup 20. A backup on its own gets 10, but with no rival
    // its age decides nothing.
    if (!c.main.empty()) Age(MainFile(), c.backupNewer ? 20 : 10);
    if (!c.backup.empty()) Age(BackupFile(), c.backupNewer ? 10 : (c.main.empty() ? 10 : 20));
    // Ages of 10 and 20 do not tie, so this case copies the main file's time onto the backup
    // exactly. It is picked by its name: if the name changes in the list but not here, the case
    // turns into an ordinary newer-main case and still passes.
    if (std::string(c.name) == "EqualTimesKeepTheMainCopy") {
        const auto t = std::filesystem::last_write_time(MainFile());
        std::filesystem::last_write_time(BackupFile(), t);
    }
    auto& w = DataWrapper::Instance();
    w.Init();
    EXPECT_EQ(w.currentData.nick, c.expectedNick);
    EXPECT_EQ(AsideCount(), c.damagedMain ? 1 : 0);
    if (c.damagedMain) {
        // If no file name matched, the body would not run and nothing in this loop would fail; the
        // AsideCount check above rules that out.
        for (const auto& e : std::filesystem::directory_iterator(dataDir))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) {
                std::string kept;
                ASSERT_TRUE(engine::Files::Read(e.path().string(), kept));
                EXPECT_EQ(kept, c.main) << "the damaged copy is kept as it was";
            }
    }
    // The copy just loaded is still on disk after the load's own write.
    const auto main = OnDisk(MainFile());
    const auto backup = OnDisk(BackupFile());
    // Which file the load's own write lands in depends on the case, so the loaded record may be in
    // either one. Each result is tested before its nick is read.
    EXPECT_TRUE((main && main->nick == c.expectedNick) || (backup && backup->nick == c.expectedNick));
}

// The brace inside the nick has no partner, so a check that merely counted braces would reject
// this valid text. Only three members are given, which also shows that absent ones do not stop a
// record from loading.
const std::string kBraceInString = R"({"nick":"Curly { streamer","currentLevel":4,"updateDataType":7})";

// In the cases marked as damaged the main copy is the newer one and still loses, because being
// newest counts only if the text parses. A cut at 40 characters, a nick given as a number and a
// lone space must all be treated alike: the backup is loaded and the main text is kept aside.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataWrapperCopies,
    ::testing::Values(
        CopyCase{"BraceInsideAStringIsAValidCopy", kBraceInString, OldSaveTest::RecordText("Old"), false,
                 "Curly { streamer"},
        CopyCase{"TruncatedMainFallsBackToTheBackup", OldSaveTest::RecordText("Main").substr(0, 40),
                 OldSaveTest::RecordText("Backup"), false, "Backup", true},
        CopyCase{"MemberOfTheWrongTypeFallsBack", R"({"nick":5})", OldSaveTest::RecordText("Backup"), false,
                 "Backup", true},
        CopyCase{"NewerBackupWins", OldSaveTest::RecordText("Main"), OldSaveTest::RecordText("Backup"), true,
                 "Backup"},
        CopyCase{"NewerMainWins", OldSaveTest::RecordText("Main"), OldSaveTest::RecordText("Backup"), false,
                 "Main"},
        CopyCase{"EqualTimesKeepTheMainCopy", OldSaveTest::RecordText("Main"),
                 OldSaveTest::RecordText("Backup"), false, "Main"},
        CopyCase{"EmptyMainUsesTheBackup", " ", OldSaveTest::RecordText("Backup"), false, "Backup", true},
        CopyCase{"OnlyTheBackup", "", OldSaveTest::RecordText("Backup"), false, "Backup"}),
    [](const auto& info) { return std::string(info.param.name); });

// The backup is the only good copy here, so writing over it first would put the player's sole
// record at risk. Init must load it and then write to the absent main file, which is why main
// carries the nick "Backup" without any explicit save.
TEST_F(DataWrapperTest, OnlyBackupLoadedThenTheFirstWriteGoesToTheMainFile) {
    WriteText(BackupFile(), RecordText("Backup"));
    auto& w = DataWrapper::Instance();
    w.Init();
    const auto main = OnDisk(MainFile());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->nick, "Backup");
}

// One text is cut off after 30 characters and the other ends inside an array, so there is nothing
// to load. Init then starts from defaults, but both damaged texts must survive in files of their
// own.
TEST_F(DataWrapperTest, NeitherCopyParsesBothAreKeptAsideNeverOverwritten) {
    const std::string brokenMain = RecordText("Lost").substr(0, 30);
    const std::string brokenBackup = "{\"nick\": [";
    WriteText(MainFile(), brokenMain);
    WriteText(BackupFile(), brokenBackup);
    auto& w = DataWrapper::Instance();
    w.Init();
    // "Streamer" is the default nick, so seeing it proves that neither damaged text supplied any
    // part of the name.
    EXPECT_EQ(w.currentData.nick, "Streamer");
    EXPECT_EQ(AsideCount(), 2);
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(dataDir))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos)
            kept.push_back(ReadText(e.path()));
    // Directory iteration has no fixed order, so the two texts are searched for instead of being
    // compared by position.
    EXPECT_NE(std::find(kept.begin(), kept.end(), brokenMain), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), brokenBackup), kept.end());
    EXPECT_TRUE(Logged(engine::LogType::Error, "Incorrect Json: " + MainFile().string()));
    // Keeping the damaged files aside frees both names, and the same Init has to fill both again
    // with records that parse.
    EXPECT_TRUE(OnDisk(MainFile()) && OnDisk(BackupFile()));
}

// Plays three sessions separated by ResetInstance. The first saves a quest at progress 12 and
// leaves 20 unsaved, the second finds 12 and saves 20, and the third finds 20 with the reward
// still 300.
TEST_F(DataWrapperTest, QuestAndSkillChangesMadeInPlayReachDisk) {
    {
        auto& w = DataWrapper::Instance();
        w.Init();
        w.IncSkillLevel(Data::SkillType::Racing);
        auto quest = std::make_shared<BaseQuestData>(7, QuestGeneralType::Challenge,
                                                     QuestTaskType::GetTapCount, "q", "i", 0, 50, 300);
        w.AddQuest(quest);
        quest->progressValue = 12;  // a task component advances the very record in the list
        // The argument is the current time handed in by the caller. This first call writes
        // progress 12, while the one at 101.0 comes only 1.0 later and must not write.
        w.SaveChangesThrottled(100.0);
        w.SetQuestProgress(7, 20);
        w.SaveChangesThrottled(101.0);  // within the throttle: waits
    }
    // Dropping the instance does not flush waiting changes. The 20 set after the last write is
    // lost here, which is why the next session expects 12.
    DataWrapper::ResetInstance();
    {
        auto& w = DataWrapper::Instance();
        w.Init();
        EXPECT_EQ(w.GetSkillLevel(Data::SkillType::Racing), 1);
        ASSERT_EQ(w.QuestListLength(), 1);
        EXPECT_EQ(w.GetLastChellangeQuest()->progressValue, 12);
        w.SetQuestProgress(7, 20);
        // SaveIfChanged is not held back by the throttle, so the change is on disk as soon as it
        // returns true.
        ASSERT_TRUE(w.SaveIfChanged());
    }
    DataWrapper::ResetInstance();
    auto& w = DataWrapper::Instance();
    w.Init();
    EXPECT_EQ(w.GetLastChellangeQuest()->progressValue, 20);
    EXPECT_EQ(w.GetLastChellangeQuest()->rewardValue, 300);
}

// Every way play changes the older record, each through its real setter (or the reference it hands out):
// the next SaveIfChanged writes it, and one with nothing changed writes nothing.
struct RecordChange {
    const char* name;
    // A plain function pointer accepts only lambdas without captures, so a case has to reach
    // everything through the wrapper it is given.
    void (*change)(DataWrapper&);
    void (*prepare)(DataWrapper&) = nullptr;  // before the write the change is measured against
};

class DataWrapperChanges : public OldSaveTest, public ::testing::WithParamInterface<RecordChange> {};

// Works in three steps: save a baseline, save again with no change and see nothing written, then
// make one change and see it written. The middle step matters because a save that wrote every time
// would pass the last one for all cases.
TEST_P(DataWrapperChanges, EveryChangeIsWrittenAndNothingElse) {
    auto& w = DataWrapper::Instance();
    w.Init();
    // Seeds a Main quest with id 3 because several cases need one to act on: they remove it, set
    // its progress by id, or advance it through GetFirstGeneralQuest.
    w.AddQuest(std::make_shared<BaseQuestData>(3, QuestGeneralType::Main, QuestTaskType::GetMoney, "q", "i",
                                               1, 40, 100));
    if (GetParam().prepare) GetParam().prepare(w);
    // Writes the seeded quest and anything prepare did, so the change under test is the only
    // difference left for the later save.
    ASSERT_TRUE(w.SaveIfChanged());
    // The flag names the file the next write goes to, true for the backup, and flips after a
    // write. Comparing it before and after a save therefore tells whether anything was written.
    const bool turn = w.isBackupSave;
    const std::string mainText = ReadText(MainFile());
    const std::string backupText = ReadText(BackupFile());

    // The return value is true even when there was nothing to write, so it cannot prove that the
    // save was skipped. The flag and the unchanged text of both files do that.
    ASSERT_TRUE(w.SaveIfChanged());
    EXPECT_EQ(w.isBackupSave, turn) << "a record with nothing changed was written again";
    EXPECT_EQ(ReadText(MainFile()), mainText);
    EXPECT_EQ(ReadText(BackupFile()), backupText);

    GetParam().change(w);
    ASSERT_TRUE(w.SaveIfChanged());
    EXPECT_NE(w.isBackupSave, turn) << GetParam().name << " was not written";
    // The value taken before the write has to be used here, since by now the flag already points
    // at the other file.
    const auto written = OnDisk(turn ? BackupFile() : MainFile());
    ASSERT_TRUE(written);
    EXPECT_EQ(Data::DataJSON::ToText(*written), Data::DataJSON::ToText(w.currentData));
}

using Data::AudienceType;
using Data::CurrencyType;
using Data::PersonType;
// Cases with a third lambda need a starting state that must not count as the change itself:
// front() on an empty equipment list would be undefined, so a Mouse is added and saved first. The
// minus zero case exists because 0.0 == -0.0 holds in C++, so detecting changes with a plain
// number comparison would miss it. Some cases change the record through a returned reference or
// pointer, where no setter runs that could mark it as changed.
INSTANTIATE_TEST_SUITE_P(
    Setters, DataWrapperChanges,
    ::testing::Values(
        RecordChange{"SetCurrency", [](DataWrapper& w) { w.SetCurrency(CurrencyType::Soft, 77); }},
        RecordChange{"ChangeCurrency", [](DataWrapper& w) { w.ChangeCurrency(CurrencyType::Hard, 3); }},
        RecordChange{"AddSoftCurrency", [](DataWrapper& w) { w.AddSoftCurrency(5); }},
        RecordChange{"AddHardCurrency", [](DataWrapper& w) { w.AddHardCurrency(5); }},
        RecordChange{"RemoveHardCurrency", [](DataWrapper& w) { w.RemoveHardCurrency(1); }},
        RecordChange{"SetLevel", [](DataWrapper& w) { w.SetLevel(9); }},
        RecordChange{"IncLevel", [](DataWrapper& w) { w.IncLevel(); }},
        RecordChange{"IncLevelProgress", [](DataWrapper& w) { w.IncLevelProgress(1); }},
        RecordChange{"RankUp", [](DataWrapper& w) { w.RankUp(); }},
        RecordChange{"SetAudienceCount",
                     [](DataWrapper& w) { w.SetAudienceCount(AudienceType::Viewers, 2.5); }},
        RecordChange{"AddAudienceCount",
                     [](DataWrapper& w) { w.AddAudienceCount(AudienceType::Subscribers, 4); }},
        RecordChange{"ChangeAudienceCount",
                     [](DataWrapper& w) { w.ChangeAudienceCount(AudienceType::Sponsors, 1); }},
        RecordChange{"SetPersonCount", [](DataWrapper& w) { w.SetPersonCount(PersonType::Charisma, 6); }},
        RecordChange{"AddPersonCount", [](DataWrapper& w) { w.AddPersonCount(PersonType::Aggression, 2); }},
        RecordChange{"AddEquipment", [](DataWrapper& w) { w.AddEquipment(Data::EquipmentType::Mouse); }},
        RecordChange{"IncEquipmentLevel",
                     [](DataWrapper& w) { w.IncEquipmentLevel(Data::EquipmentType::Mouse); },
                     [](DataWrapper& w) { w.AddEquipment(Data::EquipmentType::Mouse); }},
        RecordChange{"EquipmentThroughItsList",
                     [](DataWrapper& w) { w.GetEquipmentList().front().level += 1; },
                     [](DataWrapper& w) { w.AddEquipment(Data::EquipmentType::Mouse); }},
        RecordChange{"IncSkillLevel", [](DataWrapper& w) { w.IncSkillLevel(Data::SkillType::Racing); }},
        RecordChange{"IncVisualLevel", [](DataWrapper& w) { w.IncVisualLevel(Data::VisualType::Hair); }},
        RecordChange{"AddImprovement",
                     [](DataWrapper& w) { w.AddImprovement(Data::ImprovementsType::Poster); }},
        RecordChange{"AddItemInAvailableList",
                     [](DataWrapper& w) { w.AddItemInAvailableList(Data::VisualType::Shoes, 4); }},
        RecordChange{"SetCurrentVisualId",
                     [](DataWrapper& w) { w.SetCurrentVisualId(Data::VisualType::Neck, 2); }},
        RecordChange{
            "ItemSeenThroughItsList",
            [](DataWrapper& w) { w.GetVisualItemList(Data::VisualType::Body)->back().isViewed ^= true; },
            [](DataWrapper& w) { w.AddItemInAvailableList(Data::VisualType::Body, 5); }},
        RecordChange{"AddQuest",
                     [](DataWrapper& w) {
                         // Id 8 keeps this quest apart from the seeded one with id 3.
                         w.AddQuest(std::make_shared<BaseQuestData>(
                             8, QuestGeneralType::Challenge, QuestTaskType::GetTapCount, "c", "i", 0, 5, 1));
                     }},
        RecordChange{"RemoveQuest", [](DataWrapper& w) { w.RemoveQuest(3); }},
        RecordChange{"SetQuestProgress", [](DataWrapper& w) { w.SetQuestProgress(3, 2); }},
        RecordChange{"QuestAdvancedInPlace",
                     [](DataWrapper& w) { w.GetFirstGeneralQuest()->progressValue += 1; }},
        RecordChange{"QuestProgressToMinusZero", [](DataWrapper& w) { w.SetQuestProgress(3, -0.0); },
                     [](DataWrapper& w) { w.SetQuestProgress(3, 0.0); }},
        RecordChange{"SetSex", [](DataWrapper& w) { w.SetSex(Data::SexType::Female); }},
        RecordChange{"SetSkin", [](DataWrapper& w) { w.SetSkin(Data::SkinType::tone_3); }},
        RecordChange{"SetNickname", [](DataWrapper& w) { w.SetNickname("Another"); }},
        RecordChange{"AddHairColor", [](DataWrapper& w) { w.AddHairColor(4); }},
        RecordChange{"SetHairColor", [](DataWrapper& w) { w.SetHairColor(4); }},
        RecordChange{"SetLocation", [](DataWrapper& w) { w.SetLocation(2); }},
        RecordChange{"SetAdsEnable", [](DataWrapper& w) { w.SetAdsEnable(false, true); }},
        RecordChange{"SwitchInterstitialBlock", [](DataWrapper& w) { w.SwitchInterstitialBlock(); }},
        RecordChange{"SwitchFreeReward", [](DataWrapper& w) { w.SwitchFreeReward(); }},
        RecordChange{"DeactivateRateUs", [](DataWrapper& w) { w.DeactivateRateUs(); }},
        RecordChange{"SetUpdateDataVersion",
                     [](DataWrapper& w) { w.SetUpdateDataVersion(Data::UpdateDataType::update_0_45_2); }},
        RecordChange{"PrestigeList", [](DataWrapper& w) { w.GetPrestigeActivatedList().push_back(2); }},
        RecordChange{"FloatParameter", [](DataWrapper& w) { w.currentData.floatParameters.at(3) = 1.5f; }},
        RecordChange{"SessionCountUp", [](DataWrapper& w) { w.SessionCountUp(); }},
        RecordChange{"IncBoosterWithProfitCount", [](DataWrapper& w) { w.IncBoosterWithProfitCount(); }},
        RecordChange{"IncBoosterWithRewardProfitCount",
                     [](DataWrapper& w) { w.IncBoosterWithRewardProfitCount(); }},
        RecordChange{"IncClickCount", [](DataWrapper& w) { w.IncClickCount(); }},
        RecordChange{"IncEqBuyCount", [](DataWrapper& w) { w.IncEqBuyCount(); }},
        RecordChange{"IncEqUpgradeCount", [](DataWrapper& w) { w.IncEqUpgradeCount(); }},
        RecordChange{"IncSkillUpgradeCount", [](DataWrapper& w) { w.IncSkillUpgradeCount(); }},
        RecordChange{"IncImprovementCount", [](DataWrapper& w) { w.IncImprovementCount(); }},
        RecordChange{"IncVisualBuyCount", [](DataWrapper& w) { w.IncVisualBuyCount(); }},
        RecordChange{"IncVisualUpgradeCount", [](DataWrapper& w) { w.IncVisualUpgradeCount(); }},
        RecordChange{"RateGameStartCountUp", [](DataWrapper& w) { w.RateGameStartCountUp(); }},
        RecordChange{"RateGameWinCountUp", [](DataWrapper& w) { w.RateGameWinCountUp(); }},
        RecordChange{"QuestCompleteCountUp", [](DataWrapper& w) { w.QuestCompleteCountUp(); }},
        RecordChange{"ChallengeCompleteCountUp", [](DataWrapper& w) { w.ChallengeCompleteCountUp(); }},
        RecordChange{"ChallengeCancelledCountUp", [](DataWrapper& w) { w.ChallengeCancelledCountUp(); }},
        RecordChange{"IncNewVisualCount", [](DataWrapper& w) { w.IncNewVisualCount(); }},
        RecordChange{"IncVisualChangesCount", [](DataWrapper& w) { w.IncVisualChangesCount(); }},
        RecordChange{"IncCurrencyExchangeCount", [](DataWrapper& w) { w.IncCurrencyExchangeCount(); }}),
    [](const ::testing::TestParamInfo<RecordChange>& info) { return std::string(info.param.name); });

// Ids need not be unique: a and c share 7 although their types differ. RemoveQuest(7) takes out
// both and leaves b and d in their order, while the overload taking a pointer removes just b.
TEST_F(DataWrapperTest, QuestListOperations) {
    auto& w = DataWrapper::Instance();
    w.Init();
    auto make = [](int id, QuestGeneralType t) {
        return std::make_shared<BaseQuestData>(id, t, QuestTaskType::GetMoney, "n", "i", 0, 10, 5);
    };
    auto a = make(7, QuestGeneralType::Main);
    auto b = make(3, QuestGeneralType::Challenge);
    auto c = make(7, QuestGeneralType::Challenge);
    auto d = make(9, QuestGeneralType::Main);
    for (const auto& q : {a, b, c, d}) w.AddQuest(q);
    EXPECT_EQ(w.GetFirstGeneralQuest(), a);
    EXPECT_EQ(w.GetLastGeneralQuest(), d);
    // Comparing shared pointers compares addresses, so the list must return the very objects that
    // were added, in the order they were added.
    EXPECT_EQ(w.GetAllChellangeQuests(), (std::vector<std::shared_ptr<BaseQuestData>>{b, c}));
    w.RemoveQuest(7);
    EXPECT_EQ(w.currentData.questList, (std::vector<std::shared_ptr<BaseQuestData>>{b, d}));
    w.RemoveQuest(b);
    EXPECT_EQ(w.currentData.questList, (std::vector<std::shared_ptr<BaseQuestData>>{d}));
    EXPECT_EQ(w.GetLastChellangeQuest(), nullptr);
}

TEST_F(DataWrapperTest, CurrenciesAndLevelProgress) {
    auto& w = DataWrapper::Instance();
    w.Init();
    int added = 0, changed = 0;
    const testsupport::Listening onAddSoftCurrencyEvent(DataWrapper::AddSoftCurrencyEvent,
                                                        [&](int64_t) { ++added; });
    const testsupport::Listening onSoftCurrencyChangedEvent(DataWrapper::OnSoftCurrencyChangedEvent,
                                                            [&] { ++changed; });
    // Adding zero still reports a changed balance but does not count as an addition, so only the
    // second counter moves.
    w.AddSoftCurrency(0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(changed, 1);
    w.AddSoftCurrency(5);
    // The balance may go below zero: 0 + 5 - 10 gives -5, with no clamping at 0.
    w.RemoveSoftCurrency(10);
    EXPECT_EQ(w.GetSoftCurrency(), -5);
    w.AddSoftCurrency(-1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "DataWrapper: AddSoftCurrency() argument is negative"));
    EXPECT_EQ(w.GetCurrency(Data::CurrencyType::Spin), 0);
    // Balances beyond a float's exact range still compare exactly.
    w.SetSoftCurrency(int64_t{1} << 40);
    EXPECT_TRUE(w.IsEnoughMoney(static_cast<double>(int64_t{1} << 40)));
    // A float has 24 significant bits, so 2^40 + 1 would round to 2^40 and wrongly look
    // affordable. A double holds both numbers exactly.
    EXPECT_FALSE(w.IsEnoughMoney(static_cast<double>((int64_t{1} << 40) + 1)));

    // Level 1's target is 200 (row 2 of "LevelUp"): progress pauses once it is reached.
    w.SetProgressOnPause(false);
    w.SetLevelProgress(0);
    // Cleared again after SetLevelProgress, so the steps below start unpaused whatever that call
    // did to the flag.
    w.SetProgressOnPause(false);
    w.IncLevelProgress(150);
    EXPECT_FALSE(w.IsProgressOnPause());
    // 150 + 60 = 210 passes the target of 200. The overshoot is kept rather than cut to 200, and
    // the pause then makes the next 10 count for nothing, so progress stays at 210.
    w.IncLevelProgress(60);
    EXPECT_TRUE(w.IsProgressOnPause());
    w.IncLevelProgress(10);
    EXPECT_EQ(w.GetLevelProgress(), 210);
}

TEST_F(DataWrapperTest, KilledDuringWritesAtLeastOneCopyLoads) {
    WriteText(MainFile(), RecordText("Writer"));
    // The fixed seed gives the same sequence of delays in each run, from 0 to 3999 microseconds,
    // so kills fall at many different points of the write.
    std::mt19937 random(1226);
    int lastSeen = 0;
    for (int i = 0; i < 200; ++i) {
        const auto delay = std::chrono::microseconds(random() % 4000);
        RunAndKill(
            [&] {
                auto& w = DataWrapper::Instance();
                w.Init();
                // Counting resumes above the last value seen, so the number on disk keeps growing
                // from one run to the next. The loop has no end of its own: it stops by the kill,
                // or by the exit with code 3 when a save fails.
                for (int n = lastSeen + 1;; ++n) {
                    w.currentData.clickCount = n;
                    if (!w.SaveData()) ::_exit(3);
                }
            },
            delay);
        const auto seenFile = dataDir / "seen.txt";
        // The check runs in its own child so that loading does not leave an initialized wrapper in
        // the parent, which the next writer would inherit. The return value says which check
        // failed, and 0 means that a good copy was loaded.
        const int verdict = RunInChild([&] {
            DataWrapper::ResetInstance();
            auto& w = DataWrapper::Instance();
            w.Init();
            if (w.currentData.nick != "Writer") return 1;  // the record was lost
            if (AsideCount() != 0) return 2;
            // Counts only ever grow: the newest complete copy is the one loaded.
            if (w.currentData.clickCount < lastSeen) return 3;
            // Memory changed in the child does not reach the parent, so the count travels back
            // through a file.
            WriteText(seenFile, std::to_string(w.currentData.clickCount));
            return 0;
        });
        ASSERT_EQ(verdict, 0) << "run " << i << " killed after " << delay.count() << " us";
        lastSeen = std::stoi(ReadText(seenFile));
    }
}

TEST_F(DataWrapperTest, IncomeRanksAndPurchasesOverTheTables) {
    auto& w = DataWrapper::Instance();
    w.Init();
    // Base income 10 (first location); equipment at level 2 adds 0.25: 12.5 rounds to the even 12.
    EXPECT_EQ(w.CurrentActiveIncome(), 10);
    w.AddEquipment(Data::EquipmentType::Mouse);
    w.IncEquipmentLevel(Data::EquipmentType::Mouse);
    // One increment leads to level 2, so newly added equipment starts at level 1.
    EXPECT_EQ(w.GetEquipmentLevel(Data::EquipmentType::Mouse), 2);
    EXPECT_EQ(w.CurrentActiveIncome(), 12);

    // Skills start owned at level 0; the next upgrade costs row 2 of "Skills" (2000).
    EXPECT_EQ(w.GetSkillUpgradePrice(Data::SkillType::Sport), 2000);
    EXPECT_FALSE(w.CanBuySkill(Data::SkillType::Sport));
    // Exactly the price is enough: with 2000 against a cost of 2000 the skill can be bought, while
    // the starting balance could not pay for it.
    w.SetSoftCurrency(2000);
    EXPECT_TRUE(w.CanBuySkill(Data::SkillType::Sport));
    w.IncSkillLevel(Data::SkillType::Sport);
    EXPECT_EQ(w.GetSkillLevel(Data::SkillType::Sport), 1);

    w.currentData.currentLevel = 7;
    EXPECT_FLOAT_EQ(w.GetNextRankProgress(), 0.4f);
    w.SetSex(Data::SexType::Male);
    // For the Face type the hair color panel depends on the sex in the record: it is offered for
    // Male and not for Female.
    EXPECT_TRUE(w.IsHairColorPanelAvailable(Data::VisualType::Face));
    w.SetSex(Data::SexType::Female);
    EXPECT_FALSE(w.IsHairColorPanelAvailable(Data::VisualType::Face));
    EXPECT_TRUE(w.IsItemInAvailable(Data::VisualType::Shoes, 0));
    EXPECT_FALSE(w.IsItemNotViewed(Data::VisualType::Shoes, 0));
    // Item 0 is owned and viewed from the start, so only a newly added item can make
    // HasNotViewedItems true.
    w.AddItemInAvailableList(Data::VisualType::Shoes, 5);
    EXPECT_TRUE(w.HasNotViewedItems(Data::VisualType::Shoes));
    EXPECT_TRUE(Logged(engine::LogType::Log, "AddItemInAvailableList type = Shoes id = 5"));
}

TEST_F(DataWrapperTest, RankTextsAndTheLevelRewardStayInRange) {
    auto& w = DataWrapper::Instance();
    w.Init();
    auto* ranks = (*Data::BalanceTables::BalanceTables::Instance())["Rank"];
    ASSERT_NE(ranks, nullptr);
    const int last = ranks->MaxLevel("Rank");
    // At least two ranks are needed so that the row for last - 1 is a real rank above 0. The
    // expected values are read from the table, so the test follows it when ranks are added.
    ASSERT_GT(last, 1);
    const struct {
        int rankIndex;
        std::string previousIndex, nextIndex;
        bool hasNext;
    } cases[] = {
        {0, "0", std::to_string(ranks->GetRankLevel("Rank", 1)), true},
        {1, std::to_string(ranks->GetRankLevel("Rank", 1)), std::to_string(ranks->GetRankLevel("Rank", 2)),
         true},
        {last - 1, std::to_string(ranks->GetRankLevel("Rank", last - 1)),
         std::to_string(ranks->GetRankLevel("Rank", last)), true},
        {last, std::to_string(ranks->GetRankLevel("Rank", last)), "", false},
        {-1, "", "0", true},
    };
    // The rows cover both ends of the table. At the last rank the next index and next name are
    // empty; at -1 the previous index is empty but a next rank name still exists.
    for (const auto& c : cases) {
        w.currentData.rankIndex = c.rankIndex;
        SCOPED_TRACE(c.rankIndex);
        EXPECT_EQ(w.GetPreviousRankIndex(), c.previousIndex);
        EXPECT_EQ(w.GetCurrentRankName(), w.GetPreviousRankName());
        EXPECT_EQ(w.GetNextRankName().empty(), !c.hasNext);
        if (c.rankIndex >= 0) {
            EXPECT_EQ(w.GetNextRankIndex(), c.nextIndex);
        }
    }
    w.currentData.rankIndex = 0;
    EXPECT_EQ(w.GetCurrentRankName(), Kestrova::Localization::Localizator::Get("rank_0"));

    // The level reward follows the table and the multipliers, and saturates rather than wrapping.
    w.currentData.currentLevel = 1;
    const int32_t first = w.GetNewLevelRewardAmount();
    EXPECT_GT(first, 0);
    // Level 100000 and then a prestige index of 1000000 push the reward far up. The result is an
    // int32_t, so a value that wrapped past 2147483647 could show up as negative, which these
    // checks would catch.
    w.currentData.currentLevel = 100000;
    EXPECT_GE(w.GetNewLevelRewardAmount(), 0);
    w.currentData.prestigeIndex = 1000000;
    EXPECT_GE(w.GetNewLevelRewardAmount(), 0);
}

TEST_F(DataWrapperTest, PrestigeResetKeepsWhatItShouldAndWritesTheRecord) {
    auto& w = DataWrapper::Instance();
    w.Init();
    w.SetCurrency(Data::CurrencyType::Hard, 77);
    w.SetSoftCurrency(900);
    w.currentData.maxLevel = 30;
    w.AddHairColor(4);
    w.SetAdsEnable(false, true);
    // Resets the soft currency from 900 to 0 but keeps the hard currency, the highest level, the
    // bought hair color and the disabled ads. The new index joins the default 1 in the activated
    // list.
    w.SetPrestige(2);
    EXPECT_EQ(w.GetSoftCurrency(), 0);
    EXPECT_EQ(w.GetHardCurrency(), 77);
    EXPECT_EQ(w.GetMaxLevel(), 30);
    EXPECT_EQ(w.PrestigeIndex(), 2);
    EXPECT_EQ(w.GetPrestigeActivatedList(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(w.IsHairColorBought(4));
    EXPECT_TRUE(w.NoAds());
    // No save is called in between, so finding prestige 2 after the restart proves that
    // SetPrestige wrote the record itself.
    DataWrapper::ResetInstance();
    DataWrapper::Instance().Init();
    EXPECT_EQ(DataWrapper::Instance().GetHardCurrency(), 77);
    EXPECT_EQ(DataWrapper::Instance().PrestigeIndex(), 2);
}

// Writes that land in the same clock tick must still leave the last one as the newer copy.
TEST_F(DataWrapperTest, TheLastWriteWinsEvenWithinOneClockTick) {
    DataWrapper::Instance().Init();
    // On equal file times the main copy wins, so a backup written in the same tick as main could
    // lose to the older value. Round 2, for example, must load 102 and not the 101 of the round
    // before.
    for (int i = 1; i <= 5; ++i) {
        // Each round reads a new instance: the one before is gone with ResetInstance.
        DataWrapper::Instance().SetCurrency(Data::CurrencyType::Hard, 100 + i);
        ASSERT_TRUE(DataWrapper::Instance().SaveData());
        DataWrapper::ResetInstance();
        DataWrapper::Instance().Init();
        EXPECT_EQ(DataWrapper::Instance().GetHardCurrency(), 100 + i) << "after write " << i;
    }
}

// An older record is outside input too: a huge nickname is cut on reading, and a file far over any record's
// size is not read at all (and kept aside like any copy that cannot be read).
TEST_F(DataWrapperTest, LongNicknamesAreCutAndOversizedFilesRefused) {
    Data::Data longNick;
    longNick.nick = std::string(50000, 'n');
    longNick.currentLevel = 4;
    longNick.updateDataType = Data::UpdateDataType::update_0_45;
    WriteText(MainFile(), Data::DataJSON::ToText(longNick));
    Data::Data huge = longNick;
    // 2 << 20 is 2097152 characters, against 50000 in the other copy, which is still small enough
    // to be read and has its nick cut to 32.
    huge.nick = std::string(2 << 20, 'h');
    WriteText(BackupFile(), Data::DataJSON::ToText(huge));
    Age(MainFile(), 20);
    Age(BackupFile(), 10);  // the newer one, were it readable

    auto& w = DataWrapper::Instance();
    w.Init();
    EXPECT_EQ(w.currentData.nick, std::string(32, 'n'));
    EXPECT_EQ(w.currentData.currentLevel, 4);
    // The count is 1, not 2: the copy with the long nick was readable and is not put aside.
    EXPECT_EQ(AsideCount(), 1) << "the oversized copy is kept, not written over";
    EXPECT_TRUE(Logged(engine::LogType::Error, "more than a record can be"));
}
