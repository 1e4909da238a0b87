/*
 * Exercises the static preference store against real files in a throwaway directory. Values pass
 * through three places that the tests keep apart: the values in memory, the SQLite file with its
 * log, and a backup file beside it. Most cases set keys, save, close and open again, then compare
 * what came back, sometimes after damaging the files in between. The store is shared by the whole
 * process, so it has to be closed before its files are replaced and before a child is forked.
 * Crash cases run the store in a forked child and judge from the parent what was left on disk.
 */
#include "engine/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "engine/Application.h"
#include "engine/Debug.h"

using engine::Preferences;
namespace fs = std::filesystem;

namespace {

// Gives each test a fresh directory and points the application's data path at it. The store behind
// the static calls outlives the fixture, so whatever a test leaves open is closed in TearDown and
// not by a destructor.
class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // string holds the real directory name only after the call. A fatal failure here keeps the
        // test body from running with an empty path.
        std::string pattern = (fs::temp_directory_path() / "tapcast-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (fs::path(dir) / "prefs.sqlite").string();
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(dir);
    }
    // Closing comes first, so the store does not hold files open in a directory that is being
    // removed and does not stay open into the next test.
    void TearDown() override {
        Preferences::Close();
        fs::remove_all(dir);
    }
    // Drops what memory holds and reads the file again, so later reads show what reached the disk;
    // changes not saved before the call are lost. A failed assertion in here returns from this
    // helper only, and the calling test goes on.
    void Reopen() {
        Preferences::Close();
        std::string error;
        ASSERT_TRUE(Preferences::Open(path, &error)) << error;
    }
    std::string dir;
    std::string path;
};

// Reads in binary mode so that null bytes and line ends come back unchanged for an exact
// comparison. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The values are ones a careless store would change: an empty string, quotes and SQL text that
// would break a statement built by pasting values in, an embedded null, the ends of the int range,
// and floats with no ordinary decimal form.
TEST_F(PreferencesTest, ValuesOfEveryTypeSurviveSaveAndReopen) {
    ASSERT_TRUE(Preferences::OpenDefault());
    EXPECT_TRUE(fs::exists(path));
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // end at the null and hold only "a".
    const std::string binary("a\0b", 3);
    Preferences::SetString("empty", "");
    Preferences::SetString("text", "Привет, \"streamer\" ;DROP TABLE prefs;--");
    Preferences::SetString("binary", binary);
    Preferences::SetInt("min", INT32_MIN);
    Preferences::SetInt("max", INT32_MAX);
    Preferences::SetFloat("pi", 3.14159274f);
    // This lies below the smallest normal float, about 1.18e-38, so it is stored as a subnormal
    // and would come back as zero if those were flushed on the way.
    Preferences::SetFloat("tiny", -1.0e-38f);
    Preferences::SetFloat("inf", std::numeric_limits<float>::infinity());
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    std::string error;
    ASSERT_TRUE(Preferences::Save(&error)) << error;
    Reopen();
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // The default differs from the stored value, so an empty string that was lost would show up as
    // "x" and not pass as empty.
    EXPECT_EQ(Preferences::GetString("empty", "x"), "");
    EXPECT_EQ(Preferences::GetString("text"), "Привет, \"streamer\" ;DROP TABLE prefs;--");
    EXPECT_EQ(Preferences::GetString("binary"), binary);
    EXPECT_EQ(Preferences::GetInt("min"), INT32_MIN);
    EXPECT_EQ(Preferences::GetInt("max"), INT32_MAX);
    EXPECT_EQ(Preferences::GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(Preferences::GetFloat("tiny"), -1.0e-38f);
    EXPECT_EQ(Preferences::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here. The default of 1 makes a
    // lost key fail the check.
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan", 1.0f)));
}

// The string "12" would parse as a number, yet an int or float read of it must give the default:
// types are matched and not converted. The last write also decides the type, so "changed" stops
// being an int once text is set over it.
TEST_F(PreferencesTest, AKeyHoldsOneTypeAndOtherReadsGiveTheDefault) {
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetString("s", "12");
    Preferences::SetInt("i", 7);
    Preferences::SetFloat("f", 2.5f);
    Preferences::SetInt("changed", 1);
    Preferences::SetString("changed", "now text");
    ASSERT_TRUE(Preferences::Save());
    // The first pass reads the values as they were set, the second reads them back from the file
    // after the Reopen at the end of the loop body. A type kept only in memory would pass the
    // first and fail the second.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        EXPECT_EQ(Preferences::GetInt("s", -1), -1);
        EXPECT_EQ(Preferences::GetFloat("s", -1.0f), -1.0f);
        EXPECT_EQ(Preferences::GetString("i", "d"), "d");
        EXPECT_EQ(Preferences::GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(Preferences::GetInt("f", -1), -1);
        EXPECT_EQ(Preferences::GetInt("changed", -1), -1);
        EXPECT_EQ(Preferences::GetString("changed"), "now text");
        EXPECT_EQ(Preferences::GetInt("absent", 42), 42);
        EXPECT_FALSE(Preferences::HasKey("absent"));
        Reopen();
    }
}

// Follows "b" through both states: 2 is saved, 20 is only set, and after reopening 2 is back.
// Deleting a key that was never set must not make the save fail.
TEST_F(PreferencesTest, DeletesReachDiskAndUnsavedChangesDoNot) {
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::SetInt("c", 3);
    ASSERT_TRUE(Preferences::Save());
    Preferences::DeleteKey("a");
    Preferences::DeleteKey("never-set");
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("b", 20);
    Preferences::SetInt("unsaved", 9);
    Reopen();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("b"), 2);
    EXPECT_EQ(Preferences::GetInt("c"), 3);
    EXPECT_FALSE(Preferences::HasKey("unsaved"));

    // The clear and the key set after it go out in the same save, and their order matters: if the
    // clear were applied last, "after-clear" would be wiped along with the old keys.
    Preferences::DeleteAll();
    Preferences::SetInt("after-clear", 5);
    EXPECT_FALSE(Preferences::HasKey("c"));
    ASSERT_TRUE(Preferences::Save());
    Reopen();
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_FALSE(Preferences::HasKey("c"));
    EXPECT_EQ(Preferences::GetInt("after-clear"), 5);
}

// Memory and file are made to differ on purpose: "k" is "second" in memory while the file still
// says "first". No value comes back when no store is open, when the key is not saved yet, when it
// holds another type, or after its deletion has been saved.
TEST_F(PreferencesTest, TheSavedStringIsWhatTheFileHoldsNotWhatMemoryHolds) {
    EXPECT_FALSE(Preferences::GetSavedString("k").has_value()) << "no store open";
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetString("k", "first");
    Preferences::SetInt("n", 4);
    EXPECT_FALSE(Preferences::GetSavedString("k").has_value()) << "not saved yet";
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetString("k", "second");
    EXPECT_EQ(Preferences::GetSavedString("k"), "first");
    EXPECT_FALSE(Preferences::GetSavedString("n").has_value()) << "an int is not a string";
    Preferences::DeleteKey("k");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::GetSavedString("k").has_value());
}

