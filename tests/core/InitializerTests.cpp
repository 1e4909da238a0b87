#include "core/Initializer.h"

#include <gtest/gtest.h>

#include "app/GameBoot.h"
#include "core/CoreTestEnvironment.h"
#include "core/MainController.h"
#include "data/PlayerData.h"
#include "data/ProgressDataWrapper.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace {

class InitializerTest : public CoreTestEnvironment {
protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        RegisterGameScenes();
        Initializer::LoadingCompleteEvent.Add([this] { ++completions; });
    }

    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name; }

    int completions = 0;
};

TEST_F(InitializerTest, TheLoadingSceneLetsTheLocationSceneInOnceWithinItsTimeBudget) {
    engine::SceneManager::LoadScene("Loading");
    auto* initializer = engine::GameObject::FindObjectOfType<Initializer>();
    ASSERT_NE(initializer, nullptr);
    Run(0.05);
    EXPECT_TRUE(initializer->isDataReady());
    EXPECT_EQ(initializer->currentTableCount(), 18) << "tables that become ready inside Init are counted";
    // Tables ready at once: at least 2.5 s + four fake steps of 0.3 s + 3 s before activation.
    Run(6.6);
    EXPECT_EQ(ActiveScene(), "Loading");
    EXPECT_EQ(completions, 0);
    Run(2.0);
    EXPECT_EQ(ActiveScene(), "Location0");
    EXPECT_EQ(completions, 1);
    auto* main = engine::GameObject::FindObjectOfType<MainController>();
    ASSERT_NE(main, nullptr);
    Run(5.0);
    EXPECT_TRUE(main->isInited());
    EXPECT_EQ(completions, 1);
}

TEST_F(InitializerTest, ASavedLocationOutsideTheSceneListFallsBackToLocationZero) {
    engine::SceneManager::LoadScene("Loading");
    auto* initializer = engine::GameObject::FindObjectOfType<Initializer>();
    ASSERT_NE(initializer, nullptr);
    struct Case {
        int location;
        const char* scene;
    };
    for (const Case& c : {Case{2, "Location2"}, Case{-1, "Location0"}, Case{8, "Location0"}, Case{99, "Location0"}}) {
        EXPECT_EQ(initializer->SceneForLocation(c.location), c.scene) << c.location;
    }
    EXPECT_TRUE(Logged(engine::LogType::Error, "the saved location 99 has no scene"));
}

TEST_F(InitializerTest, ASavedLocationIsWhereTheGameStarts) {
    ASSERT_TRUE(PlayerData::Load());
    PlayerData::ProgressWrapper()->IsFirstSession(false);  // a first session starts from the defaults
    PlayerData::ProgressWrapper()->Location(3);
    ASSERT_TRUE(PlayerData::Save());
    engine::SceneManager::LoadScene("Loading");
    Run(9.0);
    EXPECT_EQ(ActiveScene(), "Location3");
}

}  // namespace
