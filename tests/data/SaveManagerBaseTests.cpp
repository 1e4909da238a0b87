/*
 * Checks that a saved record survives a reload, and that a damaged one is replaced by the last
 * good copy or reported. The tests save through one SaveManagerBase and load through a new one, so
 * what they compare has passed through the preference store. Damage is planted by writing straight
 * to engine::Preferences under the stored name, past the manager. The two damage tests share one
 * list of broken texts and differ in whether a good copy exists.
 */
#include "data/SaveManagerBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SaveTestEnvironment.h"
#include "data/SPlayerPrefs.h"
#include "data/SaveDataJson.h"
#include "engine/Preferences.h"

using PlayerSaveData::SaveData::SaveData;
using PlayerSaveData::SaveData::SaveManagerBase;

namespace {

class SaveManagerBaseTest : public SaveTestEnvironment {
  protected:
    // Saves two generations, so the store holds the newer one and the older as its last good copy.
    void SaveTwoGenerations() {
        // Levels 3 and 4 tell the two generations apart: after recovery a test must see 3, since 4
        // was in the record it overwrote.
        SaveManagerBase manager;
        ASSERT_TRUE(manager.LoadPlayerData());
        manager.saveData.ProgressData.CurrentLevel = 3;
        ASSERT_TRUE(manager.SavePlayerData());
        manager.saveData.ProgressData.CurrentLevel = 4;
        ASSERT_TRUE(manager.SavePlayerData());
    }

    // The record lies under the encrypted form of SaveKey, so a test that reads or writes the raw
    // text must use this name.
    static std::string StoredName() { return SPlayerPrefs::GetEncryptKey(SaveManagerBase::SaveKey); }
};

struct Damage {
    const char* name;
    // A function rather than a finished string, so the encryption runs inside the test that uses
    // it, after SetUp has reloaded the cipher settings.
    std::function<std::string()> stored;
};

const std::vector<Damage>& Damages() {
    // The cases fail at different stages: some cannot be decoded or decrypted, some decrypt to
    // broken JSON, and some are valid JSON whose values do not fit the record, such as 1e30, which
    // is beyond the range of a 64-bit integer.
    static const std::vector<Damage> damages = {
        {"garbled base64", [] { return std::string("%%% not base64 %%%"); }},
        {"wrong cipher", [] { return std::string("q83vEjRWeJA="); }},
        {"truncated JSON", [] { return SPlayerPrefs::Encrypt(R"({"ProgressData":{"CurrentLevel":)"); }},
        {"deep nesting", [] { return SPlayerPrefs::Encrypt(std::string(5000, '{')); }},
        {"huge number", [] { return SPlayerPrefs::Encrypt(R"({"ProgressData":{"CurrentLevel":1e30}})"); }},
        {"wrong type", [] { return SPlayerPrefs::Encrypt(R"({"ProgressData":"level nine"})"); }},
        {"empty text", [] { return SPlayerPrefs::Encrypt(""); }},
    };
    return damages;
}

}  // namespace

// An empty store counts as a first start, not as a failure: the load succeeds and logs nothing.
TEST_F(SaveManagerBaseTest, NothingStoredGivesANewRecordWithDefaults) {
    SaveManagerBase manager;
    std::string error;
    ASSERT_TRUE(manager.LoadPlayerData(&error)) << error;
    EXPECT_EQ(manager.saveData, SaveData{});
    EXPECT_TRUE(log.Empty());
}

TEST_F(SaveManagerBaseTest, SavedRecordLoadsBackUnchanged) {
    SaveManagerBase writer;
    ASSERT_TRUE(writer.LoadPlayerData());
    writer.saveData = FullyPopulatedRecord();
    ASSERT_TRUE(writer.SavePlayerData());
    SaveManagerBase reader;
    ASSERT_TRUE(reader.LoadPlayerData());
    EXPECT_EQ(reader.saveData, FullyPopulatedRecord());
}

TEST_F(SaveManagerBaseTest, DamagedSaveFallsBackToTheLastGoodCopy) {
    for (const auto& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        // Both the record and its copy from the previous round must go, and the log with them, or
        // this round could pass on old data.
        engine::Preferences::DeleteAll();
        log.Clear();
        SaveTwoGenerations();
        // Overwrites the current record alone; the copy with level 3 stays in the store.
        engine::Preferences::SetString(StoredName(), damage.stored());

        SaveManagerBase manager;
        std::string error;
        // Recovery counts as a successful load, and the damage shows up only in the log.
        ASSERT_TRUE(manager.LoadPlayerData(&error)) << error;
        EXPECT_EQ(manager.saveData.ProgressData.CurrentLevel, 3) << "the previous good record";
        EXPECT_TRUE(Logged(engine::LogType::Error, "SaveManagerBase"));
        EXPECT_TRUE(Logged(engine::LogType::Warning, "last good copy"));

        // Playing on writes a good record again and keeps the recovered one as the copy.
        manager.saveData.ProgressData.CurrentLevel = 5;
        ASSERT_TRUE(manager.SavePlayerData());
        SaveManagerBase next;
        ASSERT_TRUE(next.LoadPlayerData());
        EXPECT_EQ(next.saveData.ProgressData.CurrentLevel, 5);
    }
}

TEST_F(SaveManagerBaseTest, DamagedSaveWithoutACopyIsReportedAndLeftStored) {
    for (const auto& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        engine::Preferences::DeleteAll();
        // Kept so that the text left in the store can be compared exactly at the end.
        const std::string stored = damage.stored();
        engine::Preferences::SetString(StoredName(), stored);
        SaveManagerBase manager;
        std::string error;
        EXPECT_FALSE(manager.LoadPlayerData(&error));
        EXPECT_FALSE(error.empty());
        // A failed load must leave the defaults in memory, not a half-read record.
        EXPECT_EQ(manager.saveData, SaveData{});
        EXPECT_EQ(engine::Preferences::GetString(StoredName(), ""), stored);
    }
}

TEST_F(SaveManagerBaseTest, FailedSaveIsReportedAndWrittenByTheNextSave) {
    SaveManagerBase manager;
    ASSERT_TRUE(manager.LoadPlayerData());
    manager.saveData.ProgressData.CurrentLevel = 8;
    // With the store closed the write has nowhere to go, so the save must return false.
    engine::Preferences::Close();
    EXPECT_FALSE(manager.SavePlayerData());
    EXPECT_TRUE(Logged(engine::LogType::Error, "could not be saved"));

    // Reopens the same file. The manager still holds level 8 in memory, so saving again is enough,
    // with no new change to the record.
    OpenStore();
    ASSERT_TRUE(manager.SavePlayerData());
    SaveManagerBase reader;
    ASSERT_TRUE(reader.LoadPlayerData());
    EXPECT_EQ(reader.saveData.ProgressData.CurrentLevel, 8);
}