TEST_F(PreferencesTest, BeforeOpenTheStoreIsMemoryOnlyAndItsChangesAreKeptByOpen) {
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetInt("stored", 1);
    Preferences::SetInt("overridden", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Close();

    // These are set with no store open. The later Open must lay them over what the file holds:
    // "stored" comes from the file as 1, while "overridden" keeps the 2 set here and not the
    // file's 1.
    Preferences::SetInt("overridden", 2);
    Preferences::SetString("early", "yes");
    EXPECT_EQ(Preferences::GetString("early"), "yes");
    std::string error;
    EXPECT_FALSE(Preferences::Save(&error));
    EXPECT_FALSE(error.empty());

    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetInt("stored"), 1);
    EXPECT_EQ(Preferences::GetInt("overridden"), 2);
    // The early changes still count as unsaved after Open, so this save has to write them; the
    // reopen that follows would otherwise bring back the old 1.
    ASSERT_TRUE(Preferences::Save());
    Reopen();
    EXPECT_EQ(Preferences::GetInt("overridden"), 2);
    EXPECT_EQ(Preferences::GetString("early"), "yes");
}

TEST_F(PreferencesTest, ADamagedStoreIsKeptAsideAndTheGameStartsEmpty) {
    // The first sample fails at the very start of the file. The second carries the correct 16 byte
    // SQLite signature, its closing null included by the explicit length, so the damage shows only
    // in what comes after it.
    const std::vector<std::string> damaged = {
        "this is not a database at all",
        std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a'),
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.substr(0, 16));
        Preferences::Close();
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        std::ofstream(path, std::ios::binary) << bytes;
        std::vector<std::string> errors;
        // The handler writes into a local vector by reference, so it has to be removed before the
        // vector goes out of scope. The check on Open in between is an EXPECT, because an ASSERT
        // would return with the handler still registered.
        const int token = engine::Debug::AddHandler([&](std::string_view m, engine::LogType t) {
            if (t == engine::LogType::Error) errors.emplace_back(m);
        });
        std::string error;
        EXPECT_TRUE(Preferences::Open(path, &error)) << error;
        engine::Debug::RemoveHandler(token);
        // The game can go on after such damage, so Open succeeds and the loss is told through the
        // log: exactly one error for each damaged file.
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_FALSE(Preferences::HasKey("anything"));

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-"))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        // The damaged file has to be kept byte for byte under its new name. The size assertion
        // above guards the index used here.
        EXPECT_EQ(ReadBytes(aside[0].string()), bytes);

        Preferences::SetInt("fresh", 1);
        ASSERT_TRUE(Preferences::Save(&error)) << error;
        Reopen();
        EXPECT_EQ(Preferences::GetInt("fresh"), 1);
    }
}

