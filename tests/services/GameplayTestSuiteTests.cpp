// The developers' test overlay exists only in developer builds, and so do its tests.
#include "services/developer/KestrovaGameplayTestSuite.h"

#include <gtest/gtest.h>

#if defined(TAPCAST_DEVELOPER_BUILD)

#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace {

using namespace Kestrova::TestingGameplay;

// Starts as shown, so a false value proves that the pool called ResetStateObject.
struct Row : FastPool::IPoolable {
    bool shown = true;
    void ResetStateObject() override { shown = false; }
};

// The marker is assigned before the first Step, so it is there when the suite starts up. The third
// button joins the tab its name already has: three buttons make two tabs, with "one" and "three"
// under A.
TEST(GameplayTestSuite, ButtonsGroupByTabInTheOrderTheyCameAndLateOnesWaitForNextProcess) {
    engine::GameObject* root = engine::GameObject::Create("Suite");
    auto* suite = root->AddComponent<KestrovaGameplayTestSuite>();
    engine::GameObject* marker = engine::GameObject::Create("Notification");
    marker->transform()->SetParent(root->transform());
    suite->notificationImage = marker;
    engine::Runtime::Step(1.0 / 60.0);
    ASSERT_EQ(KestrovaGameplayTestSuite::Instance(), suite);
    int pressed = 0;
    suite->AddButton("A", "one", [&] { ++pressed; });
    suite->AddButton("B", "two", nullptr);
    suite->AddButton("A", "three", nullptr);
    ASSERT_EQ(suite->tabButtons().size(), 2u);
    EXPECT_EQ(suite->tabButtons()[0].Name, "A");
    ASSERT_EQ(suite->tabButtons()[0].TestButtonsByTab.size(), 2u);
    EXPECT_EQ(suite->tabButtons()[0].TestButtonsByTab[1].TitleText, "three");

    // An error raises the marker; the log keeps at most its ring's worth of lines.
    for (std::size_t i = 0; i < Tools::GameplayTestSuiteConsole::kMaxMessages + 5; ++i)
        engine::Debug::Log("line " + std::to_string(i));
    EXPECT_FALSE(suite->notificationShown());
    engine::Debug::LogError("broken");
    EXPECT_TRUE(suite->notificationShown());
    ASSERT_EQ(suite->console()->LogMessages().size(), Tools::GameplayTestSuiteConsole::kMaxMessages);
    EXPECT_EQ(suite->console()->LogMessages().back().Message, "broken");
    EXPECT_EQ(suite->console()->LogMessages().front().Message, "line 6");
}

// The pool is built with 3 and asked for 4, so the factory has to run again. Rows are pushed as 0,
// 1, 2, 3 and come back last in, first out: 3, then 2. The vector holds pointers, so the rows keep
// their addresses while it grows, and being declared first it outlives the pool.
TEST(GameplayTestSuite, ThePoolGrowsOnDemandAndReusesTheLastPushedFirst) {
    std::vector<std::unique_ptr<Row>> owned;
    FastPool::PoolManager<Row> pool(3, [&] {
        owned.push_back(std::make_unique<Row>());
        return owned.back().get();
    });
    std::vector<Row*> popped;
    for (int i = 0; i < 4; ++i) popped.push_back(pool.Pop());
    EXPECT_EQ(pool.countObjects(), 4);
    for (Row* r : popped) pool.Push(r);
    EXPECT_FALSE(popped[3]->shown);
    EXPECT_EQ(pool.Pop(), popped[3]);
    EXPECT_EQ(pool.Pop(), popped[2]);
    EXPECT_EQ(owned.size(), 4u) << "nothing new while free rows remain";
}

// The detector reads through a function that refers to a, so changing a is enough to feed it a new
// value. The jump from 0 to 2.2 stands far from the smoothed value and counts as one shake.
TEST(GameplayTestSuite, ASpikeShakesASteadyTiltDoesNot) {
    Tools::ShakeDetector detector;
    engine::Vector3 a{0, 0, 0};
    detector.acceleration = [&] { return a; };
    detector.Init();
    int shakes = 0;
    detector.OnShaked.Add([&] { ++shakes; });
    a = {0, 0, 2.2f};
    detector.Refresh();
    EXPECT_EQ(shakes, 1);
    for (int i = 0; i < 2000; ++i) detector.Refresh();
    // Shakes reported while the smoothed value was still catching up do not matter; only the
    // refresh after the 2000 is judged.
    shakes = 0;
    detector.Refresh();
    EXPECT_EQ(shakes, 0) << "the low-passed value caught up with the tilt";
}

}  // namespace

#endif
