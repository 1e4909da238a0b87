/*
 * Checks Application's link opening, paths, language, device id and quit flag, and the Files
 * helpers that read and replace whole files. A test works in a temporary folder of its own, which
 * the fixture makes the persistent data path and deletes afterwards. Application's state is shared
 * by the whole process, so the fixture resets it first; tests call the same reset to imitate a
 * restart, where just what is on disk survives. Several tests also steer the code through
 * environment variables, a script on PATH or a child process.
 */
#include "BuildPaths.h"
#include "engine/Application.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Preferences.h"

using engine::Application;
namespace Files = engine::Files;
namespace fs = std::filesystem;

namespace {

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable string,
        // and dir is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "tapcast-app-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Application::ResetForTests();
        Application::SetPersistentDataPath(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Gives bare names in whatever order the system lists them, so callers compare a single entry
    // or search by prefix.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::string dir;
};

}  // namespace

TEST_F(ApplicationTest, OpenURLHandsOnlyWebAndMailLinksToTheOpener) {
    struct Case {
        const char* url;
        bool openable;
    };
    // A web link needs http or https, in upper or lower case, then two slashes and a host; a mail
    // link needs something after the colon. Blanks and line breaks refuse a link, as does a
    // leading dash, which the opener could take for an option.
    const Case cases[] = {
        {"https://tapcast.example/support", true},
        {"http://127.0.0.1:8080/a?b=c#d", true},
        {"HTTPS://TAPCAST.EXAMPLE", true},
        {"mailto:support@tapcast.example?subject=Bug%20Report", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://tapcast.example", false},
        {"--help", false},
        {"data:text/html,<b>hi</b>", false},
        {"ftp://tapcast.example/file", false},
        {"https:tapcast.example", false},
        {"https:///path-without-host", false},
        {"https://tapcast.example/a b", false},
        {"https://tapcast.example/\n--version", false},
        {"mailto:", false},
        {"tapcast.example", false},
        {"", false},
    };
    std::vector<std::string> expectedLaunched;
    for (const Case& c : cases) {
        EXPECT_EQ(Application::IsOpenableURL(c.url), c.openable) << c.url;
        Application::OpenURL(c.url);
        if (c.openable) expectedLaunched.push_back(c.url);
    }
    // Every request is noted, refused or not, so openedURLs holds all 17, while launchedURLs holds
    // just the four that pass the check.
    EXPECT_EQ(Application::openedURLs().size(), std::size(cases));
    EXPECT_EQ(Application::launchedURLs(), expectedLaunched);
}

// A stand-in opener on PATH records its arguments: the URL arrives as one argument, never through a shell.
TEST_F(ApplicationTest, TheDesktopOpenerGetsTheURLAsOneArgumentUnlessSwitchedOff) {
    const std::string record = dir + "/args";
    const std::string script = dir + "/xdg-open";
    // The script writes the argument count and then the arguments to a temporary name, and renames
    // it when done, so the polling below cannot read a half-written record.
    ASSERT_TRUE(Files::WriteAtomic(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record +
                                               ".tmp\"\nmv \"" + record + ".tmp\" \"" + record + "\"\n"));
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (dir + ":" + std::getenv("PATH")).c_str(), 1);
    ::unsetenv("TAPCAST_NO_OPEN_URL");
    // The opener runs as a separate process, so its record is polled for up to 300 times 10 ms,
    // about 3 s; an empty string means that it did not come.
    auto waitForRecord = [&] {
        for (int i = 0; i < 300 && !Files::Exists(record); ++i) ::usleep(10000);
        std::string text;
        return Files::Read(record, text) ? text : std::string();
    };

    // A shell would run the parts in $() and backquotes and create the file pwned. The link has no
    // blanks, so it passes the check and reaches the opener unchanged.
    const std::string url = "https://tapcast.example/?q=$(touch${IFS}" + dir + "/pwned);x=`id`&y=1";
    Application::SetURLLaunchEnabled(true);
    Application::OpenURL("file:///etc/passwd");
    Application::OpenURL(url);
    EXPECT_EQ(waitForRecord(), "1\n" + url + "\n");
    EXPECT_FALSE(Files::Exists(dir + "/pwned"));

    fs::remove(record);
    ::setenv("TAPCAST_NO_OPEN_URL", "1", 1);
    Application::OpenURL("https://tapcast.example/again");
    ::usleep(200000);
    // Nothing signals that a program was not started, so the test allows 0.2 s for a record to
    // turn up.
    EXPECT_FALSE(Files::Exists(record));
    // Two although the opener ran once: the list counts links that pass the check, even with the
    // opener switched off, and leaves out the file link.
    EXPECT_EQ(Application::launchedURLs().size(), 2u);
}