namespace {

// Ways a store can be there and still not be usable: each must be found at Open, never by a save later.
struct Unusable {
    const char* name;
    // Run while the store is closed, with the path of the main database file; the log and shared
    // memory paths are made from it by adding a suffix.
    std::function<void(const std::string& path)> make;
};

// Both tests below go through the same list, one without a backup and one with it, so a new way of
// breaking a store added here is checked against both outcomes.
const std::vector<Unusable>& UnusableStores() {
    static const std::vector<Unusable> stores = {
        {"a folder in its place",
         [](const std::string& path) {
             // The file has to go first, since a directory cannot be created under a name that a
             // file already holds.
             fs::remove(path);
             fs::create_directory(path);
         }},
        {"a folder in its log's place", [](const std::string& path) { fs::create_directory(path + "-wal"); }},
        {"a folder in its shared memory's place",
         [](const std::string& path) { fs::create_directory(path + "-shm"); }},
        {"a table of another shape",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             // The result is a healthy database whose prefs table lacks the columns the store
             // uses, so only a look at the table's shape can find it. A failed statement is an
             // EXPECT, so the connection is closed below either way.
             EXPECT_EQ(
                 sqlite3_exec(db, "DROP TABLE IF EXISTS prefs; CREATE TABLE prefs (name TEXT, data BLOB)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    return stores;
}

}  // namespace

// With no backup to fall back on, Open must refuse, give a reason and leave the path in place. The
// store stays closed after that, so Save fails as well and does not pretend that progress is kept.
TEST_F(PreferencesTest, AStoreThatCannotBeUsedAndHasNoBackupIsReportedAndLeftAlone) {
    for (const Unusable& store : UnusableStores()) {
        SCOPED_TRACE(store.name);
        Preferences::Close();
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        ASSERT_TRUE(Preferences::Open(path));
        Preferences::SetInt("level", 42);
        ASSERT_TRUE(Preferences::Save());
        Preferences::Close();
        store.make(path);
        std::string error;
        EXPECT_FALSE(Preferences::Open(path, &error)) << "a game must not play on a store it cannot save to";
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(fs::exists(path)) << "left where it was";
        EXPECT_FALSE(Preferences::Save());
    }
}

// The same breakages with a backup at hand end the other way: Open succeeds, the value 42 is back,
// and the restored store takes a new save that survives another reopen.
TEST_F(PreferencesTest, AStoreThatCannotBeUsedIsKeptAsideAndRestoredFromItsBackup) {
    for (const Unusable& store : UnusableStores()) {
        SCOPED_TRACE(store.name);
        Preferences::Close();
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        std::string error;
        ASSERT_TRUE(Preferences::Open(path, &error)) << error;
        Preferences::SetInt("level", 42);
        ASSERT_TRUE(Preferences::Save(&error)) << error;
        ASSERT_TRUE(Preferences::Backup(&error)) << error;
        Preferences::Close();
        store.make(path);

        ASSERT_TRUE(Preferences::Open(path, &error)) << error;
        EXPECT_EQ(Preferences::GetInt("level"), 42);
        Preferences::SetInt("after", 1);
        ASSERT_TRUE(Preferences::Save(&error)) << error;
        Reopen();
        EXPECT_EQ(Preferences::GetInt("after"), 1);
        // Only a flag is needed, because the number of entries moved aside can differ between the
        // cases, for instance when a log or shared memory entry is moved too.
        bool aside = false;
        for (const auto& entry : fs::directory_iterator(dir))
            aside = aside || entry.path().filename().string().starts_with("prefs.sqlite.damaged-");
        EXPECT_TRUE(aside) << "what could not be used is kept for a person to look at";
    }
}

// The main file is copied while the store is still open, so the data can only have reached it
// through the checkpoint and not through the folding that closing does. The copy goes into a
// directory of its own, where no log lies beside it.
TEST_F(PreferencesTest, ACheckpointLeavesTheWholeStoreInTheFileAlone) {
    std::string error;
    ASSERT_TRUE(Preferences::Open(path, &error)) << error;
    Preferences::SetString("state", "folded");
    ASSERT_TRUE(Preferences::Save(&error)) << error;
    ASSERT_TRUE(Preferences::Checkpoint(&error)) << error;
    const fs::path alone = fs::path(dir) / "alone";
    fs::create_directory(alone);
    fs::copy_file(path, alone / "prefs.sqlite");
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open((alone / "prefs.sqlite").string(), &error)) << error;
    EXPECT_EQ(Preferences::GetString("state"), "folded");
    Preferences::Close();
    EXPECT_FALSE(Preferences::Checkpoint()) << "no store open";
}

// At the end the store holds "newer" and the backup "backed up", so each read shows which file it
// came from. The last check makes sure that reading the backup did not replace the values of the
// open store.
TEST_F(PreferencesTest, TheBackupsStringsAreReadWithoutTouchingTheOpenStore) {
    std::string error;
    ASSERT_TRUE(Preferences::Open(path, &error)) << error;
    EXPECT_EQ(Preferences::GetBackupString("name"), std::nullopt) << "no backup yet";
    Preferences::SetString("name", "backed up");
    Preferences::SetInt("level", 3);
    ASSERT_TRUE(Preferences::Save(&error)) << error;
    ASSERT_TRUE(Preferences::Backup(&error)) << error;
    Preferences::SetString("name", "newer");
    ASSERT_TRUE(Preferences::Save(&error)) << error;
    EXPECT_EQ(Preferences::GetBackupString("name"), "backed up");
    EXPECT_EQ(Preferences::GetBackupString("level"), std::nullopt) << "not a string";
    EXPECT_EQ(Preferences::GetBackupString("absent"), std::nullopt);
    EXPECT_EQ(Preferences::GetString("name"), "newer");
}

// Each backup replaces the last as one plain store file, readable with no log beside it, and leaves nothing
// of its making behind (its temporary file, that file's journal or log).
TEST_F(PreferencesTest, EachBackupIsOnePlainStoreFileWithNothingLeftBesideIt) {
    std::string error;
    ASSERT_TRUE(Preferences::Open(path, &error)) << error;
    const fs::path folder = fs::path(path).parent_path();
    // The second round finds a backup already in place, so it checks replacement as well as
    // creation: the final read must give "second".
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        Preferences::SetString("name", name);
        ASSERT_TRUE(Preferences::Save(&error)) << error;
        ASSERT_TRUE(Preferences::Backup(&error)) << error;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            // Catches any name that extends the backup's own, such as one ending in "-wal" or
            // "-journal", while letting the backup itself through.
            EXPECT_FALSE(file.starts_with("prefs.sqlite.backup") && file != "prefs.sqlite.backup") << file;
            EXPECT_EQ(file.find(".tmp-"), std::string::npos) << file;
        }
        std::ifstream in(Preferences::BackupPath(), std::ios::binary);
        char header[20] = {};
        ASSERT_TRUE(in.read(header, sizeof header));
        // Bytes 18 and 19 of an SQLite header are the write and read format versions: 1 means a
        // rollback journal, 2 a write-ahead log. A backup copied with the store's log mode still
        // set would show 2 here.
        EXPECT_EQ(header[18], 1) << "the backup would need a log to be read";
        EXPECT_EQ(header[19], 1);
        EXPECT_EQ(Preferences::GetBackupString("name"), name);
    }
}

// A disk that fills up mid-save (a file size limit in a child process): the save reports the failure,
// the last saved state stays on disk, and the unsaved changes are written by the next save that can.
TEST_F(PreferencesTest, AFailingSaveIsReportedKeepsTheLastStateAndIsRetried) {
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retried" : "not retried");
        // The parent must hold no open store when it forks, since an SQLite connection may not be
        // carried into a child process. Removing the file with its log and shared memory then
        // gives both passes the same empty start.
        Preferences::Close();
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // By default this signal ends a process that writes past its file size limit. Ignored,
            // it lets the write fail with an error instead, which is what the save has to notice
            // and report.
            std::signal(SIGXFSZ, SIG_IGN);
            // The child leaves through _exit so that it does not run the test program's own exit
            // work. Each step has its own code from 10 to 14, so a non-zero status in the parent
            // names the step that failed.
            if (!Preferences::Open(path)) ::_exit(10);
            Preferences::SetString("state", "old");
            if (!Preferences::Save()) ::_exit(11);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit saved = limit;
            // Only the soft limit is lowered, which lets the child raise it again later without
            // privileges. At 256 KiB the small "old" state fits, while the 2 MiB value below
            // cannot.
            limit.rlim_cur = 256 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Preferences::SetString("state", "new");
            Preferences::SetString("big", std::string(2 * 1024 * 1024, 'x'));
            std::string error;
            if (Preferences::Save(&error)) ::_exit(12);
            if (error.empty()) ::_exit(13);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            // Nothing is set again before this call, so it succeeds in full only if the failed
            // save kept its changes as still unsaved.
            if (retry && !Preferences::Save()) ::_exit(14);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        Reopen();
        // "state" and "big" belong to one failed save, so they must appear together or not at all:
        // "new" with "big" after a retry, "old" without it otherwise. "new" without "big" would
        // mean half a save was applied.
        EXPECT_EQ(Preferences::GetString("state"), retry ? "new" : "old");
        EXPECT_EQ(Preferences::HasKey("big"), retry);
    }
}

