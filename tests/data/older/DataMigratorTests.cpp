/*
 * Checks how an older save is carried over into the live one. A fixture is placed as the older
 * record, DataWrapper's Init reads and upgrades it, and PlayerData::Load then fills the live save
 * from it and sets IsMigrated, so the calls have to come in that order. ResetInstance followed by
 * Init plays a restart over the same files. The last test runs the start in child processes killed
 * at random moments, and a further process checks that either the migrated save or the older
 * record is there in full.
 */
#include "data/older/DataMigrator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/OldSaveTestSupport.h"
#include "data/older/DataUpdater.h"
#include "data/save/PlayerData.h"
#include "data/save/SPlayerPrefs.h"
#include "data/save/SaveManagerBase.h"
#include "engine/Preferences.h"

using Data::DataWrapper;

// What the live save holds after an older save of each data version was upgraded and migrated.
struct Migrated {
    // File name of the older record; the part before the dot also names the test.
    const char* fixture;
    const char* nick;
    // The enums are compared by number, so each value here is the enumerator's position and not
    // its name.
    int sex, skin;
    double soft, hard;
    int level;
    double progress;
    int rank;
    double viewers, subscribers, sponsors;
    int friendliness, charisma, aggression;
    int prestige;
    std::vector<int> prestigeList;
    std::vector<std::pair<int, int>> equipment;  // type, level
    // noAds stands for three live flags: NoAds, IsFreeReward and IsInterstitialBlocked must all
    // equal it.
    bool noAds, rateUsOff;
    int sessions, clicks, maxLevel;
    // Whether Init is expected to log "OldVersion = ". Only the record already at update_0_45 has
    // false.
    bool upgraded;
};

// Joins the shared old-save fixture with a parameter, so the body below runs once per row of the
// list further down.
class DataMigratorFixtures : public OldSaveTest, public ::testing::WithParamInterface<Migrated> {};

TEST_P(DataMigratorFixtures, OlderSaveMigratesFieldByField) {
    const Migrated& m = GetParam();
    PlaceFixture(m.fixture);
    DataWrapper::Instance().Init();
    ASSERT_TRUE(PlayerData::Load());

    const auto& r = PlayerData::CashSaveData();
    EXPECT_TRUE(r.InfoData.IsMigrated);
    EXPECT_EQ(r.InfoData.Nick, m.nick);
    EXPECT_EQ(static_cast<int>(r.InfoData.Sex), m.sex);
    EXPECT_EQ(static_cast<int>(r.InfoData.Skin), m.skin);
    EXPECT_EQ(PlayerData::ResourcesWrapper()->SoftCurrency(), m.soft);
    EXPECT_EQ(PlayerData::ResourcesWrapper()->HardCurrency(), m.hard);
    const auto& p = r.ProgressData;
    EXPECT_FALSE(p.IsFirstSession);
    EXPECT_EQ(p.CurrentLevel, m.level);
    EXPECT_EQ(p.CurrentLevelProgress, m.progress);
    EXPECT_EQ(p.RankIndex, m.rank);
    EXPECT_EQ(p.ViewersCount, m.viewers);
    EXPECT_EQ(p.SubscribersCount, m.subscribers);
    EXPECT_EQ(p.SponsorsCount, m.sponsors);
    EXPECT_EQ(p.Friendliness, m.friendliness);
    EXPECT_EQ(p.Charisma, m.charisma);
    EXPECT_EQ(p.Aggression, m.aggression);
    EXPECT_EQ(p.PrestigeProgressData.PrestigeIndex, m.prestige);
    EXPECT_EQ(p.PrestigeProgressData.PrestigeActivatedList, m.prestigeList);
    std::vector<std::pair<int, int>> equipment;
    // Flattened into pairs so that the whole list is compared at once, order and length included.
    for (const auto& e : p.Equipments.EqipmentList) equipment.emplace_back(static_cast<int>(e.type), e.level);
    EXPECT_EQ(equipment, m.equipment);
    // The hair colours are the same for all the fixtures, so they are written here and not in the
    // rows.
    EXPECT_EQ(p.HairColorList, (std::vector<int>{0, 2}));
    EXPECT_EQ(p.CurrentHairColor, 2);
    EXPECT_EQ(p.IsRateUsDeactivated, m.rateUsOff);
    EXPECT_EQ(r.PlayerSettingsData.NoAds, m.noAds);
    EXPECT_EQ(r.PlayerSettingsData.IsFreeReward, m.noAds);
    EXPECT_EQ(r.PlayerSettingsData.IsInterstitialBlocked, m.noAds);
    EXPECT_EQ(r.StatisticData.SessionCount, m.sessions);
    EXPECT_EQ(r.StatisticData.ClickCount, m.clicks);
    EXPECT_EQ(r.StatisticData.MaxLevel, m.maxLevel);
    // Looks at the messages of the first Init, so the log must not be cleared before this point.
    EXPECT_EQ(Logged(engine::LogType::Log, "OldVersion = "), m.upgraded);

    // The upgrade is recorded on disk with the record, so the next start loads the upgraded copy.
    DataWrapper::ResetInstance();
    // Removes the first start's upgrade message; otherwise the check after the second Init would
    // find that one.
    log.Clear();
    DataWrapper::Instance().Init();
    EXPECT_FALSE(LoggedAnywhere("OldVersion = "));
    EXPECT_EQ(DataWrapper::Instance().GetUpdateDataType(), Data::UpdateDataType::update_0_45);
    EXPECT_EQ(DataWrapper::Instance().GetHardCurrency(), static_cast<int64_t>(m.hard));
}

