/*
 * Drives SaveManagerBase against a real preferences store: records are saved through one manager,
 * the stored entries are then damaged, deleted or replaced directly through engine::Preferences,
 * and a fresh manager loads what is left. A load tries the save entry first, then the last good
 * copy, then the store's backup file, and the level number in the record tells which of them was
 * used. The store, the log, the game clock and the files in dataDir are shared by the whole
 * process, so tests that loop over cases clear what they check between rounds. In these tests a
 * manager loads before it saves.
 */
#include "data/save/SaveManagerBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/SaveTestEnvironment.h"
#include "data/save/SPlayerPrefs.h"
#include "data/save/SaveDataJson.h"
#include "engine/Application.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using PlayerSaveData::SaveData::SaveData;
using PlayerSaveData::SaveData::SaveManagerBase;

namespace {

class SaveManagerBaseTest : public SaveTestEnvironment {
  protected:
    // Saves two generations, so the store holds the newer one and the older as its last good copy.
    void SaveTwoGenerations() {
        SaveManagerBase manager;
        SaveTwoGenerations(manager);
    }
    // Leaves level 4 in the save entry and level 3 in the last good copy, so a later load that
    // gives 3 has used the copy. A failed ASSERT here returns only from this helper; the calling
    // test goes on.
    static void SaveTwoGenerations(SaveManagerBase& manager) {
        ASSERT_TRUE(manager.LoadPlayerData());
        manager.saveData.ProgressData.CurrentLevel = 3;
        ASSERT_TRUE(manager.SavePlayerData());
        manager.saveData.ProgressData.CurrentLevel = 4;
        ASSERT_TRUE(manager.SavePlayerData());
    }

    // Entries are stored under an enciphered name, so a test that goes past the manager to
    // engine::Preferences must use this name and not SaveKey itself.
    static std::string StoredName() { return SPlayerPrefs::GetEncryptKey(SaveManagerBase::SaveKey); }
};

// One way a save entry can be unreadable. The text is made by a function, so the enciphering runs
// each time a test asks for it and not once when the table is built.
struct Damage {
    const char* name;
    std::function<std::string()> stored;
};

// The cases fail at different depths. The first two are stored raw and give no record text to
// parse, while the other four are properly enciphered, so the failure comes only once the
// deciphered text is read as a record.
const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"garbled base64", [] { return std::string("%%% not base64 %%%"); }},
        {"wrong cipher", [] { return std::string("q83vEjRWeJA="); }},
        {"truncated JSON", [] { return SPlayerPrefs::Encrypt(R"({"ProgressData":{"CurrentLevel":)"); }},
        {"deep nesting", [] { return SPlayerPrefs::Encrypt(std::string(5000, '{')); }},
        {"not an object", [] { return SPlayerPrefs::Encrypt(R"(["ProgressData"])"); }},
        {"empty text", [] { return SPlayerPrefs::Encrypt(""); }},
    };
    return damages;
}

}  // namespace

// An empty store is a normal start and not a failure: the load succeeds, the record equals a
// default one and not even a warning is logged.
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
    // A second manager has no record in memory from the save, so an equal record can only have
    // come through the store.
    SaveManagerBase reader;
    ASSERT_TRUE(reader.LoadPlayerData());
    EXPECT_EQ(reader.saveData, FullyPopulatedRecord());
}