// Four threads write 200 keys each under names of their own, so no write may hide another and all
// 800 must be there at the end. Each thread saves at i = 0, 50, 100 and 150, so saves overlap with
// sets from the other threads.
TEST_F(PreferencesTest, CallsFromSeveralThreadsDoNotTearTheStore) {
    ASSERT_TRUE(Preferences::Open(path));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                Preferences::SetInt("t" + std::to_string(t) + "_" + std::to_string(i), i);
                if (i % 50 == 0) {
                    EXPECT_TRUE(Preferences::Save());
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // The last save inside a thread comes at i = 150, so keys set after it may still be only in
    // memory. Joining first ensures no thread is still setting keys when this save runs.
    ASSERT_TRUE(Preferences::Save());
    Reopen();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(Preferences::GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
        }
    }
}

// A child saves generation after generation and is killed at random moments; whatever it left behind
// must open and hold one whole generation, never a mix, and never go back in time.
TEST_F(PreferencesTest, AKilledSaveLeavesThePreviousOrTheNewCompleteState) {
    constexpr int kKeys = 40;
    constexpr int kKills = 220;
    // The fixed seed repeats the same delays from run to run, but where a kill lands still depends
    // on how the system schedules the child. The many kills are there to cover different moments.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(200, 4000);
    int lastGeneration = 0;
    int killedMidRun = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        Preferences::Close();
        // Every other child is killed only once it has opened the store, so those kills land in saves;
        // the rest may also land while a reopen recovers the log left by the last kill.
        const bool afterOpen = kill % 2 == 0;
        // The child sends one byte through this pipe once its store is open, which lets the parent
        // start the delay from that point and not from the fork.
        int ready[2] = {-1, -1};
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            if (!Preferences::Open(path)) ::_exit(10);
            const char byte = 1;
            // Unread when the parent does not wait for it (and SIGPIPE may be ignored in this program).
            if (::write(ready[1], &byte, 1) != 1 && afterOpen) ::_exit(12);
            // Goes on from the generation on disk, so the numbers rise across all the children.
            // The loop has no end of its own: only the kill, or an error exit, stops the child.
            for (int generation = Preferences::GetInt("generation") + 1;; ++generation) {
                Preferences::SetInt("generation", generation);
                for (int k = 0; k < kKeys; ++k)
                    Preferences::SetString("key" + std::to_string(k),
                                           std::to_string(generation) + ":" + std::string(k * 8, 'v'));
                // Keys that come and go, so a half-applied delete would show too.
                Preferences::DeleteKey(generation % 2 ? "even" : "odd");
                // Generation 7 deletes "even" and sets "odd" to 7, generation 8 does the reverse.
                // Exactly one of the two therefore exists in any complete state, and it holds the
                // generation's number.
                Preferences::SetInt(generation % 2 ? "odd" : "even", generation);
                if (!Preferences::Save()) ::_exit(11);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        if (afterOpen) {
            // Blocks until the child has opened its store. The parent has closed its own write end
            // by now, so a child that dies early gives end of file and a failed assertion, not a
            // wait without end.
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        }
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Only death by signal is accepted. A child that exited by itself hit one of its error
        // codes: 10 for a failed open, 11 for a failed save, 12 for a failed write to the pipe.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself with " << WEXITSTATUS(status);
        ++killedMidRun;

        std::string error;
        ASSERT_TRUE(Preferences::Open(path, &error)) << error;
        const int generation = Preferences::GetInt("generation");
        // Equal is allowed, because a child may be killed before it finishes a single save. Less
        // would mean that a state already read back from disk was lost.
        ASSERT_GE(generation, lastGeneration);
        lastGeneration = generation;
        // No save has landed yet, so no other key may be there either. The comparisons below would
        // look for values beginning with "0:", which no child writes.
        if (generation == 0) {
            ASSERT_FALSE(Preferences::HasKey("key0"));
            continue;
        }
        // Every value carries its generation, so one left from another save shows at once. In
        // generation 7, key3 must be "7:" followed by 24 letters; the lengths run from 0 to 312
        // letters.
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(Preferences::GetString("key" + std::to_string(k)),
                      std::to_string(generation) + ":" + std::string(k * 8, 'v'))
                << "kill " << kill << ", key " << k;
        }
        const char* present = generation % 2 ? "odd" : "even";
        const char* absent = generation % 2 ? "even" : "odd";
        ASSERT_EQ(Preferences::GetInt(present, -1), generation);
        ASSERT_FALSE(Preferences::HasKey(absent));
    }
    EXPECT_EQ(killedMidRun, kKills);
    EXPECT_GT(lastGeneration, 0) << "no child ever finished a save before being killed";
    // A kill must never make Open take the store for damaged. Had it set a file aside and begun
    // again, that would show here by name.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().find("damaged") != std::string::npos) << entry.path();
}

