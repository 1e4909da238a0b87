/*
 * Drives SceneManager through direct loads, loads asked for inside a frame or a scene builder, and
 * background loads, and checks the order in which objects wake, start and die. Noter components
 * append their callbacks to one shared log. A test empties it with Take before the step it cares
 * about, then compares the whole sequence. Scenes are registered as functions that create objects,
 * and Runtime::Step advances frames by hand, so each switch can be pinned to a frame.
 */
#include "engine/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// One log for all objects, so it shows the order between them and not just within one.
std::vector<std::string> g_log;

class Noter : public Component {
  public:
    void Awake() override { g_log.push_back(name() + ":Awake"); }
    void Start() override { g_log.push_back(name() + ":Start"); }
    void OnDestroy() override { g_log.push_back(name() + ":OnDestroy"); }
};

// Asks for a scene load from its Update, as game controllers do.
class Loader : public Component {
  public:
    std::string target;
    void Update() override {
        // An empty target means nothing is wanted. The exchange clears it before the load is asked
        // for, so one request gives one load.
        if (!target.empty()) SceneManager::LoadScene(std::exchange(target, ""));
    }
};

class SceneManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        SceneManager::RegisterScene("Boot", [] { GameObject::Create("boot")->AddComponent<Noter>(); });
        SceneManager::RegisterScene("Main", [] {
            GameObject* root = GameObject::Create("main");
            root->AddComponent<Noter>();
            GameObject::Create("child", root->transform())->AddComponent<Noter>();
        });
    }
    // Hands over the entries and leaves the log empty, so the next expectation covers only what
    // happened since.
    static std::vector<std::string> Take() { return std::exchange(g_log, {}); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(SceneManagerTest, ScenesHaveBuildIndicesInRegistrationOrder) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Main"), 1);
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Nope"), -1);
    SceneManager::LoadScene(1);
    const Scene active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.name, "Main");
    EXPECT_EQ(active.buildIndex, 1);
    ASSERT_EQ(active.rootCount(), 1);
    EXPECT_EQ(active.GetRootGameObjects()[0]->name(), "main");
    EXPECT_EQ(active.GetRootGameObjects()[0]->scene(), active);
}

TEST_F(SceneManagerTest, SynchronousLoadReplacesTheSceneButKeepsPersistentObjects) {
    SceneManager::LoadScene("Boot");
    // A Ref turns empty when its object is destroyed, so it can still be tested after the load,
    // when a raw pointer would dangle.
    Ref<GameObject> boot = GameObject::FindObjectOfType<Noter>()->gameObject();
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* keptChild = GameObject::Create("keptChild", keeper->transform());
    DontDestroyOnLoad(keptChild);  // keeps its whole tree
    Take();

    SceneManager::LoadScene("Main");
    EXPECT_FALSE(boot);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->scene().name, "DontDestroyOnLoad");
    // The old scene is torn down before the new one wakes. Start is absent because it waits for
    // the next step.
    EXPECT_EQ(Take(), (Log{"boot:OnDestroy", "main:Awake", "child:Awake"}));
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (Log{"main:Start", "child:Start"}));
    EXPECT_EQ(GameObject::FindObjectsOfType<Noter>().size(), 2u);
}

TEST_F(SceneManagerTest, LoadAskedForDuringAFrameHappensAtItsEnd) {
    SceneManager::LoadScene("Boot");
    GameObject::Create("loader")->AddComponent<Loader>();
    // This step lets the boot object start while the loader has no target yet, so that entry is
    // dropped by the Take below.
    Runtime::Step(0.01);
    GameObject::FindObjectOfType<Loader>()->target = "Main";
    Take();
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (Log{"boot:OnDestroy", "main:Awake", "child:Awake"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
    EXPECT_EQ(GameObject::FindObjectOfType<Loader>(), nullptr);
}

TEST_F(SceneManagerTest, UnknownScenesAreRefused) {
    SceneManager::LoadScene("Boot");
    SceneManager::LoadScene("Missing");
    // With two scenes registered the valid indices are 0 and 1, so 7 and -1 lie outside, and 2
    // below is the first index past the end.
    SceneManager::LoadScene(7);
    SceneManager::LoadScene(-1);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Missing"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync(2), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    SceneManager::LoadScene("Boot");
    auto op = SceneManager::LoadSceneAsync("Main");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Runtime::Step(0.01);
        progress.push_back(op->progress());
    }
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_LT(progress.front(), 0.9f);
    // Equal neighbours count as sorted, which the frames spent waiting at 0.9 need.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");

    Take();
    op->allowSceneActivation = true;
    // One step is enough here because the loading itself was finished before the hold.
    Runtime::Step(0.01);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
}

TEST_F(SceneManagerTest, CompletionRunsAfterTheNewSceneWokeAndStartedAndOutlivesTheCaller) {
    SceneManager::LoadScene("Boot");
    auto* caller = GameObject::Create("caller")->AddComponent<Noter>();
    Runtime::Step(0.01);
    Take();
    int calls = 0;
    {
        auto op = SceneManager::LoadSceneAsync("Main");
        // The handler removes itself, as the game's does; the caller is gone when it runs.
        auto token = std::make_shared<Event<AsyncOperation&>::Token>();
        *token = op->completed.Add([&calls, token](AsyncOperation& self) {
            ++calls;
            g_log.push_back("completed");
            // Add returns the token only after the handler has been made, so both share it through
            // a pointer that is filled before any step can run the handler.
            self.completed.Remove(*token);
        });
        (void)caller;
    }
    // The local handle to the operation is gone by now, so the load has to finish without it.
    // Eight steps leave frames to spare in which a second call would show.
    for (int i = 0; i < 8; ++i) Runtime::Step(0.01);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Take(), (Log{"boot:OnDestroy", "caller:OnDestroy", "main:Awake", "child:Awake", "main:Start",
                           "child:Start", "completed"}));
}

TEST_F(SceneManagerTest, UnloadEndsTheOldScenesRoutines) {
    SceneManager::LoadScene("Boot");
    auto* host = GameObject::FindObjectOfType<Noter>();
    int ticks = 0;
    // The counter is passed as a parameter because a coroutine copies its parameters into its
    // frame, while captures stay in the lambda object and could die before it.
    auto routine = [](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame();
        }
    };
    RoutineHandle h = host->StartRoutine(routine(&ticks));
    SceneManager::LoadScene("Main");
    EXPECT_FALSE(h.isRunning());
    Runtime::Step(0.01);
    // The single tick comes from StartRoutine, which runs the body up to its first wait. The step
    // after the load must add none.
    EXPECT_EQ(ticks, 1);
}

TEST_F(SceneManagerTest, LoadAskedForByASceneBuilderWaitsForThatBuild) {
    SceneManager::RegisterScene("Redirect", [] {
        GameObject* first = GameObject::Create("redirect");
        // The load can only be noted here. Switching at once would destroy the object that the
        // next line still uses.
        SceneManager::LoadScene("Main");
        first->AddComponent<Noter>();  // the builder still owns its objects here
    });
    SceneManager::LoadScene("Redirect");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
    EXPECT_EQ(Take(), (Log{"redirect:Awake", "redirect:OnDestroy", "main:Awake", "child:Awake"}));
}