// A save of the record as it was last saved has nothing new: nothing is enciphered into the store, the log
// does not grow, and the last good copy stays the generation before it.
TEST_F(SaveManagerBaseTest, AnUnchangedRecordWritesNothingAndKeepsItsLastGoodCopy) {
    SaveManagerBase manager;
    SaveTwoGenerations(manager);
    // The size of SQLite's write-ahead log serves as a detector of writes: a commit appends to it,
    // so an equal size after the save means that nothing was committed.
    const auto wal = dataDir / "prefs.sqlite-wal";
    const auto logSize = std::filesystem::file_size(wal);
    const auto lastGood = SPlayerPrefs::GetStored(SaveManagerBase::LastGoodKey);
    ASSERT_TRUE(lastGood);

    ASSERT_TRUE(manager.SavePlayerData());
    EXPECT_EQ(std::filesystem::file_size(wal), logSize);
    EXPECT_EQ(SPlayerPrefs::GetStored(SaveManagerBase::LastGoodKey), lastGood);

    // A real change moves the generations on by one: 5 becomes the save and the 4 stored before it
    // becomes the last good copy. Without this half, a manager that had stopped saving altogether
    // would pass as well.
    manager.saveData.ProgressData.CurrentLevel = 5;
    ASSERT_TRUE(manager.SavePlayerData());
    EXPECT_GT(std::filesystem::file_size(wal), logSize);
    SaveManagerBase reader;
    ASSERT_TRUE(reader.LoadPlayerData());
    EXPECT_EQ(reader.saveData.ProgressData.CurrentLevel, 5);
    // The copy is stored enciphered just as the save is, so it has to be deciphered and parsed
    // before its level can be compared.
    const auto previous = SPlayerPrefs::Decrypt(*SPlayerPrefs::GetStored(SaveManagerBase::LastGoodKey));
    ASSERT_TRUE(previous);
    SaveData older;
    ASSERT_TRUE(FromJsonText(*previous, older, nullptr));
    EXPECT_EQ(older.ProgressData.CurrentLevel, 4);
}