// A closed store is whole in its one file: a copy of prefs.sqlite alone (no log beside it) holds it all.
TEST_F(PreferencesTest, ClosingFoldsTheLogIntoTheFile) {
    std::string error;
    ASSERT_TRUE(Preferences::Open(path, &error)) << error;
    for (int i = 0; i < 50; ++i) Preferences::SetString("key" + std::to_string(i), std::string(200, 'x'));
    ASSERT_TRUE(Preferences::Save(&error)) << error;
    Preferences::Close();
    // Either outcome is accepted: the log is gone, or it is still there with nothing in it.
    EXPECT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0) << "the log is folded in";

    const fs::path copyDir = fs::path(dir) / "copy";
    fs::create_directories(copyDir);
    const std::string copy = (copyDir / "prefs.sqlite").string();
    fs::copy_file(path, copy);
    ASSERT_TRUE(Preferences::Open(copy, &error)) << error;
    EXPECT_EQ(Preferences::GetString("key49"), std::string(200, 'x'));
}

// The backup is a whole copy of the store; a store file that is lost, emptied or damaged comes back from it,
// and a damaged one is kept aside first.
TEST_F(PreferencesTest, AMissingEmptyOrDamagedStoreIsRestoredFromItsBackup) {
    // Each case pairs a way of losing the data with whether the broken file must be kept. A
    // missing or empty file, or a table with no rows, has nothing worth keeping aside; a file of
    // foreign bytes does.
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool keptAside;
    };
    // Takes away the companions too, so the store cannot be rebuilt from a leftover log and the
    // backup is the only source. Removing a file that is not there is no error.
    const auto removeLog = [&] {
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(path + suffix);
    };
    const Case cases[] = {
        {"deleted",
         [&] {
             fs::remove(path);
             removeLog();
         },
         false},
        {"emptied to nothing",
         [&] {
             std::ofstream(path, std::ios::trunc);
             removeLog();
         },
         false},
        {"overwritten",
         [&] {
             std::ofstream(path, std::ios::trunc) << "this is not a database at all";
             removeLog();
         },
         true},
        {"table emptied",
         [&] {
             // This file stays a valid database with the right table and only its rows are gone,
             // so the restore has to be decided by the store being empty and not by an SQLite
             // error.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::Close();
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        std::string error;
        ASSERT_TRUE(Preferences::Open(path, &error)) << error;
        EXPECT_EQ(Preferences::BackupPath(), path + ".backup");
        Preferences::SetInt("level", 42);
        Preferences::SetString("name", "kept");
        ASSERT_TRUE(Preferences::Save(&error)) << error;
        ASSERT_TRUE(Preferences::Backup(&error)) << error;
        Preferences::SetInt("level", 43);  // saved after the backup: lost with the file
        ASSERT_TRUE(Preferences::Save(&error)) << error;
        Preferences::Close();

        c.damage();
        ASSERT_TRUE(Preferences::Open(path, &error)) << error;
        // The backup was made at 42 and the file later saved 43. Reading 42 therefore proves that
        // the values came from the backup and not from some remains of the store.
        EXPECT_EQ(Preferences::GetInt("level"), 42);
        EXPECT_EQ(Preferences::GetString("name"), "kept");
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // Counts only the main file. Its log and shared memory may be set aside under the same
            // prefix and would otherwise push the count above one.
            aside += name.starts_with("prefs.sqlite.damaged-") && !name.ends_with("-wal") &&
                             !name.ends_with("-shm")
                         ? 1
                         : 0;
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        }
        EXPECT_EQ(aside, c.keptAside ? 1 : 0);
        // The restored store is a working one.
        Preferences::SetInt("after", 1);
        ASSERT_TRUE(Preferences::Save(&error)) << error;
        Reopen();
        EXPECT_EQ(Preferences::GetInt("after"), 1);
    }
}

