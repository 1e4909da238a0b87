/*
 * Gives the save and player-state tests a private data folder, an open preference store, captured
 * log lines, a richly filled record and small balance tables. SaveTestEnvironment prepares the
 * folder and store; PlayerStateTest then installs the tables and loads the player over them. Table
 * rows go as strings through TableText into the normal table parser, so tests read them as they
 * would real tables. The data path, the store, the table registry and PlayerData are shared by the
 * whole process, so a derived fixture has to run the base SetUp before its own steps.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "support/LogCapture.h"

// A fresh preference store in a temporary data folder, and the log lines written during the test.
class SaveTestEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dataDir = std::filesystem::temp_directory_path() /
                  ("tapcast-save-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name. The folder must exist
        // again before OpenStore creates its file there.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Application::SetPersistentDataPath(dataDir.string());
        SPlayerPrefs::ReloadSettings();
        OpenStore();
        engine::Debug::MarkMainThread();
        // Comes last, so lines logged during this setup do not count as the test's own.
        log.Clear();
    }

    void TearDown() override {
        // The test's objects go while the fixture they report into still exists.
        engine::Runtime::ResetForTests();
        // The store must let go of its file before the folder is deleted.
        engine::Preferences::Close();
        std::error_code ignored;
        // The error code overload does not throw, so a failed cleanup does not fail the test.
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Kept apart from SetUp so that a test can close the store and reopen the same file with its
    // contents. It returns void because ASSERT_TRUE needs that.
    void OpenStore() {
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((dataDir / "prefs.sqlite").string(), &error)) << error;
    }

    bool Logged(engine::LogType type, std::string_view part) const { return log.Has(type, part); }
    bool LoggedAnywhere(std::string_view part) const { return log.Has(part); }

    std::filesystem::path dataDir;
    testsupport::LogCapture log;  // the lines written during the test
};

#include "data/save/SaveData.h"

// A record in which every field differs from its default and every list holds entries.
inline PlayerSaveData::SaveData::SaveData FullyPopulatedRecord() {
    using namespace Data;
    using namespace Data::ParameterClass;
    PlayerSaveData::SaveData::SaveData r;
    r.LastSaveSynchronizedTime = 1766700000.25;
    r.LastSaveStartSession = 1766690000.5;
    // The quotes inside the nickname check that text is escaped when written and restored when
    // read.
    r.InfoData = {SexType::Female, SkinType::tone_5, "Nika \"the\" Streamer", true, true, "1.9", true};
    auto& s = r.StatisticData;
    // Gives each counter its own multiple of 7, from 7 to 22 * 7 = 154, so two counters swapped in
    // writing or reading show up as a difference.
    int n = 1;
    for (int* c : {&s.SessionCount,
                   &s.BoosterWithProfitCount,
                   &s.BoosterWithRewardProfitCount,
                   &s.ClickCount,
                   &s.EqBuyCount,
                   &s.EqUpgradeCount,
                   &s.SkillUpgradeCount,
                   &s.ImprovementCount,
                   &s.VisualBuyCount,
                   &s.VisualUpgradeCount,
                   &s.RateGameStartCount,
                   &s.RateGameWinCount,
                   &s.QuestCompleteCount,
                   &s.ChallengeCompleteCount,
                   &s.ChallengeCancelledCount,
                   &s.NewVisualCount,
                   &s.VisualChangesCount,
                   &s.CurrencyExchangeCount,
                   &s.MaxLevel,
                   &s.SlotMachineFreeSpinCount,
                   &s.SlotMachineOpenSpinCount,
                   &s.LocationChangedCount})
        *c = n++ * 7;
    auto& p = r.ProgressData;
    p.IsFirstSession = false;
    p.IsBannerUsed = true;
    p.IsSelectCharacterActive = false;
    p.CurrentLevel = 57;
    p.CurrentLevelProgress = 123456789.125;
    p.RankIndex = 4;
    p.LocationIndex = 3;
    p.Equipments.EqipmentList = {Eqipment(), Eqipment()};
    p.Equipments.EqipmentList[0].type = EquipmentType::Monitor;
    p.Equipments.EqipmentList[0].level = 12;
    p.Equipments.EqipmentList[1].type = EquipmentType::Mouse;
    p.Equipments.EqipmentList[1].level = 3;
    Visual glass(VisualType::Glass, 9);
    // The ids include 0 and -1 beside an ordinary one. Only the middle item is marked as viewed,
    // so a flag that lands on the wrong item is noticed.
    glass.availableItemList = {VisualItem(0), VisualItem(-1), VisualItem(150)};
    glass.availableItemList[1].isViewed = true;
    glass.activeItemId = 150;
    Visual body(VisualType::Body, 2);
    body.availableItemList = {VisualItem(200)};
    p.Visuals.VisualList = {glass, body};
    p.Improvements.ImprovementList = {Improvement(ImprovementsType::Lamp),
                                      Improvement(ImprovementsType::Poster)};
    p.PrestigeProgressData.PrestigeIndex = 3;
    // Deliberately out of order, as are the hair colours and used locations below: a round trip
    // must keep the order of a list, not just its members.
    p.PrestigeProgressData.PrestigeActivatedList = {1, 3, 2};
    p.HairColorList = {0, 5, 2};
    p.CurrentHairColor = 5;
    p.ViewersCount = 9.5e15;
    // 0.1 has no exact binary form, so it compares equal after a reload only if the text carries
    // enough digits to give back the same double.
    p.SubscribersCount = 0.1;
    p.SponsorsCount = 42;
    p.Friendliness = 1;
    p.Charisma = 2;
    p.Aggression = 3;
    p.StreamBonusTimeCoef = 2;
    p.CurrentStreamTime = 12.75f;
    p.ActiveStreamCount = 8;
    p.TapCount = 99;
    p.ActiveGameId = 4;
    p.StreamsIncomePercTotal = 0.35;
    p.IsFinished = true;
    p.PositivePerfomanceCount = 0;
    p.IsRateUsDeactivated = true;
    p.UsedLocationIndexes = {0, 2, 1};
    p.IsFirstInterstitialShown = true;
    p.IsRateGameWasAvailable = true;
    p.IsSlotMachineUsed = true;
    p.IsAnyNewVisualOpened = true;
    p.SavedVipPlayDay = 6;
    p.BlockFreeSpinTimeSec = 3600.5;
    p.SlotMachineAdsDailyCapCount = 2;
    // The last argument, 9000000000, does not fit in 32 bits and would change if it were narrowed
    // on the way.
    p.QuestList = {BaseQuestData(41, QuestGeneralType::Challenge, QuestTaskType::GetTapCount, "quest_taps",
                                 "quest_taps_info", 12.5, 60, 9000000000LL),
                   BaseQuestData(7, QuestGeneralType::Main, QuestTaskType::GetRank, "n", "i", 0, 1, 5)};
    p.SlotMachinePendingRewards = {2, 11};
    p.IsSlotMachinePendingPremium = true;
    // Writes into entries that a default record already has; nothing is added to the list here.
    r.ResourcesData.playerResources[0].count = 4.0e12;
    r.ResourcesData.playerResources[1].count = 30;
    r.ResourcesData.playerResources[2].count = 2;
    TimerObject timer;
    timer.TimeStart = 100.5;
    timer.TimeEnd = 200.25;
    timer.TimerProperties = {1, 2.5};
    // The second timer keeps its defaults, so the list holds a filled entry and a plain one.
    r.TimersData.Timers = {timer, TimerObject{}};
    r.TimersData.NewSaveTime = 1766700000;
    // Values are matched by position, so a change in the order of the settings' members needs the
    // same change here.
    r.PlayerSettingsData = {true, true, true, true, true, true, 0.5f, 0.25f, true, TypeLanguage::korean};
    return r;
}

#include <initializer_list>
#include <memory>

#include "data/tables/BalanceTableKinds.h"
#include "data/tables/BalanceTables.h"

// One key's rows as a balance-table text: a header with the key, then one row per level from 1.
inline std::string TableText(const std::string& key, const std::vector<std::vector<std::string>>& levels) {
    // The first row sets the width for all rows and needs at least one cell. For key K with rows
    // 100, 10 and 200, 20 the header is tab, K, tab, and the lines are 1, 100, 10 and 2, 200, 20,
    // separated by tabs. With no rows only the header is written.
    const std::size_t width = levels.empty() ? 1 : levels.front().size();
    std::string text = "\t" + key + std::string(width - 1, '\t') + "\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        text += std::to_string(i + 1);
        // Cells are copied as they are, so a tab or line break inside one would be read as table
        // structure.
        for (const auto& cell : levels[i]) text += "\t" + cell;
        text += "\n";
    }
    return text;
}

struct TestTable {
    std::string name;
    // Selects the table class that MakeBalanceTable creates, and so how the cells are read.
    std::string kind;
    std::vector<std::vector<std::string>> levels;
};

// Replaces the balance-table registry by these tables (each keyed by its own name).
inline void InstallTables(std::initializer_list<TestTable> tables) {
    // The new registry is filled completely before it is handed over, and SetInstance takes
    // ownership of it.
    auto registry = std::make_unique<Data::BalanceTables::BalanceTables>();
    for (const auto& t : tables) {
        auto table = Data::BalanceTables::MakeBalanceTable(t.kind);
        table->name = t.name;
        table->OnData(TableText(t.name, t.levels));
        registry->tables.push_back(std::move(table));
    }
    Data::BalanceTables::BalanceTables::SetInstance(std::move(registry));
}

#include "data/save/PlayerData.h"
#include "data/save/SaveController.h"
#include "data/save/SaveDataJson.h"

// Small balance tables with round numbers, and the player's state loaded over them as at a first start.
class PlayerStateTest : public SaveTestEnvironment {
  public:
    // The tables must be in place before PlayerData::Load, which sets up the player over them. The
    // log was cleared in the base SetUp, so lines written by this load are still in it when the
    // test starts.
    void SetUp() override {
        SaveTestEnvironment::SetUp();
        InstallStandardTables();
        ASSERT_TRUE(PlayerData::Load());
    }

    // Static and public, so a fixture that does not derive from this class, such as OldSaveTest,
    // can use the same tables. The parameter fills the last cell of each improvement row, for
    // tests that need another income.
    static void InstallStandardTables(const std::string& improvementIncome = "1") {
        std::vector<std::vector<std::string>> levelUp, prefs, equipments, skills, improvements, prestige;
        for (int level = 1; level <= 40; ++level)
            levelUp.push_back({std::to_string(level * 100), std::to_string(level * 10)});
        // Types count from 0 but rows from 1, so type 6 lands in row 7 with the price 700.
        for (int type = 0; type < 8; ++type) prefs.push_back({std::to_string(100 * (type + 1)), "10"});
        // Row n costs n * 50, for example 100 in row 2. The second cell is 1 in the first row and
        // 1.25 in the later ones.
        for (int level = 1; level <= 12; ++level)
            equipments.push_back({std::to_string(level * 50), level == 1 ? "1" : "1.25", "0"});
        for (int level = 1; level <= 20; ++level) skills.push_back({std::to_string(level * 1000), "1", "0"});
        // The third cell differs in each row, from 200 to 234, so reading the wrong row gives a
        // visibly wrong number.
        for (int type = 0; type < 35; ++type)
            improvements.push_back({"1", "improvement", std::to_string(200 + type), improvementIncome});
        prestige = {{"0", "1"}, {"20", "3"}, {"40", "5"}};
        // Game constants by row: 5 the guest-streamer event's length, 136 the prestige block, 139 the start
        // hard currency.
        std::vector<std::vector<std::string>> general(161, {"0", "0"});
        // The index is the row number less 1, because TableText numbers rows from 1; [1] is the
        // second cell of that row.
        general[5 - 1][1] = "120";
        general[136 - 1][1] = "600";
        general[139 - 1][1] = "15";
        InstallTables({
            {"LevelUp", "BalanceTableBase", levelUp},
            {"EquipmentPrefs", "BalanceTableBase", prefs},
            {"Equipments", "BalanceTableBase2", equipments},
            {"Skills", "BalanceTableBase2", skills},
            {"Improvements", "BalanceTableImprovements", improvements},
            {"Locations",
             "BalanceTableImprovements",
             {{"0", "Garage", "0", "10"}, {"5", "Room", "0", "12.9"}}},
            {"Prestige", "BalanceTableBase", prestige},
            {"General", "BalanceTableBase", general},
            {"Rank",
             "BalanceTableRank",
             {{"0", "r0", "0", "0", "0"}, {"5", "r1", "0", "0", "0"}, {"15", "r2", "0", "0", "0"}}},
        });
    }

  protected:
    // These accessors dereference what PlayerData holds, so they may be used only after its load
    // in SetUp has succeeded.
    static PlayerSaveData::ProgressDataWrapper& Progress() { return *PlayerData::ProgressWrapper(); }
    static PlayerSaveData::ResourcesDataWrapper& Resources() { return *PlayerData::ResourcesWrapper(); }
    static PlayerSaveData::EconomicsWrapper& Economics() {
        return PlayerData::ResourcesWrapper()->Economics();
    }
};