TEST_F(SaveManagerBaseTest, DamagedSaveFallsBackToTheLastGoodCopy) {
    for (const auto& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        // Each case starts from an empty store and an empty log; otherwise the messages of the
        // case before would satisfy the Logged checks below.
        engine::Preferences::DeleteAll();
        log.Clear();
        SaveTwoGenerations();
        // Only the save entry is overwritten. The last good copy still holds level 3, which is the
        // value the load must come back with.
        engine::Preferences::SetString(StoredName(), damage.stored());

        SaveManagerBase manager;
        std::string error;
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

// With nothing to fall back on, the load must return false with an error text and leave the record
// at its defaults. The unreadable entry stays in the store byte for byte, so a failed load
// destroys nothing.
TEST_F(SaveManagerBaseTest, DamagedSaveWithoutACopyIsReportedAndLeftStored) {
    for (const auto& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        engine::Preferences::DeleteAll();
        const std::string stored = damage.stored();
        engine::Preferences::SetString(StoredName(), stored);
        SaveManagerBase manager;
        std::string error;
        EXPECT_FALSE(manager.LoadPlayerData(&error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(manager.saveData, SaveData{});
        EXPECT_EQ(engine::Preferences::GetString(StoredName(), ""), stored);
    }
}

TEST_F(SaveManagerBaseTest, FailedSaveIsReportedAndWrittenByTheNextSave) {
    SaveManagerBase manager;
    ASSERT_TRUE(manager.LoadPlayerData());
    // Two successful saves leave 7 as the save and 6 as the last good copy, which gives the failed
    // save of 8 something it could wrongly shift.
    for (const int level : {6, 7}) {
        manager.saveData.ProgressData.CurrentLevel = level;
        ASSERT_TRUE(manager.SavePlayerData());
    }
    manager.saveData.ProgressData.CurrentLevel = 8;
    // Closing the store makes the next save fail without touching the data already written.
    engine::Preferences::Close();
    EXPECT_FALSE(manager.SavePlayerData());
    EXPECT_TRUE(Logged(engine::LogType::Error, "could not be saved"));

    OpenStore();
    // The record has not changed since the failed attempt. This save still has to write, so a
    // manager may take a record as saved only after the store accepted it; otherwise the
    // unchanged-record shortcut would drop level 8.
    ASSERT_TRUE(manager.SavePlayerData());
    SaveManagerBase reader;
    ASSERT_TRUE(reader.LoadPlayerData());
    EXPECT_EQ(reader.saveData.ProgressData.CurrentLevel, 8);
    // The failed save made no last good copy of its own: the one under the save is the last that succeeded.
    engine::Preferences::SetString(StoredName(), "%%% not base64 %%%");
    SaveManagerBase fallback;
    ASSERT_TRUE(fallback.LoadPlayerData());
    EXPECT_EQ(fallback.saveData.ProgressData.CurrentLevel, 7);
}

namespace {

// Looks only at names directly inside dir, not in its subdirectories, and returns the paths in no
// particular order. The directory must exist, because the iterator throws otherwise.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
}

}  // namespace

TEST_F(SaveManagerBaseTest, AMissingSaveIsTakenFromItsLastGoodCopyWhichIsNotOverwritten) {
    SaveTwoGenerations();
    // Only the save entry goes; the last good copy with level 3 remains. A load that took the
    // missing entry for a first start would give default values, and the next save would then put
    // a new game over the player's progress.
    engine::Preferences::DeleteKey(StoredName());
    ASSERT_TRUE(engine::Preferences::Save());

    SaveManagerBase manager;
    std::string error;
    ASSERT_TRUE(manager.LoadPlayerData(&error)) << error;
    EXPECT_EQ(manager.saveData.ProgressData.CurrentLevel, 3) << "the last good copy, not a new game";
    ASSERT_TRUE(manager.SavePlayerData());
    SaveManagerBase next;
    ASSERT_TRUE(next.LoadPlayerData());
    EXPECT_EQ(next.saveData.ProgressData.CurrentLevel, 3);
}

TEST_F(SaveManagerBaseTest, ADamagedSaveIsKeptAsideBeforeAnythingIsWritten) {
    for (const bool withCopy : {true, false}) {
        SCOPED_TRACE(withCopy ? "with a last good copy" : "without one");
        engine::Preferences::DeleteAll();
        // The kept files lie beside the store and not in it, so DeleteAll does not remove them.
        // One left from the first round would break the count of exactly one in the second.
        for (const auto& old : FilesStartingWith(dataDir, "Data.damaged-")) std::filesystem::remove(old);
        if (withCopy) SaveTwoGenerations();
        const std::string damaged = SPlayerPrefs::Encrypt(R"({"ProgressData":{"CurrentLevel":)");
        engine::Preferences::SetString(StoredName(), damaged);
        ASSERT_TRUE(engine::Preferences::Save());

        SaveManagerBase manager;
        // The load succeeds only when there is a copy to fall back on, but the damaged text must
        // be kept aside in both cases, and before any save could replace it.
        EXPECT_EQ(manager.LoadPlayerData(), withCopy);
        const auto kept = FilesStartingWith(dataDir, "Data.damaged-");
        ASSERT_EQ(kept.size(), 1u);
        std::string text;
        // The file holds the entry exactly as it was stored, still enciphered, and not a repaired
        // or deciphered form of it.
        ASSERT_TRUE(engine::Files::Read(kept[0].string(), text));
        EXPECT_EQ(text, damaged);
        // Loading again keeps the one copy of the same text.
        SaveManagerBase again;
        (void)again.LoadPlayerData();
        EXPECT_EQ(FilesStartingWith(dataDir, "Data.damaged-").size(), 1u);
    }
}

// The store's copy of the device id wins over the file; a save made under the file's id is carried over.
TEST_F(SaveManagerBaseTest, ASaveMadeUnderAnEarlierDeviceIdIsCarriedOver) {
    SaveTwoGenerations();
    // Entry names depend on the device id, so a changed id makes the existing entries invisible
    // under their usual names. The old id is taken here, before the store is given another one.
    const std::string earlier = engine::Application::deviceUniqueIdentifier();
    const std::string current = "fedcba9876543210fedcba9876543210";
    engine::Preferences::SetString("DeviceId", current);
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Preferences::Close();
    // The reset must come between closing and reopening: it drops the id already in use, so the
    // next request reads it anew and finds the one set in the store.
    engine::Application::ResetForTests();
    OpenStore();
    ASSERT_EQ(engine::Application::deviceUniqueIdentifier(), current);
    ASSERT_EQ(engine::Application::previousDeviceIdentifiers(), std::vector<std::string>{earlier});

    SaveManagerBase manager;
    std::string error;
    ASSERT_TRUE(manager.LoadPlayerData(&error)) << error;
    // Level 4 is the save itself. A result of 3 would mean that only the last good copy had been
    // found under the earlier id.
    EXPECT_EQ(manager.saveData.ProgressData.CurrentLevel, 4);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "carried over"));
    EXPECT_TRUE(engine::Preferences::HasKey(SPlayerPrefs::GetEncryptKey(SaveManagerBase::SaveKey, current)));
    EXPECT_TRUE(engine::Preferences::HasKey(SPlayerPrefs::GetEncryptKey(SaveManagerBase::SaveKey, earlier)))
        << "the earlier entries stay";
}

TEST_F(SaveManagerBaseTest, RecordsOverASaneSizeAreRefusedAndLongTextsAreCut) {
    // Over the size: refused as a damaged record, so the last good copy is used.
    SaveTwoGenerations();
    SaveData huge;
    // 2 << 20 is 2,097,152 characters. The text is well formed and properly enciphered, so its
    // size is the only reason to refuse it.
    huge.InfoData.Nick = std::string(2 << 20, 'n');
    engine::Preferences::SetString(StoredName(), SPlayerPrefs::Encrypt(ToJsonText(huge)));
    SaveManagerBase manager;
    ASSERT_TRUE(manager.LoadPlayerData());
    EXPECT_EQ(manager.saveData.ProgressData.CurrentLevel, 3);
    EXPECT_TRUE(Logged(engine::LogType::Error, "more than a saved record can be"));

    // Texts are cut to 32 characters on reading: 100 become 32, and exactly 32 stay as they are.
    // The third case has 40 two-byte characters, 80 bytes, and must keep 32 of them, 64 bytes; a
    // limit counted in bytes would leave only 16.
    const struct {
        std::string nick;
        std::string expected;
    } cases[] = {
        {std::string(100, 'a'), std::string(32, 'a')},
        {std::string(32, 'b'), std::string(32, 'b')},
        {[] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\xc3\xa9";  // é, two bytes each
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 32; ++i) s += "\xc3\xa9";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SaveData record;
        record.InfoData.Nick = c.nick;
        record.InfoData.StartVersion = std::string(500, '9');
        SaveData read;
        // The cut is made by FromJsonText alone, so no store or manager is needed here.
        ASSERT_TRUE(FromJsonText(ToJsonText(record), read));
        EXPECT_EQ(read.InfoData.Nick, c.expected);
        EXPECT_EQ(read.InfoData.StartVersion.size(), 32u);
    }
}

TEST_F(SaveManagerBaseTest, TheStoreIsBackedUpAtTheFirstSaveAndThenOnGameTime) {
    SaveManagerBase manager;
    ASSERT_TRUE(manager.LoadPlayerData());
    const std::string backup = engine::Preferences::BackupPath();
    // Loading makes no backup; the first save does.
    EXPECT_FALSE(engine::Files::Exists(backup));
    manager.saveData.ProgressData.CurrentLevel = 3;
    ASSERT_TRUE(manager.SavePlayerData());
    ASSERT_TRUE(engine::Files::Exists(backup)) << "the first save of a session";
    const auto first = std::filesystem::last_write_time(backup);

    manager.saveData.ProgressData.CurrentLevel = 4;
    ASSERT_TRUE(manager.SavePlayerData());
    EXPECT_EQ(std::filesystem::last_write_time(backup), first) << "not with every save";

    // The store file is lost: the backup brings the game back.
    engine::Runtime::Step(SaveManagerBase::BackupInterval + 1);
    manager.saveData.ProgressData.CurrentLevel = 5;
    ASSERT_TRUE(manager.SavePlayerData());
    engine::Preferences::Close();
    // The write-ahead log and shared-memory files must go along with the main file. Were the log
    // left behind, the test would no longer show that the record came from the backup alone.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(dataDir / (std::string("prefs.sqlite") + suffix));
    OpenStore();
    SaveManagerBase reader;
    ASSERT_TRUE(reader.LoadPlayerData());
    EXPECT_EQ(reader.saveData.ProgressData.CurrentLevel, 5) << "backed up again after five game minutes";
}

// ---- damage inside a record, fallbacks and absurd values ----

namespace {

// The record as stored, after the edit made to its JSON text.
std::string StoredWith(const SaveData& record, const std::function<void(nlohmann::json&)>& edit) {
    // The edit works on the parsed JSON and not on a SaveData, so a case can store what the typed
    // fields could not hold, such as text in the place of a number.
    nlohmann::json j = nlohmann::json::parse(ToJsonText(record));
    edit(j);
    return SPlayerPrefs::Encrypt(j.dump());
}

// The count of 550 and the two grants mark this record. The saves made by SaveTwoGenerations set
// neither, so finding them after a load proves that this record was read and not an older copy.
SaveData RecordWithAPack() {
    SaveData record = FullyPopulatedRecord();
    record.ResourcesData.playerResources[1].count = 550;
    record.StoreData.Grants = {{"order-1", "hardpack2"}, {"order-2", "noads"}};
    return record;
}

}  // namespace

// Damage limited to one part must not cost the whole record. Only the unreadable field, list,
// section or list entry is given up, in contrast to the Damages cases, where the text as a whole
// is useless and the copy takes over.
TEST_F(SaveManagerBaseTest, APartThatCannotBeReadTakesItsDefaultAndTheRestOfTheRecordIsKept) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        std::function<bool(const SaveData&)> defaulted;
    };
    const SaveData defaults;
    // A value of the wrong kind is replaced by its default and not converted: 1e30 does not fit
    // the level field, so the level becomes 1 and not the largest possible number. In a list of
    // lines the unit is the single line: 17 is dropped from the three grants and the two good ones
    // stay.
    const Case cases[] = {
        {"a number as text", [](nlohmann::json& j) { j["ProgressData"]["CurrentLevelProgress"] = "NaN"; },
         [&](const SaveData& d) { return d.ProgressData.CurrentLevelProgress == 0; }},
        {"an object for a list",
         [](nlohmann::json& j) {
             // The nested braces form the JSON object {"a": 1}, because nlohmann::json reads a
             // list of pairs that start with a string as an object.
             j["ProgressData"]["HairColorList"] = {{"a", 1}};
         },
         [&](const SaveData& d) { return d.ProgressData.HairColorList.empty(); }},
        {"a list for a record", [](nlohmann::json& j) { j["InfoData"] = nlohmann::json::array(); },
         [&](const SaveData& d) { return d.InfoData == defaults.InfoData; }},
        {"a number past its field", [](nlohmann::json& j) { j["ProgressData"]["CurrentLevel"] = 1e30; },
         [&](const SaveData& d) { return d.ProgressData.CurrentLevel == 1; }},
        {"one bad ledger line", [](nlohmann::json& j) { j["StoreData"]["Grants"].push_back(17); },
         [&](const SaveData& d) { return d.StoreData.Grants.size() == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Preferences::DeleteAll();
        for (const auto& old : FilesStartingWith(dataDir, "Data.damaged-")) std::filesystem::remove(old);
        log.Clear();
        SaveTwoGenerations();
        const std::string damaged = StoredWith(RecordWithAPack(), c.edit);
        engine::Preferences::SetString(StoredName(), damaged);
        ASSERT_TRUE(engine::Preferences::Save());

        SaveManagerBase manager;
        std::string error;
        ASSERT_TRUE(manager.LoadPlayerData(&error)) << error;
        EXPECT_TRUE(c.defaulted(manager.saveData));
        EXPECT_EQ(manager.saveData.ResourcesData.playerResources[1].count, 550) << "not the older copy";
        EXPECT_EQ(manager.saveData.StoreData.Grants, RecordWithAPack().StoreData.Grants);
        // Visuals lies in the same section as several of the damaged fields, so this shows that
        // the damage does not spread to its neighbours.
        EXPECT_EQ(manager.saveData.ProgressData.Visuals, RecordWithAPack().ProgressData.Visuals);
        EXPECT_EQ(log.Count(engine::LogType::Error), 1) << "one error for the damage";
        const auto kept = FilesStartingWith(dataDir, "Data.damaged-");
        ASSERT_EQ(kept.size(), 1u) << "the damaged text is kept aside";

        // Played on, the repaired record is saved; the damaged text never becomes the last good copy.
        ASSERT_TRUE(manager.SavePlayerData());
        // Destroys the repaired save to reveal what lies under it. A normal save moves the
        // previous entry into the last good copy, but the previous entry here was the damaged
        // text, so the copy must still be level 3.
        engine::Preferences::SetString(StoredName(), "%%% lost %%%");
        SaveManagerBase next;
        ASSERT_TRUE(next.LoadPlayerData());
        EXPECT_EQ(next.saveData.ProgressData.CurrentLevel, 3) << "the good copy, never the damaged text";
    }
}

TEST_F(SaveManagerBaseTest, TheLastGoodCopyIsThePreviousSuccessfulSave) {
    SaveManagerBase manager;
    ASSERT_TRUE(manager.LoadPlayerData());
    for (const int level : {3, 4, 5, 6}) {
        manager.saveData.ProgressData.CurrentLevel = level;
        ASSERT_TRUE(manager.SavePlayerData());
        // Game time passes between the saves to show that the copy follows each changed save and
        // not a timer: after 3, 4, 5 and 6 it holds 5.
        engine::Runtime::Step(5);
    }
    engine::Preferences::SetString(StoredName(), "%%% not base64 %%%");
    SaveManagerBase reader;
    ASSERT_TRUE(reader.LoadPlayerData());
    EXPECT_EQ(reader.saveData.ProgressData.CurrentLevel, 5);
}

TEST_F(SaveManagerBaseTest, WhenBothRowsAreDamagedTheBackupsRecordIsLoaded) {
    SaveManagerBase manager;
    ASSERT_TRUE(manager.LoadPlayerData());
    manager.saveData = RecordWithAPack();
    ASSERT_TRUE(manager.SavePlayerData());  // the first save of a session is backed up
    const std::string noise = "\x8f\x13\xa2\x07\xfe\x55\x91\x3c\x00\xd4\x6b\x28\xe9\x71\x0a\xb3";
    // With the save and the last good copy both unreadable, the only good record left is in the
    // backup file made by the save above.
    for (const char* key : {SaveManagerBase::SaveKey, SaveManagerBase::LastGoodKey})
        engine::Preferences::SetString(SPlayerPrefs::GetEncryptKey(key), noise);
    ASSERT_TRUE(engine::Preferences::Save());

    SaveManagerBase reader;
    std::string error;
    ASSERT_TRUE(reader.LoadPlayerData(&error)) << error;
    EXPECT_EQ(reader.saveData, RecordWithAPack());
    EXPECT_TRUE(Logged(engine::LogType::Warning, "restored from the backup's"));
}

// These values are readable but out of range, so they are brought to a limit instead of being
// replaced by the copy. The load succeeds with exactly one warning and the other fields are kept.
TEST_F(SaveManagerBaseTest, ValuesBeyondWhatPlayCanReachAreBroughtIntoRangeWithOneWarning) {
    struct Case {
        const char* name;
        std::function<void(SaveData&)> absurd;
        std::function<bool(const SaveData&)> bounded;
    };
    // Too large a value comes down to a cap and a negative one goes up to zero: a volume of 1e20
    // becomes 1, and -40 of a currency becomes 0. Repeated grants are merged and not just cut, so
    // 3000 equal lines leave one.
    const Case cases[] = {
        {"a huge stream bonus", [](SaveData& d) { d.ProgressData.StreamsIncomePercTotal = 1e30; },
         [](const SaveData& d) { return d.ProgressData.StreamsIncomePercTotal <= 1e4; }},
        {"a negative stream bonus", [](SaveData& d) { d.ProgressData.StreamsIncomePercTotal = -5; },
         [](const SaveData& d) { return d.ProgressData.StreamsIncomePercTotal == 0; }},
        {"thousands of pending slot rewards",
         [](SaveData& d) { d.ProgressData.SlotMachinePendingRewards.assign(20000, 3); },
         [](const SaveData& d) { return d.ProgressData.SlotMachinePendingRewards.size() <= 10; }},
        {"owed premium spins past any purchase",
         [](SaveData& d) { d.StoreData.PendingPremiumSpins = 2147483647; },
         [](const SaveData& d) { return d.StoreData.PendingPremiumSpins <= 100; }},
        {"a quest reward of 9.2e18",
         [](SaveData& d) { d.ProgressData.QuestList.at(0).rewardValue = 9200000000000000000; },
         [](const SaveData& d) {
             return d.ProgressData.QuestList.at(0).rewardValue <= 1'000'000'000'000'000;
         }},
        {"repeated ledger lines",
         [](SaveData& d) {
             d.StoreData.Grants.assign(3000, PlayerSaveData::SaveData::StoreGrant{"order-9", "hardpack4"});
         },
         [](const SaveData& d) { return d.StoreData.Grants.size() == 1; }},
        {"negative hard currency", [](SaveData& d) { d.ResourcesData.playerResources[1].count = -40; },
         [](const SaveData& d) { return d.ResourcesData.playerResources[1].count == 0; }},
        {"a volume past full", [](SaveData& d) { d.PlayerSettingsData.MusicVolume = 1e20f; },
         [](const SaveData& d) { return d.PlayerSettingsData.MusicVolume == 1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Preferences::DeleteAll();
        log.Clear();
        SaveData record = FullyPopulatedRecord();
        // The quest case changes the first quest through at(0), which throws on an empty list.
        if (record.ProgressData.QuestList.empty()) record.ProgressData.QuestList.emplace_back();
        c.absurd(record);
        engine::Preferences::SetString(StoredName(), SPlayerPrefs::Encrypt(ToJsonText(record)));
        ASSERT_TRUE(engine::Preferences::Save());

        SaveManagerBase manager;
        ASSERT_TRUE(manager.LoadPlayerData());
        EXPECT_TRUE(c.bounded(manager.saveData));
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
        EXPECT_EQ(manager.saveData.ProgressData.CurrentLevel, record.ProgressData.CurrentLevel)
            << "the rest kept";
        // Written back within range.
        ASSERT_TRUE(manager.SavePlayerData());
        // A second load checks what was written back, so the limits hold in the store and not only
        // in the first manager's memory.
        SaveManagerBase next;
        ASSERT_TRUE(next.LoadPlayerData());
        EXPECT_TRUE(c.bounded(next.saveData));
    }
}

TEST_F(SaveManagerBaseTest, TheStoresLogIsFoldedIntoItsFileAtLeastOnceAGameMinute) {
    SaveManagerBase manager;
    ASSERT_TRUE(manager.LoadPlayerData());
    manager.saveData.ProgressData.CurrentLevel = 3;
    ASSERT_TRUE(manager.SavePlayerData());
    // Thirteen steps of 5 come to 65, just over a game minute, with levels 4 to 16 saved on the
    // way. The first save already put level 3 into the main file, so finding 4 or more there shows
    // that the log was folded in again later.
    for (int i = 0; i < 13; ++i) {
        engine::Runtime::Step(5);
        manager.saveData.ProgressData.CurrentLevel = 4 + i;
        ASSERT_TRUE(manager.SavePlayerData());
    }
    // A kill now, with the log lost afterwards: the file alone holds the game of the last minute.
    const std::filesystem::path alone = dataDir / "alone";
    std::filesystem::create_directories(alone);
    // The copy leaves out the write-ahead log and must be made before Close, since closing the
    // last SQLite connection can itself fold the log into the file and hide a missing checkpoint.
    std::filesystem::copy_file(dataDir / "prefs.sqlite", alone / "prefs.sqlite");
    engine::Preferences::Close();
    std::string error;
    ASSERT_TRUE(engine::Preferences::Open((alone / "prefs.sqlite").string(), &error)) << error;
    SaveManagerBase reader;
    ASSERT_TRUE(reader.LoadPlayerData(&error)) << error;
    EXPECT_GE(reader.saveData.ProgressData.CurrentLevel, 4) << "no more than a game minute lost";
}

// A save returns without waiting for the disk; a killed game still reads back every save that returned.
// The save on pause and on quit waits for the disk, with the saves before it.
TEST_F(SaveManagerBaseTest, AGameKilledRightAfterASaveReadsItBackAndPauseAndQuitPutItOnDisk) {
    const std::function<void()> ends[] = {[] { engine::Runtime::Pause(true); },
                                          [] { engine::Runtime::Quit(); }};
    // Counts on through both endings: pause saves levels 2 and 3, quit saves 4 and 5. The kill
    // rounds below therefore start from level 5.
    int level = 1;
    for (const auto& end : ends) {
        SaveManagerBase manager;
        ASSERT_TRUE(manager.LoadPlayerData());
        // The first save of a session checkpoints and backs up the store; the ones after it do not.
        manager.saveData.ProgressData.CurrentLevel = ++level;
        ASSERT_TRUE(manager.SavePlayerData());
        EXPECT_FALSE(engine::Preferences::HasUnsyncedCommits());
        manager.saveData.ProgressData.CurrentLevel = ++level;
        ASSERT_TRUE(manager.SavePlayerData());
        EXPECT_TRUE(engine::Preferences::HasUnsyncedCommits());
        end();
        EXPECT_FALSE(engine::Preferences::HasUnsyncedCommits());
    }

    for (int kill = 0; kill < 6; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // The store must be closed before the fork, because an open SQLite connection may not be
        // carried into a child process. Parent and child each open their own.
        engine::Preferences::Close();
        int saved[2] = {-1, -1};
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child saves in an endless loop until it is killed and must never return into the
        // test framework. It leaves only through _exit, which skips the parent's exit handlers,
        // and the codes 10 to 13 tell which step failed.
        if (pid == 0) {
            ::close(saved[0]);
            if (!engine::Preferences::Open((dataDir / "prefs.sqlite").string())) ::_exit(10);
            SaveManagerBase manager;
            if (!manager.LoadPlayerData()) ::_exit(11);
            for (int next = manager.saveData.ProgressData.CurrentLevel + 1;; ++next) {
                manager.saveData.ProgressData.CurrentLevel = next;
                manager.saveData.LastSaveSynchronizedTime = 1766700000.0 + next;
                if (!manager.SavePlayerData()) ::_exit(12);
                // The level is reported only after its save has returned, so every number the
                // parent reads stands for a save that must survive the kill.
                if (::write(saved[1], &next, sizeof next) != sizeof next) ::_exit(13);
            }
        }
        ::close(saved[1]);
        int last = 0;
        // Waits for two saves in the first round and for seven in the last, so the kill falls at
        // different points. The parent has closed its writing end, so if the child dies early the
        // read returns 0 and the test fails instead of hanging.
        for (int read = 0; read < 2 + kill; ++read)
            ASSERT_EQ(::read(saved[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        ::kill(pid, SIGKILL);
        int status = 0;
        // The child must be gone before the store is opened again, or it might still hold the
        // files.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(saved[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself with " << WEXITSTATUS(status);

        OpenStore();
        SaveManagerBase reader;
        std::string error;
        ASSERT_TRUE(reader.LoadPlayerData(&error)) << error;
        // The child may have finished further saves between its last report and the kill, so a
        // higher level is fine and only a lower one is a loss.
        EXPECT_GE(reader.saveData.ProgressData.CurrentLevel, last) << "a save that had returned was lost";
        EXPECT_GT(reader.saveData.ProgressData.CurrentLevel, level);
        const auto previous = SPlayerPrefs::Decrypt(*SPlayerPrefs::GetStored(SaveManagerBase::LastGoodKey));
        ASSERT_TRUE(previous);
        SaveData lastGood;
        ASSERT_TRUE(PlayerSaveData::SaveData::FromJsonText(*previous, lastGood, &error)) << error;
        // The child raises the level by one with each save, so the copy must be exactly one
        // behind. Any other gap would mean that the kill had separated the save from its last good
        // copy.
        EXPECT_EQ(lastGood.ProgressData.CurrentLevel, reader.saveData.ProgressData.CurrentLevel - 1);
    }
}