// A backup with no rows must not get in the way: with the main file gone, Open still succeeds,
// gives an empty store and can save to it.
TEST_F(PreferencesTest, ABackupNeedsAnOpenStoreAndAnEmptyBackupRestoresNothing) {
    std::string error;
    EXPECT_FALSE(Preferences::Backup(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Preferences::BackupPath(), "");
    ASSERT_TRUE(Preferences::Open(path, &error)) << error;
    ASSERT_TRUE(Preferences::Backup(&error)) << error;  // of an empty store
    Preferences::Close();
    fs::remove(path);
    ASSERT_TRUE(Preferences::Open(path, &error)) << error;
    EXPECT_FALSE(Preferences::HasKey("level"));
    Preferences::SetInt("level", 1);
    EXPECT_TRUE(Preferences::Save(&error)) << error;
}

// Deleting everything means everything: the backup goes too, so the next start does not bring it back.
TEST_F(PreferencesTest, DeletingEverythingAlsoRemovesTheBackup) {
    std::string error;
    ASSERT_TRUE(Preferences::Open(path, &error)) << error;
    Preferences::SetInt("level", 42);
    ASSERT_TRUE(Preferences::Save(&error)) << error;
    ASSERT_TRUE(Preferences::Backup(&error)) << error;
    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save(&error)) << error;
    // An empty table beside a backup is restored at the next Open, as the "table emptied" case
    // above shows. If the backup stayed, the cleared level would be back after the reopen below.
    EXPECT_FALSE(fs::exists(path + ".backup"));
    Reopen();
    EXPECT_FALSE(Preferences::HasKey("level"));
}

