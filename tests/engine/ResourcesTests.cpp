/*
 * Tests how resource paths are looked up, kept inside the assets folder and listed, using real
 * files on disk. Before a test the fixture makes a new temporary folder, points the application's
 * assets path at a subfolder and fills it with files whose different texts show which one a lookup
 * chose. The tests then call the static Resources functions and compare texts, sorted lists and
 * logged errors. Teardown deletes the whole temporary folder.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Application.h"
#include "engine/Debug.h"

using engine::Resources;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tapcast-assets-XXXXXX").string();
        // mkdtemp writes the real name over the six X's in place, so it needs a writable string,
        // and pattern holds the new folder's path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base = pattern;
        // One level below base, so a file can lie outside the assets folder and still be deleted
        // by TearDown.
        root = base + "/assets";
        engine::Application::ResetForTests();
        engine::Application::SetAssetsPath(root);
        Write("Data/BalanceTables/General.tsv", "general tsv");
        Write("Data/BalanceTables/General.txt", "general txt");
        Write("Data/BalanceTables/Prices.json", "{\"a\":1}");
        Write("Data/BalanceTables/Plain", "no extension");
        // Shares the resource path Data/BalanceTables/Plain with the file above; its text would
        // show up if the exact name did not win.
        Write("Data/BalanceTables/Plain.json", "shadowed");
        Write("Data/BalanceTables/.hidden.tsv", "hidden");
        Write("Data/BalanceTables/picture.png", "binary");
        Write("Data/BalanceTables/Nested/Deep.tsv", "deep");
        Write("Localization/general.localization.tsv", "keys");
        Write("Localization/Extra/chat.localization.tsv", "chat");
        Write("templates/Popup.json", "{}");
        std::ofstream(base + "/secret.txt") << "outside";
    }
    void TearDown() override { fs::remove_all(base); }
    void Write(const std::string& relative, const std::string& text) {
        const fs::path file = fs::path(root) / relative;
        // An ofstream does not create missing parent folders, so they have to exist first.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string base;
    std::string root;
};

}  // namespace

TEST_F(ResourcesTest, ResourcePathsFindTheFirstExtensionInOrder) {
    struct Case {
        const char* path;
        const char* text;  // nullptr: not found
    };
    // General exists as .tsv and .txt, and the bare path must give the .tsv. A folder, or a file
    // whose extension is not among those tried, counts as not found.
    const Case cases[] = {
        {"Data/BalanceTables/General", "general tsv"},
        {"Data/BalanceTables/General.txt", "general txt"},
        {"Data/BalanceTables/Prices", "{\"a\":1}"},
        {"Data/BalanceTables/Plain", "no extension"},
        {"Data/BalanceTables/Nested/Deep", "deep"},
        {"Data/BalanceTables/Missing", nullptr},
        {"Data/BalanceTables", nullptr},
        {"Data/BalanceTables/picture", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto text = Resources::LoadText(c.path);
        // Must be an ASSERT, because the text is dereferenced below.
        ASSERT_EQ(text.has_value(), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(*text, c.text);
            // rfind with position 0 can match only at the start, so 0 means the found file's
            // folder begins with root.
            EXPECT_EQ(fs::path(*Resources::Find(c.path)).parent_path().string().rfind(root, 0), 0u);
        }
    }
}

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefusedWithAnError) {
    int errors = 0;
    const int token = engine::Debug::AddHandler([&](std::string_view, engine::LogType t) {
        if (t == engine::LogType::Error) ++errors;
    });
    // Covers climbing from the root, climbing through a subfolder, absolute paths and backslashes
    // as separators.
    const std::string escapes[] = {"../secret", "Data/../../secret", base + "/secret", "/etc/passwd",
                                   "Data\\..\\..\\secret"};
    for (const std::string& path : escapes) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::Find(path).has_value());
        EXPECT_FALSE(Resources::LoadText(path).has_value());
        EXPECT_TRUE(Resources::ListFolder(path).empty());
    }
    // The handler holds a reference to the local errors, so it must go before the test returns.
    engine::Debug::RemoveHandler(token);
    // Find, LoadText and ListFolder must each log one error per path: 3 calls for 5 paths make 15.
    EXPECT_EQ(errors, 3 * static_cast<int>(std::size(escapes)));
}

TEST_F(ResourcesTest, ListingsGiveSortedResourcePathsWithoutExtensions) {
    // General is listed once despite its two files, and Nested/Deep is missing because a listing
    // does not descend into subfolders.
    EXPECT_EQ(Resources::ListFolder("Data/BalanceTables"),
              (std::vector<std::string>{"Data/BalanceTables/General", "Data/BalanceTables/Plain",
                                        "Data/BalanceTables/Prices"}));
    EXPECT_EQ(Resources::ListFolder("Data/BalanceTables/"), Resources::ListFolder("Data/BalanceTables"));
    EXPECT_TRUE(Resources::ListFolder("NoSuchFolder").empty());
    // This search does descend. Only the final .tsv is dropped, and Extra sorts before general
    // because capitals come first in byte order.
    EXPECT_EQ(Resources::FindAllOfType(".localization.tsv"),
              (std::vector<std::string>{"Localization/Extra/chat.localization",
                                        "Localization/general.localization"}));
    // A listed path must load again as it stands, even though it still contains a dot.
    for (const std::string& found : Resources::FindAllOfType(".localization.tsv"))
        EXPECT_TRUE(Resources::LoadText(found).has_value()) << found;
    EXPECT_TRUE(Resources::FindAllOfType(".nothing").empty());
}

TEST_F(ResourcesTest, AMissingAssetsFolderFindsNothing) {
    engine::Application::SetAssetsPath(base + "/none");
    EXPECT_FALSE(Resources::LoadText("Data/BalanceTables/General").has_value());
    EXPECT_TRUE(Resources::ListFolder("").empty());
    EXPECT_TRUE(Resources::FindAllOfType(".tsv").empty());
}