// The values are matched to the fields of Migrated by position, so a field added or moved there
// shifts the rows. In the v1 row, "One" is the nick, 1 and 1 are sex and skin, 310 and 25 the soft
// and hard currency, 4 the level, 40 its progress and 1 the rank.
INSTANTIATE_TEST_SUITE_P(
    Versions, DataMigratorFixtures,
    ::testing::Values(
        // The oldest record has no floatParameters at all: nothing is taken from them, nothing crashes.
        Migrated{"v0_none.json", "Zero", 0, 0,  0, 0,   3, 0, 0, 0, 0, 0, 0, 0, 0, 1, {1}, {},
                 false,          false,  2, 11, 3, true},
        Migrated{"v1_update_0_40_1.json",
                 "One",
                 1,
                 1,
                 310,
                 25,
                 4,
                 40,
                 1,
                 120,
                 30,
                 2,
                 5,
                 6,
                 7,
                 1,
                 {1},
                 {},
                 false,
                 false,
                 3,
                 12,
                 4,
                 true},
        Migrated{"v2_update_0_41.json",
                 "Two",
                 0,
                 2,
                 320,
                 30,
                 5,
                 41,
                 2,
                 121,
                 31,
                 3,
                 6,
                 7,
                 8,
                 1,
                 {1},
                 {},
                 false,
                 false,
                 4,
                 13,
                 5,
                 true},
        Migrated{"v3_update_0_42.json",
                 "Three",
                 1,
                 3,
                 330,
                 35,
                 6,
                 42,
                 0,
                 122,
                 32,
                 4,
                 7,
                 8,
                 9,
                 1,
                 {1},
                 {},
                 false,
                 false,
                 5,
                 14,
                 6,
                 true},
        Migrated{"v4_update_0_42_1.json",
                 "Four",
                 0,
                 4,
                 340,
                 40,
                 7,
                 43,
                 1,
                 123,
                 33,
                 5,
                 8,
                 9,
                 10,
                 1,
                 {1},
                 {{0, 2}},
                 false,
                 true,
                 6,
                 15,
                 7,
                 true},
        Migrated{"v5_update_0_44.json", "Five", 1,     5, 350, 45, 8,   44, 2, 124, 34, 6, 9, 10, 11, 1, {1},
                 {{0, 3}, {2, 1}},      true,   false, 7, 16,  8,  true},
        // Held values stay; only values below 1 come from floatParameters (traits always do).
        Migrated{"v6_update_0_44_1.json",
                 "Six",
                 0,
                 0,
                 360,
                 50,
                 9,
                 45,
                 0,
                 125,
                 35,
                 7,
                 10,
                 11,
                 12,
                 1,
                 {1},
                 {},
                 false,
                 false,
                 8,
                 17,
                 9,
                 true},
        // The live prestige list records each index once.
        Migrated{"v7_update_0_45.json",
                 "Seven",
                 1,
                 1,
                 500,
                 60,
                 12,
                 0,
                 1,
                 40,
                 20,
                 1,
                 0,
                 0,
                 0,
                 2,
                 {1, 2},
                 {},
                 false,
                 false,
                 9,
                 18,
                 12,
                 false}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in a test name, so the extension is
        // cut off: "v5_update_0_44.json" becomes "v5_update_0_44". The names must also differ, so
        // a fixture can be listed only once.
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

// This record is older than update_0_45, so the first Init upgrades it. The second must read the
// upgraded copy back and leave the amounts at 50 and 360.
TEST_F(OldSaveTest, UpgradedRecordIsNotUpgradedAgainAndKeepsItsHardCurrency) {
    PlaceFixture("v6_update_0_44_1.json");
    DataWrapper::Instance().Init();
    EXPECT_EQ(DataWrapper::Instance().GetHardCurrency(), 50);
    DataWrapper::ResetInstance();
    log.Clear();
    DataWrapper::Instance().Init();
    EXPECT_FALSE(LoggedAnywhere("OldVersion = "));
    EXPECT_EQ(DataWrapper::Instance().GetHardCurrency(), 50);
    EXPECT_EQ(DataWrapper::Instance().GetSoftCurrency(), 360);
}

TEST_F(OldSaveTest, PlainPreferencesAndTheItemsAreCopiedNotShared) {
    PlaceFixture("v5_update_0_44.json");
    // These keys have to be written before the migration reads them. Location 2 is stored as 1 and
    // enters the list, while location 5 is stored as 0 and stays out. IsFirstTimeAvailable is
    // turned round, so 0 gives true for IsRateGameWasAvailable, and a ShowInterstitial of 3 gives
    // true for IsFirstInterstitialShown.
    engine::Preferences::SetInt("location2used", 1);
    engine::Preferences::SetInt("location5used", 0);
    engine::Preferences::SetInt("IsFirstTimeAvailable", 0);
    engine::Preferences::SetInt("ShowInterstitial", 3);
    DataWrapper::Instance().Init();
    ASSERT_TRUE(PlayerData::Load());
    const auto& p = PlayerData::CashSaveData().ProgressData;
    EXPECT_EQ(p.UsedLocationIndexes, std::vector<int>{2});
    EXPECT_TRUE(p.IsRateGameWasAvailable);
    EXPECT_TRUE(p.IsFirstInterstitialShown);
    // Changes the older record after the migration. p refers to the live save, so a shared item
    // would show 40 there instead of the fixture's 3.
    DataWrapper::Instance().GetEquipmentList()[0].level = 40;
    EXPECT_EQ(p.Equipments.EqipmentList[0].level, 3);
}

TEST_F(OldSaveTest, MigrationRunsOnceAcrossRestarts) {
    PlaceFixture("v7_update_0_45.json");
    DataWrapper::Instance().Init();
    ASSERT_TRUE(PlayerData::Load());
    // Writes the migrated save, so the next Load finds it on disk beside the older record and must
    // not carry the values over a second time.
    ASSERT_TRUE(PlayerData::Save());
    DataWrapper::ResetInstance();
    DataWrapper::Instance().Init();
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_EQ(PlayerData::ResourcesWrapper()->SoftCurrency(), 500);
    EXPECT_EQ(PlayerData::CashSaveData().ProgressData.CurrentLevel, 12);
    EXPECT_EQ(PlayerData::CashSaveData().StatisticData.SessionCount, 9);
}

// A restart of the game in a fresh data folder: the older record first, then the live save.
static void StartGame(const std::filesystem::path& dir) {
    // The order matters: the open store is closed before the data path moves, the settings are
    // reloaded once the new path is set, and DataWrapper is reset last so that its Init reads from
    // the new folder.
    engine::Preferences::Close();
    engine::Application::SetPersistentDataPath(dir.string());
    SPlayerPrefs::ReloadSettings();
    std::string error;
    // This runs in a child process, so _exit ends it at once without the exit handlers and static
    // destructors copied from the parent. The codes 90 and 91 tell which step failed.
    if (!engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) ::_exit(90);
    DataWrapper::ResetInstance();
    DataWrapper::Instance().Init();
    if (!PlayerData::Load()) ::_exit(91);
}

TEST_F(OldSaveTest, KilledMigrationLeavesTheMigratedStateOnceOrNone) {
    const std::string fixture = ReadText(FixtureDir() / "v7_update_0_45.json");
    // How long an uninterrupted first start takes, to spread the kills over it.
    const auto probe = dataDir / "probe";
    std::filesystem::create_directories(probe);
    WriteText(probe / "Data.json", fixture);
    // The time includes starting the child and waiting for it, so the delays drawn from it reach
    // over the whole start.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(RunInChild([&] {
                  StartGame(probe);
                  return 0;
              }),
              0);
    const auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);

    // The fixed seed repeats the same random numbers, but the delays still depend on the measured
    // time and so differ between runs of the test.
    std::mt19937 random(20261226);
    int killedMidway = 0;
    for (int i = 0; i < 200; ++i) {
        // A folder of its own for each round keeps a killed start from leaving files for the next.
        const auto dir = dataDir / ("run" + std::to_string(i));
        std::filesystem::create_directories(dir);
        WriteText(dir / "Data.json", fixture);
        // Gives 0 up to and including the measured time: for 5000 microseconds the remainder by
        // 5001 lies between 0 and 5000. Adding 1 also keeps the divisor from being zero.
        const auto delay = std::chrono::microseconds(random() % (span.count() + 1));
        if (RunAndKill([&] { StartGame(dir); }, delay)) ++killedMidway;
        // A new process has nothing in memory from the killed one, so it sees only what reached
        // the disk. Its result names the failed check, 80 to 87, and 0 means that all of them
        // held.
        const int verdict = RunInChild([&] {
            engine::Preferences::Close();
            engine::Application::SetPersistentDataPath(dir.string());
            SPlayerPrefs::ReloadSettings();
            if (!engine::Preferences::Open((dir / "prefs.sqlite").string())) return 80;
            // The stored save is read directly before StartGame is called, because a full start
            // would carry out the migration itself and hide the state the kill left behind.
            PlayerSaveData::SaveData::SaveManagerBase stored;
            // This has to succeed even when the kill came before a live save was written; a failed
            // load counts as an error.
            if (!stored.LoadPlayerData()) return 81;
            if (!stored.saveData.InfoData.IsMigrated) {
                // Not migrated: the older record must still load as it was.
                DataWrapper::ResetInstance();
                DataWrapper::Instance().Init();
                if (DataWrapper::Instance().currentData.nick != "Seven") return 82;
                if (DataWrapper::Instance().GetSoftCurrency() != 500) return 83;
            }
            // Now comes a normal start, which either finishes the migration or keeps the finished
            // one. Both ways must lead to the same fixture values: 500 soft currency, level 12, 9
            // sessions and 40 viewers. An amount added twice would show here.
            StartGame(dir);
            if (PlayerData::ResourcesWrapper()->SoftCurrency() != 500) return 84;
            if (PlayerData::CashSaveData().ProgressData.CurrentLevel != 12) return 85;
            if (PlayerData::CashSaveData().StatisticData.SessionCount != 9) return 86;
            if (PlayerData::CashSaveData().ProgressData.ViewersCount != 40) return 87;
            return 0;
        });
        ASSERT_EQ(verdict, 0) << "run " << i << " killed after " << delay.count() << " us";
        std::filesystem::remove_all(dir);
    }
    // If no start had been interrupted, the 200 rounds would prove nothing about a killed
    // migration, so at least one has to be.
    EXPECT_GT(killedMidway, 0);
}