// Setting what a key already holds is nothing new: the save writes nothing, so the log does not grow and
// nothing is synced. A real change of any kind (a float's sign of zero too) is still written.
TEST_F(PreferencesTest, SettingTheSameValuesAgainWritesNothing) {
    Reopen();
    // Zero and NaN are here because the == operator misjudges both: NaN never equals itself and
    // would be written every time, while 0.0 equals -0.0 and the sign change below would be
    // missed.
    const auto setAll = [](const std::string& text, int number, float real) {
        Preferences::SetString("text", text);
        Preferences::SetInt("number", number);
        Preferences::SetFloat("real", real);
        Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    };
    setAll("same", 7, 0.0f);
    ASSERT_TRUE(Preferences::Save());
    const std::string wal = path + "-wal";
    const auto logSize = fs::file_size(wal);
    // Without this guard an empty log would make the comparison below pass even if saves never
    // went through the log at all.
    ASSERT_GT(logSize, 0u);

    setAll("same", 7, 0.0f);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(fs::file_size(wal), logSize) << "a save with nothing new wrote to the log";

    // The changes run in order and build on each other. "another kind" turns "text" into the int 1
    // and "a text again" turns it into the string "1", so a comparison that ignored the type would
    // skip that write.
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<bool()> written;
    } changes[] = {
        {"text", [] { Preferences::SetString("text", "other"); },
         [] { return Preferences::GetSavedString("text") == "other"; }},
        {"number", [] { Preferences::SetInt("number", 8); },
         [] { return Preferences::GetInt("number") == 8; }},
        {"minus zero", [] { Preferences::SetFloat("real", -0.0f); },
         [] { return std::signbit(Preferences::GetFloat("real", 1.0f)); }},
        {"a longer text over it", [] { Preferences::SetString("text", std::string(5000, 'x')); },
         [] { return Preferences::GetSavedString("text") == std::string(5000, 'x'); }},
        {"a shorter text over it", [] { Preferences::SetString("text", "xx"); },
         [] { return Preferences::GetSavedString("text") == "xx"; }},
        {"another kind", [] { Preferences::SetInt("text", 1); },
         [] { return Preferences::GetInt("text") == 1; }},
        {"a text again", [] { Preferences::SetString("text", "1"); },
         [] { return Preferences::GetSavedString("text") == "1" && Preferences::GetInt("text", 5) == 5; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Every round ends in a reopen, so the log is measured afresh here. file_size throws when
        // the file is missing, so the loop relies on the log already being there once the store is
        // open.
        const auto before = fs::file_size(wal);
        c.change();
        ASSERT_TRUE(Preferences::Save());
        EXPECT_GT(fs::file_size(wal), before);
        Reopen();
        EXPECT_TRUE(c.written());
    }
}

// Readers keep what they read while the change count stays (the named timers do): it must move on with
// every change of what the store holds, whatever made it, and stay for what changes nothing.
TEST_F(PreferencesTest, TheChangeCountMovesOnWithEveryChangeAndOnlyThen) {
    Reopen();
    Preferences::SetString("text", "a");
    Preferences::SetInt("number", 1);
    // Each step starts from what the earlier ones left, so their order matters: "text" goes from
    // "a" to "b", then to a hundred letters, then to the int 2. Moving a step can change whether
    // it counts as a change.
    const struct {
        const char* name;
        std::function<void()> act;
        bool moves;
    } steps[] = {
        {"the same text again", [] { Preferences::SetString("text", "a"); }, false},
        {"the same number again", [] { Preferences::SetInt("number", 1); }, false},
        {"another text", [] { Preferences::SetString("text", "b"); }, true},
        {"the same text handed over",
         [] {
             // Passing a temporary may take another path through SetString than a constant does,
             // and an equal value must be recognised there too. The next step also checks that the
             // moved text arrived whole.
             std::string same = "b";
             Preferences::SetString("text", std::move(same));
         },
         false},
        {"another text handed over",
         [] {
             std::string other(100, 'c');
             Preferences::SetString("text", std::move(other));
             EXPECT_EQ(Preferences::GetString("text"), std::string(100, 'c'));
         },
         true},
        {"a new key", [] { Preferences::SetFloat("real", 0.5f); }, true},
        {"another kind", [] { Preferences::SetInt("text", 2); }, true},
        {"a read", [] { (void)Preferences::GetString("text"); }, false},
        {"a save", [] { ASSERT_TRUE(Preferences::Save()); }, false},
        {"deleting an absent key", [] { Preferences::DeleteKey("absent"); }, false},
        {"deleting a key", [] { Preferences::DeleteKey("real"); }, true},
        {"closing the store", [] { Preferences::Close(); }, true},
        {"opening it again", [this] { ASSERT_TRUE(Preferences::Open(path)); }, true},
        {"deleting everything", [] { Preferences::DeleteAll(); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const uint64_t before = Preferences::ChangeCount();
        step.act();
        // Only a difference is asked for, not a step of one, so a change may move the count by
        // more.
        EXPECT_EQ(Preferences::ChangeCount() != before, step.moves);
    }
}

namespace {

// The string under the key as another connection to the file reads it (what a second reader, or the game
// started again after a kill, would find).
std::optional<std::string> ReadByAnotherConnection(const std::string& path, const std::string& key) {
    // Opens the file read-only beside the store's own connection, so it sees only what has been
    // committed. A missing key and any failure to open or prepare both give no value, so a
    // comparison with an expected string fails in either case.
    sqlite3* db = nullptr;
    std::optional<std::string> found;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(select) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            // The length comes from SQLite, so embedded nulls do not cut the text short. It is
            // copied here because the pointer belongs to the statement and is no longer valid once
            // that is finalized.
            found = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        }
    }
    // The statement goes before the connection, which SQLite will not close while statements are
    // open on it. Both calls accept null, so they are right after a failed open or prepare too.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return found;
}

}  // namespace

// A save's pages reach the log in as few writes as the file system takes. Saves of every size, from a
// few bytes to several times the most one write carries, are in the file whole when Save returns (another
// connection reads them at once, and so does the store opened again), over many saves of the same log.
TEST_F(PreferencesTest, SavesOfEverySizeAreInTheFileWholeWhenSaveReturns) {
    Reopen();
    // 131'071 and 131'072 lie on either side of 128 KiB, where an error of one would show. Large
    // and small sizes alternate so that a short value also follows a long one, and remains of the
    // longer one would be noticed.
    const std::size_t sizes[] = {10, 4000, 60'000, 131'071, 131'072, 200'000, 700'000, 90'000, 5, 400'000};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter('a', 'z');
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(size) + " bytes");
            std::string big(size, ' ');
            // Random letters make a block that was dropped, repeated or put in the wrong place
            // visible, which a run of one letter would hide.
            for (char& c : big) c = static_cast<char>(letter(random));
            const std::string small = "beside " + std::to_string(size);
            Preferences::SetString("big", big);
            Preferences::SetString("small", small);
            ASSERT_TRUE(Preferences::Save());
            EXPECT_EQ(ReadByAnotherConnection(path, "big"), big);
            EXPECT_EQ(ReadByAnotherConnection(path, "small"), small);
            // Reopening at a single size per round lets the other saves pile up in the same log,
            // while the store's own reading of the file is still checked at the boundary size.
            if (size == 131'072) {
                Reopen();
                EXPECT_EQ(Preferences::GetString("big"), big);
            }
        }
        // A checkpoint lets the next save start the log again from its beginning.
        ASSERT_TRUE(Preferences::Checkpoint());
    }
    Preferences::Close();
    EXPECT_EQ(ReadByAnotherConnection(path, "small"), "beside 400000");
}

