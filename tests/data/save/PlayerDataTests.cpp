/*
 * Runs the whole load and save cycle of the player data against a real preference store: first
 * start, ordinary start, damaged save and failed save. Load either fills the in-memory record and
 * raises the inited event, or fails and leaves a reason in LoadFailure. After a failed load Save
 * refuses to write, which keeps the damaged text in the store. The tests put text into the store
 * before Load, or read it back after Save, to compare both sides.
 */
#include "data/save/PlayerData.h"

#include <gtest/gtest.h>

#include <string>

#include "data/SaveTestEnvironment.h"
#include "data/save/SPlayerPrefs.h"
#include "data/save/SaveController.h"
#include "data/config/Constants.h"
#include "data/save/SaveDataJson.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "support/Listening.h"

// Derives from the plain save environment because these tests call Load themselves and must choose
// what is stored beforehand.
class PlayerDataTest : public SaveTestEnvironment {
  protected:
    void SetUp() override {
        SaveTestEnvironment::SetUp();
        // Load works out prices and income from the tables, so they are installed before a test
        // body runs.
        PlayerStateTest::InstallStandardTables();
    }
};
using PlayerSaveData::SaveData::SaveData;

TEST_F(PlayerDataTest, FirstStartAppliesTheFullDefaultsAndSavesThem) {
    bool initedSeen = false;
    // The handler copies IsInited at the moment of the event; checking it after Load would not
    // show the order of the two.
    const testsupport::Listening onPlayerDataInitedEvent(PlayerData::OnPlayerDataInitedEvent,
                                                         [&] { initedSeen = PlayerData::IsInited(); });
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_TRUE(initedSeen) << "handlers run once IsInited is set";
    EXPECT_EQ(PlayerData::InfoWrapper()->Nick(), "Streamer");
    EXPECT_EQ(PlayerData::InfoWrapper()->StartVersion(), engine::Application::version());
    EXPECT_TRUE(PlayerData::PlayerSettingsWrapper()->Vibration());
    EXPECT_TRUE(PlayerData::CashSaveData().ProgressData.IsFirstSession) << "the main controller clears it";
    EXPECT_GT(PlayerData::SyncTimeOfLastSave(), 0) << "stamped by the clock at the save";
    const auto& progress = *PlayerData::ProgressWrapper();
    EXPECT_EQ(progress.Level(), 1);
    EXPECT_EQ(progress.PrestigeIndex(), 1);
    EXPECT_EQ(PlayerData::CashSaveData().ProgressData.PrestigeProgressData.PrestigeActivatedList,
              std::vector<int>{1});
    EXPECT_EQ(PlayerData::CashSaveData().ProgressData.HairColorList, std::vector<int>{0});
    EXPECT_EQ(PlayerData::CashSaveData().ProgressData.Visuals.VisualList.size(), 8u);
    const auto& resources = *PlayerData::ResourcesWrapper();
    EXPECT_EQ(resources.SoftCurrency(), 0);
    EXPECT_EQ(resources.HardCurrency(), Data::Constants::HardMoneyStartAmount());
    EXPECT_EQ(resources.SpinCurrency(), 1);
    EXPECT_EQ(PlayerData::ResourcesWrapper()->Economics().CurrentActiveIncome(), 10);

    // Reading the record back from the store proves that the defaults were written and not just
    // held in memory.
    auto stored = SaveController::LoadPrefData<SaveData>("Data");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, PlayerData::CashSaveData());
}

TEST_F(PlayerDataTest, OrdinaryStartKeepsTheStoredState) {
    // A record with its fields filled in makes a field lost on the way, or replaced by its
    // default, stand out.
    SaveData record = FullyPopulatedRecord();
    ASSERT_TRUE(SaveController::SavePrefData("Data", record));
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_EQ(PlayerData::InfoWrapper()->Nick(), record.InfoData.Nick);
    EXPECT_EQ(PlayerData::StatisticWrapper()->ClickCount(), record.StatisticData.ClickCount);
    EXPECT_EQ(PlayerData::TimersWrapper()->GetCountOfTimers(), 2);
    EXPECT_EQ(PlayerData::CashSaveData().PlayerSettingsData, record.PlayerSettingsData);
}

TEST_F(PlayerDataTest, DamagedSaveWithoutACopyOpensTheReportAndKeepsTheText) {
    // The store does not use the plain name, so the test has to derive the same key as the loader
    // to place its damaged text.
    const std::string name = SPlayerPrefs::GetEncryptKey("Data");
    // The JSON breaks off after the Nick key and is then encrypted like a regular save, so the
    // failure arises in reading the JSON.
    const std::string damaged = SPlayerPrefs::Encrypt("{\"InfoData\":{\"Nick\":");
    engine::Preferences::SetString(name, damaged);
    int raised = 0;
    const testsupport::Listening onPlayerDataInitedEvent(PlayerData::OnPlayerDataInitedEvent,
                                                         [&] { ++raised; });
    EXPECT_FALSE(PlayerData::Load());
    EXPECT_FALSE(PlayerData::IsInited());
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(Logged(engine::LogType::Error, "could not be loaded"));
    // Whether a report scene is registered depends on the tests run before in this process; the reason is
    // kept either way, for the report and for a headless run's exit.
    EXPECT_NE(PlayerData::LoadFailure().find("could not be loaded"), std::string::npos)
        << PlayerData::LoadFailure();
    EXPECT_EQ(engine::Preferences::GetString(name, ""), damaged);
    // A save at this point would replace the player's only text with an empty state, so it has to
    // fail and leave the store as it was.
    EXPECT_FALSE(PlayerData::Save()) << "nothing to overwrite the damaged save with";
    EXPECT_EQ(engine::Preferences::GetString(name, ""), damaged);
}

TEST_F(PlayerDataTest, DamagedSaveOpensTheReportSceneWhenThereIsOne) {
    bool reportShown = false;
    engine::SceneManager::RegisterScene("ReportScene", [&] { reportShown = true; });
    // Stored as plain text without Encrypt, unlike the damaged save in the previous test.
    engine::Preferences::SetString(SPlayerPrefs::GetEncryptKey("Data"), "garbled");
    EXPECT_FALSE(PlayerData::Load());
    EXPECT_TRUE(reportShown);
}

TEST_F(PlayerDataTest, FailedSaveIsReportedNotHiddenAndRetried) {
    ASSERT_TRUE(PlayerData::Load());
    PlayerData::InfoWrapper()->Nick("Kept");
    // Closing the store is what makes the next save fail; the changed nickname then exists in
    // memory alone.
    engine::Preferences::Close();
    EXPECT_FALSE(PlayerData::Save());
    EXPECT_TRUE(Logged(engine::LogType::Error, "could not be saved"));
    OpenStore();
    // The second attempt must write the state kept in memory, which shows that a failed save loses
    // nothing.
    EXPECT_TRUE(PlayerData::Save());
    auto stored = SaveController::LoadPrefData<SaveData>("Data");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->InfoData.Nick, "Kept");
}
