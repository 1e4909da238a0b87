/*
 * Checks how a process claims a data folder through a lock file holding its process id, against
 * real files in a fresh temporary folder. Taking the folder either succeeds, reports the process
 * that holds it, or reports that the folder cannot be used. A successful claim also clears
 * temporaries left by interrupted writes. The claim is kept inside the engine, so it has to be
 * released between tests.
 */
#include "engine/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/Application.h"

namespace fs = std::filesystem;
using engine::DataFolder::Status;

namespace {

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "tapcast-folder-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Release comes first so that the claim is given up while its folder still exists, and the
        // next test starts without one.
        engine::DataFolder::Release();
        fs::remove_all(dir);
    }
    std::string dir;
};

}  // namespace

TEST_F(DataFolderTest, ASecondGameIsToldWhichProcessHoldsTheFolder) {
    // Another game: its own open lock file, locked, with its process id in it.
    const std::string lock = engine::DataFolder::LockPath(dir);
    // An flock belongs to the open file, not to the process, so a second open of the same path
    // conflicts even within this one process.
    const int other = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(other, "4242\n", 5), 5);

    const auto claim = engine::DataFolder::Take(dir);
    EXPECT_EQ(claim.status, Status::InUse);
    EXPECT_NE(claim.message.find("process 4242"), std::string::npos) << claim.message;
    EXPECT_NE(claim.message.find(dir), std::string::npos) << claim.message;

    ::close(other);  // that game ends: the folder is free
    const auto mine = engine::DataFolder::Take(dir);
    ASSERT_TRUE(mine.ok()) << mine.message;
    std::ifstream in(lock);
    long pid = 0;
    in >> pid;
    // The lock file still held 4242 when the folder became free, so reading our own id shows that
    // Take replaced it.
    EXPECT_EQ(pid, ::getpid());
}

TEST_F(DataFolderTest, TemporariesOfInterruptedWritesAreRemovedAndNothingElse) {
    for (const char* name :
         {".prefs.sqlite.backup.tmp-Ab12Cd", ".Data.json.tmp-XYZ123", ".device_id.tmp-000000"})
        std::ofstream(fs::path(dir) / name) << "half";
    // Each name misses part of the pattern of leading dot, .tmp- and six characters: the first has
    // no dot, the next two no .tmp-, and the last has eight characters at its end.
    for (const char* name : {"notes.tmp-abcdef", ".hidden", "Data.json", ".Data.json.tmp-toolong1"})
        std::ofstream(fs::path(dir) / name) << "keep";
    ASSERT_TRUE(engine::DataFolder::Take(dir).ok());
    for (const char* name :
         {".prefs.sqlite.backup.tmp-Ab12Cd", ".Data.json.tmp-XYZ123", ".device_id.tmp-000000"})
        EXPECT_FALSE(fs::exists(fs::path(dir) / name)) << name;
    for (const char* name : {"notes.tmp-abcdef", ".hidden", "Data.json", ".Data.json.tmp-toolong1"})
        EXPECT_TRUE(fs::exists(fs::path(dir) / name)) << name;
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsReportedNotThrown) {
    std::ofstream(fs::path(dir) / "plain-file") << "x";
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"name too long", dir + "/" + std::string(300, 'n')},
        {"path too long", dir + "/" +
                              [] {
                                  std::string deep;
                                  // 300 parts of 15 bytes make 4500, past Linux's usual 4096-byte
                                  // path limit, while each single name stays short.
                                  for (int i = 0; i < 300; ++i) deep += "abcdefghijklmn/";
                                  return deep;
                              }()},
        {"under a file", dir + "/plain-file/tapcast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DataFolder::Claim claim;
        ASSERT_NO_THROW(claim = engine::DataFolder::Take(c.folder));
        EXPECT_EQ(claim.status, Status::Unusable);
        EXPECT_FALSE(claim.message.empty());
        std::string error;
        EXPECT_NO_THROW(EXPECT_FALSE(engine::Files::CreateDirectories(c.folder, &error)));
        EXPECT_FALSE(error.empty());
    }
}