// A commit is with the operating system when it returns and reaches the disk at the next Save, checkpoint
// or close; a Save with nothing new still puts the commits before it on disk. A child killed right after
// a commit returned leaves every commit it made readable at the next open.
TEST_F(PreferencesTest, ACommitSurvivesAKillAndSaveCheckpointAndCloseSyncIt) {
    Reopen();
    EXPECT_FALSE(Preferences::HasUnsyncedCommits());
    // Save and Checkpoint are tried here in turn; closing, the third way to sync, is checked
    // further down through Reopen.
    const std::function<bool()> syncs[] = {
        [] { return Preferences::Save(); },
        [] { return Preferences::Checkpoint(); },
    };
    int value = 0;
    for (const auto& sync : syncs) {
        // The number rises with every pass, because setting a value the key already holds would
        // leave the commit nothing to write and no unsynced state to see.
        Preferences::SetInt("n", ++value);
        ASSERT_TRUE(Preferences::Commit());
        EXPECT_TRUE(Preferences::HasUnsyncedCommits());
        ASSERT_TRUE(sync());
        EXPECT_FALSE(Preferences::HasUnsyncedCommits());
    }
    // Nothing new to write, yet the commit before is put on disk.
    Preferences::SetString("s", "text");
    ASSERT_TRUE(Preferences::Commit());
    ASSERT_TRUE(Preferences::HasUnsyncedCommits());
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::HasUnsyncedCommits());
    EXPECT_EQ(Preferences::GetSavedString("s"), "text");
    Preferences::SetString("s", "closed");
    ASSERT_TRUE(Preferences::Commit());
    Reopen();
    EXPECT_FALSE(Preferences::HasUnsyncedCommits());
    EXPECT_EQ(Preferences::GetString("s"), "closed");

    constexpr int kKills = 12;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Preferences::Close();
        int committed[2] = {-1, -1};
        ASSERT_EQ(::pipe(committed), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(committed[0]);
            if (!Preferences::Open(path)) ::_exit(10);
            // Both keys are set before each commit and "text" is derived from the number, so the
            // parent can tell whether they belong together. Generation 10 gives 3 times 900
            // letters and then "10"; the lengths vary so that commits differ in size.
            for (int generation = Preferences::GetInt("generation") + 1;; ++generation) {
                Preferences::SetInt("generation", generation);
                Preferences::SetString("text",
                                       std::string(static_cast<std::size_t>(generation % 7) * 900, 'g') +
                                           std::to_string(generation));
                if (!Preferences::Commit()) ::_exit(11);
                // The number is sent only after Commit has returned, so each one the parent reads
                // stands for a commit that must survive the kill.
                if (::write(committed[1], &generation, sizeof generation) != sizeof generation) ::_exit(12);
            }
        }
        ::close(committed[1]);
        // Killed right after the child says a commit returned (a few commits in, the kills moving on).
        int last = 0;
        // Takes the third number at the first kill and the fourteenth at the last, and leaves the
        // latest in last. The child goes on committing meanwhile, so the store may already be past
        // that number.
        for (int read = 0; read < 3 + kill; ++read)
            ASSERT_EQ(::read(committed[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(committed[0]);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the committing child stopped by itself with " << WEXITSTATUS(status);

        std::string error;
        ASSERT_TRUE(Preferences::Open(path, &error)) << error;
        const int generation = Preferences::GetInt("generation");
        // At least the last number read must be there. More is fine, since the child can finish
        // further commits between that message and the kill.
        EXPECT_GE(generation, last) << "a commit that had returned was lost";
        // Checked against the generation found in the store and not against last, so it holds for
        // whichever commit was the final one and fails if the two keys come from different
        // commits.
        EXPECT_EQ(
            Preferences::GetString("text"),
            std::string(static_cast<std::size_t>(generation % 7) * 900, 'g') + std::to_string(generation));
    }
}