TEST_F(ApplicationTest, DataPathComesFromTheCommandLineElseXdgElseHome) {
    ::setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
    ::setenv("HOME", (dir + "/home").c_str(), 1);
    // An empty path asks for the default to be worked out again from the environment, and the
    // folder is created if needed.
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::persistentDataPath(), dir + "/xdg/tapcast");
    EXPECT_TRUE(fs::is_directory(dir + "/xdg/tapcast"));

    ::unsetenv("XDG_DATA_HOME");
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::persistentDataPath(), dir + "/home/.local/share/tapcast");

    const std::string cli = dir + "/cli";
    const std::string arg = "--data-dir=" + cli;
    // Both spellings of the flag are given, with the value as the next argument and after an
    // equals sign; the later one wins.
    const char* argv[] = {"tapcast",   "--headless",   "--data-dir", "/tmp/replaced-by-the-later-flag",
                          arg.c_str(), "--assets-dir", "/opt/assets"};
    Application::ConfigureFromArguments(static_cast<int>(std::size(argv)), argv);
    EXPECT_EQ(Application::persistentDataPath(), cli);
    EXPECT_EQ(Application::assetsPath(), "/opt/assets");
}

TEST_F(ApplicationTest, SystemLanguageFollowsTheLocaleVariables) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* language;
    };
    // The part before the underscore picks the language. LC_ALL outranks LANG, "C" or an empty
    // value means English, and an unlisted code gives Unknown. LC_MESSAGES is cleared so that the
    // machine's own setting cannot interfere.
    const Case cases[] = {
        {nullptr, "ru_RU.UTF-8", "Russian"},
        {nullptr, "en_GB.UTF-8", "English"},
        {nullptr, "pt_BR", "Portuguese"},
        {"fr_FR.UTF-8", "ru_RU.UTF-8", "French"},
        {nullptr, "C", "English"},
        {nullptr, "xx_YY", "Unknown"},
        {nullptr, "", "English"},
    };
    ::unsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        // A null has to unset the variable, or the French row's LC_ALL would still decide the rows
        // after it.
        if (c.lcAll) {
            ::setenv("LC_ALL", c.lcAll, 1);
        } else {
            ::unsetenv("LC_ALL");
        }
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(Application::systemLanguage(), c.language) << c.lang;
    }
}

TEST_F(ApplicationTest, DeviceIdentifierIsMadeOnceAndKeptInTheDataFolder) {
    const std::string first = Application::deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    // The reset forgets the id in memory but not the data path, so the next call has to find it in
    // the file.
    Application::ResetForTests();
    EXPECT_EQ(Application::deviceUniqueIdentifier(), first);
    std::string stored;
    ASSERT_TRUE(Files::Read(Files::Join(dir, "device_id"), stored));
    EXPECT_EQ(stored, first);

    // Text that is not a valid id is not used; with no preference store open there is nothing to
    // restore from, so a new id is made.
    ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, "device_id"), "../../garbage\n"));
    Application::ResetForTests();
    const std::string replaced = Application::deviceUniqueIdentifier();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, first);
}

TEST_F(ApplicationTest, QuitIsAFlagForTheRuntime) {
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::ResetForTests();
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::platform(), "Linux");
    EXPECT_EQ(Application::version(), TAPCAST_VERSION);
    EXPECT_FALSE(Application::identifier().empty());
}

