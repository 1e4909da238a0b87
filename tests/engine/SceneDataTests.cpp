/*
 * Writes scene and template JSON into a scratch assets directory and checks what SceneData makes
 * of it. Registration reads the build list and the scene files and enters each scene in
 * SceneManager, where the tests look up its build index. Loading then builds the scene's roots,
 * either from inline objects or from a named template. The files have to be written before
 * registration, because broken text is already refused at that step and not at load.
 */
#include "engine/SceneData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class SceneDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array, and dir_
        // can be taken from it only after the call.
        char pattern[] = "/tmp/tapcast-scenes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/scenes");
        std::filesystem::create_directories(dir_ + "/templates");
        Application::SetAssetsPath(dir_);
        // The template cache outlives a single test, so an entry from an earlier directory could
        // otherwise answer for a name written here.
        Templates::ClearCache();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(dir_ + "/" + relative) << text;
    }
    std::string dir_;
};

TEST_F(SceneDataTest, ASceneFileBuildsItsRootsWhenLoadedInBuildOrder) {
    Write("templates/Hud.json", R"({"name": "Hud", "rect": {}, "children": [
        {"name": "Coins", "components": [{"type": "Text", "text": "100"}]}]})");
    Write("scenes/Boot.json", R"({"roots": [{"name": "Empty"}]})");
    Write("scenes/Main.json", R"({"roots": [{"name": "World", "transform": {"localPosition": [1, 2, 3]}},
                                            {"template": "Hud"}]})");
    Write("scenes/build.json", R"({"scenes": ["Boot", "Main"]})");
    std::string error;
    ASSERT_TRUE(SceneData::RegisterBuildScenes(&error)) << error;
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Boot"), 0);
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Main"), 1);

    SceneManager::LoadScene("Main");
    const Scene scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.name, "Main");
    const auto roots = scene.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "World");
    EXPECT_FLOAT_EQ(roots[0]->transform()->localPosition().y, 2);
    EXPECT_EQ(roots[1]->name(), "Hud");
    // The text comes from templates/Hud.json, so this shows that a root given by template name
    // brings its children and their values along.
    EXPECT_EQ(roots[1]->transform()->Find("Coins")->gameObject()->GetComponent<ui::Text>()->text, "100");
}

TEST_F(SceneDataTest, ABrokenSceneIsReportedWhenRegisteredNamingTheFileAndField) {
    struct Case {
        const char* text;
        const char* wanted;
    };
    // The last case is cut off inside the array. Only the file name is expected there, since the
    // rest of that message is the parser's own wording.
    const Case cases[] = {
        {R"({"roots": [{"name": "A", "components": [{"type": "Text", "fontSize": "big"}]}]})",
         "Bad.json roots[0]: @: Text.fontSize: expected a whole number"},
        {R"({"roots": {}})", "Bad.json: roots: expected an array"},
        {R"({"roots": [], "extra": 1})", "Bad.json: extra: unknown member"},
        {R"({"roots": [)", "Bad.json: "},
    };
    for (const Case& c : cases) {
        Write("scenes/Bad.json", c.text);
        std::string error;
        EXPECT_FALSE(SceneData::RegisterSceneFile("Bad", &error)) << c.text;
        EXPECT_NE(error.find(c.wanted), std::string::npos) << c.text << "\n gave: " << error;
        // A refused scene must leave no entry behind, and -1 is the answer for a name without a
        // build index.
        EXPECT_EQ(SceneManager::GetBuildIndexByName("Bad"), -1);
    }
    std::string error;
    EXPECT_FALSE(SceneData::RegisterSceneFile("../templates/Hud", &error));
    EXPECT_FALSE(SceneData::RegisterSceneFile("Missing", &error));
    EXPECT_NE(error.find("not found"), std::string::npos);
}

}  // namespace