TEST_F(ApplicationTest, WriteAtomicReplacesTheWholeFileAndLeavesNoTemporaries) {
    const std::string file = Files::Join(dir, "Data.json");
    ASSERT_TRUE(Files::WriteAtomic(file, "first version, rather long"));
    // The explicit length, 5 + 1 + 3 = 9, keeps the zero byte and what follows it. Being shorter
    // than the first version, this text would also reveal any leftover tail.
    ASSERT_TRUE(Files::WriteAtomic(file, std::string("short\0bin", 9)));
    std::string read;
    ASSERT_TRUE(Files::Read(file, read));
    EXPECT_EQ(read, std::string("short\0bin", 9));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Data.json"});
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

// Read gives every byte whatever the file's size, and for a file the system reports as empty though it is
// not (the files under /proc), what it holds.
TEST_F(ApplicationTest, ReadGivesTheWholeFileWhateverItsSize) {
    // Sizes just below, at and above 4096 would expose a block-wise read that drops or repeats its
    // last piece.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                                   std::size_t{4097}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        std::string text(size, '\0');
        // The pattern repeats every 251 bytes, which does not divide 4096, so a block that is lost
        // or out of place changes the text.
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 7 % 251);
        const std::string file = Files::Join(dir, "sized.bin");
        ASSERT_TRUE(Files::WriteAtomic(file, text));
        // Old contents must be replaced, not added to, even when the file is empty.
        std::string read = "left over";
        ASSERT_TRUE(Files::Read(file, read));
        EXPECT_EQ(read, text);
    }
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());
    std::string read;
    ASSERT_TRUE(Files::Read("/proc/self/cmdline", read));
    EXPECT_EQ(read, expected);
    std::string error;
    EXPECT_FALSE(Files::Read(dir, read, &error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}

TEST_F(ApplicationTest, FailedFileOperationsReportAReason) {
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(Files::Join(dir, "missing/folder/file"), "x", &error));
    EXPECT_NE(error.find("missing/folder/file"), std::string::npos) << error;
    // A failed read must leave the caller's string as it was.
    std::string contents = "untouched";
    error.clear();
    EXPECT_FALSE(Files::Read(Files::Join(dir, "absent.json"), contents, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contents, "untouched");
    EXPECT_FALSE(Files::Read(dir, contents, &error));
    EXPECT_FALSE(Files::Exists(Files::Join(dir, "absent.json")));
    EXPECT_TRUE(Files::Exists(dir));
    // Join puts exactly one slash between the parts, and none when the first is empty, so a
    // relative name does not become absolute.
    EXPECT_EQ(Files::Join("a/", "/b"), "a/b");
    EXPECT_EQ(Files::Join("a", "b"), "a/b");
    EXPECT_EQ(Files::Join("", "b"), "b");
}

// The disk fills up in the middle of a write (a file size limit in a child process): the old file stays
// whole.
TEST_F(ApplicationTest, WriteAtomicThatFailsMidwayKeepsTheOldFile) {
    const std::string file = Files::Join(dir, "Data.json");
    ASSERT_TRUE(Files::WriteAtomic(file, "the last good save"));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal kills a process that exceeds its file size limit; ignored, the
        // write fails with an error that WriteAtomic can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        // 1 MiB against a limit of 64 KiB fails partway. The child exits with 1 if the write
        // claims success, 2 if it fails without a reason, and 0 as expected; _exit keeps it from
        // running the parent's cleanup.
        const bool written = Files::WriteAtomic(file, std::string(1024 * 1024, 'n'), &error);
        ::_exit(written ? 1 : error.empty() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string read;
    ASSERT_TRUE(Files::Read(file, read));
    EXPECT_EQ(read, "the last good save");
    // The partly written temporary file must be gone too.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Data.json"});
}

// With the preference store open the id is kept there too: whatever happens to the file, the id the saved
// data was made under comes back, and a file that is replaced is kept aside.
TEST_F(ApplicationTest, DeviceIdentifierComesBackFromTheStoreWhateverHappensToItsFile) {
    const std::string file = Files::Join(dir, "device_id");
    const std::string other = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* name;
        std::function<void(const std::string& id)> damage;
        // False just for the deleted file, which leaves nothing to keep.
        bool keptAside;
        bool previous;  // the file's own valid id is remembered as an earlier one
    };
    const Case cases[] = {
        {"deleted", [&](const std::string&) { fs::remove(file); }, false, false},
        {"garbled", [&](const std::string&) { ASSERT_TRUE(Files::WriteAtomic(file, "../../garbage\n")); },
         true, false},
        {"truncated", [&](const std::string& id) { ASSERT_TRUE(Files::WriteAtomic(file, id.substr(0, 16))); },
         true, false},
        {"empty", [&](const std::string&) { ASSERT_TRUE(Files::WriteAtomic(file, "")); }, true, false},
        {"re-cased",
         [&](const std::string& id) {
             std::string upper = id;
             for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             ASSERT_TRUE(Files::WriteAtomic(file, upper + "\n"));
         },
         true, false},
        {"another id", [&](const std::string&) { ASSERT_TRUE(Files::WriteAtomic(file, other)); }, true, true},
    };
    std::string error;
    // Opened before the id is first asked for, so that the id is stored there as well as in the
    // file.
    ASSERT_TRUE(engine::Preferences::Open(Files::Join(dir, "prefs.sqlite"), &error)) << error;
    const std::string id = Application::deviceUniqueIdentifier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies set aside by the previous case are removed, so the count below belongs to this
        // case alone.
        for (const auto& name : FolderEntries())
            if (name.starts_with("device_id.replaced-")) fs::remove(Files::Join(dir, name));
        c.damage(id);
        // The next start: the store is read from disk again.
        engine::Preferences::Close();
        Application::ResetForTests();
        ASSERT_TRUE(engine::Preferences::Open(Files::Join(dir, "prefs.sqlite"), &error)) << error;
        // The store wins even over a different but valid id in the file; that one is then listed
        // among the previous identifiers.
        EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
        std::string onDisk;
        ASSERT_TRUE(Files::Read(file, onDisk));
        EXPECT_EQ(onDisk, id) << "the file is put back";
        int aside = 0;
        for (const auto& name : FolderEntries()) aside += name.starts_with("device_id.replaced-") ? 1 : 0;
        EXPECT_EQ(aside, c.keptAside ? 1 : 0);
        const auto previous = Application::previousDeviceIdentifiers();
        EXPECT_EQ(!previous.empty() && previous.front() == other, c.previous);
    }
    // Closed before TearDown deletes the folder that holds the database.
    engine::Preferences::Close();
}
