/*
 * Checks how the main controller finds the controllers below it, starts them, updates them and
 * tears them down, and how it saves, counts sessions and makes room for the banner. Spy
 * controllers write each call into a journal shared by the whole case, so one vector comparison
 * proves both which calls came and in what order. Nothing is initialised until the first simulated
 * frame, which is why cases build the hierarchy, set fields and then step. Scene-change flags and
 * events are static and outlive a single controller. The later fixtures use the main controller
 * without spies: one reloads the save to see what was stored, the other walks a table of banner
 * conditions.
 */
#include "core/MainController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseController.h"
#include "core/CoreTestEnvironment.h"
#include "core/Metronome.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "ui/UIController.h"

namespace {

// Writes what the main controller asks of it into a shared log.
class SpyController : public BaseController {
  public:
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    int ticks = 0;
    bool moneyBoxSeenAtFirstTick = false;

    void Subscribe() override {
        Note("Subscribe");
        // The token is the only handle on this handler. A second Subscribe without UnSubscribe
        // would overwrite it and leave the first handler in the static event.
        token_ = Metronome::TactPassedEvent.Add([this] {
            // The post-increment compares the old count, so the timer is looked up on tick one
            // alone and later ticks cannot change the answer.
            if (ticks++ == 0) moneyBoxSeenAtFirstTick = MyTimer::HasCustomeTimer("moneybox");
        });
    }
    void UnSubscribe() override {
        Note("UnSubscribe");
        Metronome::TactPassedEvent.Remove(token_);
    }
    void PostInit() override { Note("PostInit"); }
    void CustomeUpdate() override {
        ++updates;
        // Frame logging is optional: with frames left null the spy only counts its updates.
        if (frames) frames->push_back(tag);
    }
    void OnDestroyCustom() override { Note("OnDestroyCustom"); }
    std::vector<std::string>* frames = nullptr;

    int updates = 0;

  private:
    void Note(const std::string& what) {
        // The tag goes in front, so entries read like "A1:Subscribe" and one journal can serve all
        // spies.
        if (journal) journal->push_back(tag + ":" + what);
    }
    engine::Event<>::Token token_ = 0;
};

// A controller with no per-frame work of its own: it keeps the default update.
class QuietController : public BaseController {
  public:
    std::vector<std::string>* journal = nullptr;
    // The journal is used without a null check, so it must be set before the first frame. PostInit
    // is not overridden, hence a quiet controller leaves no PostInit entry.
    void Subscribe() override { journal->push_back("Q:Subscribe"); }
    void UnSubscribe() override { journal->push_back("Q:UnSubscribe"); }
};

class MainControllerTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        root = engine::GameObject::Create("MainGame");
        metronome = engine::GameObject::Create("Metronome", root->transform())->AddComponent<Metronome>();
        a = Spy("A", root);
        // A1 sits below A, so the expected order A, A1, C shows a parent coming before its child
        // and the child before the parent's next sibling.
        a1 = Spy("A1", a->gameObject());
        b = Spy("B", root);
        // B is switched off before the first frame, so it is missing from the journals expected
        // below.
        b->gameObject()->SetActive(false);
        c = Spy("C", root);
        main = root->AddComponent<MainController>();
        main->metronome = metronome;
        // With a single scene name, 0 is the only valid location index; ChangeScene(7) relies on
        // that.
        main->sceneName = {"Nowhere"};
    }

    SpyController* Spy(const std::string& tag, engine::GameObject* parent) {
        auto* spy = engine::GameObject::Create(tag, parent->transform())->AddComponent<SpyController>();
        spy->journal = &journal;
        spy->tag = tag;
        return spy;
    }

    engine::GameObject* root = nullptr;
    Metronome* metronome = nullptr;
    SpyController *a = nullptr, *a1 = nullptr, *b = nullptr, *c = nullptr;
    MainController* main = nullptr;
    std::vector<std::string> journal;
};

TEST_F(MainControllerTest, InitialisesActiveControllersInHierarchyOrderThenDrivesThemEveryFrame) {
    engine::Runtime::Step(1.0 / 60.0);
    // Every Subscribe comes before the first PostInit, so a controller's PostInit can count on the
    // others having subscribed.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:Subscribe", "A1:Subscribe", "C:Subscribe", "A:PostInit",
                                                 "A1:PostInit", "C:PostInit"}));
    EXPECT_TRUE(main->isInited());
    EXPECT_TRUE(metronome->isActive());
    Run(0.5);
    EXPECT_EQ(b->updates, 0);
    EXPECT_GT(a->updates, 0);
    // Equal counts show that each frame updates both or neither, without fixing how many frames
    // half a second takes.
    EXPECT_EQ(a->updates, c->updates);
    b->gameObject()->SetActive(true);
    Run(0.5);
    EXPECT_EQ(b->updates, 0) << "a controller missed at start is never collected";
}

TEST_F(MainControllerTest, ControllersWithoutFrameWorkLeaveTheOthersRunningInOrderEveryFrame) {
    // Quiet controllers first, between and after the working ones: Q, A, Q, A1, C, Q.
    const auto quiet = [this](engine::GameObject* parent, bool first) {
        auto* q = engine::GameObject::Create("Q", parent->transform())->AddComponent<QuietController>();
        q->journal = &journal;
        if (first) q->transform()->SetAsFirstSibling();
    };
    // The first call puts a Q ahead of A, the second puts one under A ahead of A1, and the third
    // appends one after C.
    quiet(root, true);
    quiet(a->gameObject(), true);
    quiet(root, false);
    std::vector<std::string> frames;
    // B is left out because it is inactive and would never write a frame.
    for (SpyController* spy : {a, a1, c}) spy->frames = &frames;
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Q:Subscribe", "A:Subscribe", "Q:Subscribe", "A1:Subscribe",
                                                 "C:Subscribe", "Q:Subscribe", "A:PostInit", "A1:PostInit",
                                                 "C:PostInit"}));
    for (int frame = 0; frame < 5; ++frame) {
        frames.clear();
        engine::Runtime::Step(1.0 / 60.0);
        EXPECT_EQ(frames, (std::vector<std::string>{"A", "A1", "C"})) << "frame " << frame;
    }
    // A working controller destroyed between quiet ones leaves the rest as they were.
    engine::Destroy(a1->gameObject());
    // The frame that carries out the destruction is not judged: its entries are cleared and the
    // following frame is compared.
    engine::Runtime::Step(1.0 / 60.0);
    frames.clear();
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(frames, (std::vector<std::string>{"A", "C"}));
    journal.clear();
    main->ChangeScene(7);
    // Each of the three quiet controllers is still unsubscribed exactly once, though it takes no
    // part in the frame updates.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Q:UnSubscribe"), 3);
}

TEST_F(MainControllerTest, TheMoneyBoxTimerRestartsBeforeEveryControllerOnTheTick) {
    MyTimer::StopCustomeTimer("moneybox");
    // 1.1 seconds pass one full tick and stay short of the second, so the count below is exactly
    // one.
    Run(1.1);
    EXPECT_EQ(a->ticks, 1);
    EXPECT_TRUE(a->moneyBoxSeenAtFirstTick);
}

TEST_F(MainControllerTest, ASceneChangeTearsControllersDownAndHoldsTheMoneyBoxTimer) {
    engine::Runtime::Step(1.0 / 60.0);
    journal.clear();
    main->ChangeScene(7);  // no such location: location 0
    EXPECT_TRUE(Logged(engine::LogType::Error, "location 7 has no scene"));
    EXPECT_EQ(main->newLocIndex(), 0);
    EXPECT_TRUE(MainController::isSceneChanging);
    // Teardown finishes one controller before the next, UnSubscribe then OnDestroyCustom, unlike
    // the start, which runs in two passes over all of them.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A:UnSubscribe", "A:OnDestroyCustom", "A1:UnSubscribe",
                                        "A1:OnDestroyCustom", "C:UnSubscribe", "C:OnDestroyCustom"}));
    EXPECT_TRUE(MainController::PreloadSceneEvent.Empty());
    MyTimer::StopCustomeTimer("moneybox");
    // The same 1.1 seconds restart the timer in a running scene, so its absence here comes from
    // the change in progress.
    Run(1.1);
    EXPECT_FALSE(MyTimer::HasCustomeTimer("moneybox")) << "the scene that is leaving keeps the timer still";
}

TEST_F(MainControllerTest, TheNextSceneEndsAChangeAtItsFirstTickWhateverTheMoneyBoxSetUpDid) {
    // As after a change whose next scene has the money box switched off: nothing cleared the flag.
    MainController::isSceneChanging = true;
    // No frame has run yet, so the main controller starts up with the flag already set and the
    // timer stopped.
    MyTimer::StopCustomeTimer("moneybox");
    Run(1.1);
    EXPECT_FALSE(MainController::isSceneChanging);
    EXPECT_TRUE(MyTimer::HasCustomeTimer("moneybox"));
}

TEST_F(MainControllerTest, ControllersAndTheMainControllerLeaveStaticEventsWhenDestroyed) {
    engine::Runtime::Step(1.0 / 60.0);
    // The spies never touch this event themselves; the three handlers for A, A1 and C are added by
    // the code under test. B adds none.
    ASSERT_EQ(MainController::PreloadSceneEvent.Count(), 3u);
    engine::Destroy(c->gameObject());
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(MainController::PreloadSceneEvent.Count(), 2u);
    EXPECT_EQ(journal.back(), "C:OnDestroyCustom");
    engine::Destroy(root);
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(MainController::PreloadSceneEvent.Empty());
    // This needs both sides to clean up: each spy removes its own tick handler in UnSubscribe, and
    // the main controller must remove any of its own.
    EXPECT_TRUE(Metronome::TactPassedEvent.Empty());
}

}  // namespace

namespace {

// The main controller alone on a loaded save, whose changes a fresh load of the store shows once saved.
class MainControllerSaveTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        // Stored before the main controller exists, so its start and each later reload read the
        // same value.
        PlayerData::ProgressWrapper()->IsFirstSession(false);
        ASSERT_TRUE(PlayerData::Save());
        engine::GameObject::Create("MainGame")->AddComponent<MainController>();
        engine::Runtime::Step(1.0 / 60.0);
    }

    // Earns one coin in memory, runs what, and tells whether a fresh load of the store has it.
    template <typename F>
    bool Saved(F&& what) {
        // With 10 coins the balance becomes 11 in memory. If what() saved, the reload gives 11,
        // above 10, and the answer is true; if not, it gives the stored 10 and the answer is
        // false. The reload also drops an unsaved coin, so the next call starts from the store.
        const double before = PlayerData::ResourcesWrapper()->SoftCurrency();
        EXPECT_TRUE(PlayerData::ResourcesWrapper()->AddCurrency(Data::CurrencyType::Soft, 1));
        what();
        EXPECT_TRUE(PlayerData::Load());
        return PlayerData::ResourcesWrapper()->SoftCurrency() > before;
    }
};

TEST_F(MainControllerSaveTest, SavesEveryFiveGameSecondsAndOnPauseFocusLossAndQuit) {
    EXPECT_FALSE(Saved([] { Run(4.5); }));
    // The first run ends near 4.5 seconds, so this one lasts until about 9.5 and crosses the 5
    // second mark once. The coin is earned before that mark and is stored there.
    EXPECT_TRUE(Saved([] { Run(5.0); }));
    struct Case {
        const char* name;
        void (*act)();
        bool saves;
    };
    // The rows run in this order on one controller: resume undoes pause, focus back undoes focus
    // lost, and quit comes last because it ends the run.
    const Case cases[] = {
        {"pause", [] { engine::Runtime::Pause(true); }, true},
        {"resume", [] { engine::Runtime::Pause(false); }, false},
        {"focus lost", [] { engine::Runtime::Focus(false); }, true},
        {"focus back", [] { engine::Runtime::Focus(true); }, false},
        {"quit", [] { engine::Runtime::Quit(); }, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Saved(c.act), c.saves) << c.name;
}

TEST_F(MainControllerSaveTest, TheSessionIsCountedOncePerProcessNotOncePerScene) {
    const int sessions = PlayerData::StatisticWrapper()->SessionCount();
    // SetUp's controller has already had its first frame, so its session is part of the number
    // read above and a second start must add nothing.
    engine::GameObject::Create("NextScene")->AddComponent<MainController>();
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(PlayerData::StatisticWrapper()->SessionCount(), sessions);
    EXPECT_TRUE(MainController::isStarted);
}

}  // namespace

namespace {

class MainControllerBannerTest : public CoreTestEnvironment {};

TEST_F(MainControllerBannerTest, TheBannerRoomFollowsItsConditionsEverySecond) {
    using Reach = engine::Reachability::NetworkReachability;
    struct Case {
        const char* name;
        int showBanner;
        int level;
        Reach reach;
        bool hadPurchases, noAds;
        bool wanted;
    };
    // show_banner works as a switch and a threshold: 0 is off at any level, otherwise it is the
    // lowest level that gets the banner, so 3 refuses level 2 and accepts level 3. Each refusing
    // row breaks one condition.
    const Case cases[] = {
        {"all hold", 1, 1, Reach::ReachableViaLocalAreaNetwork, false, false, true},
        {"by carrier data", 1, 1, Reach::ReachableViaCarrierDataNetwork, false, false, true},
        {"switched off", 0, 5, Reach::ReachableViaLocalAreaNetwork, false, false, false},
        {"level too low", 3, 2, Reach::ReachableViaLocalAreaNetwork, false, false, false},
        {"level reached", 3, 3, Reach::ReachableViaLocalAreaNetwork, false, false, true},
        {"offline", 1, 1, Reach::NotReachable, false, false, false},
        {"bought something", 1, 1, Reach::ReachableViaLocalAreaNetwork, true, false, false},
        {"no ads", 1, 1, Reach::ReachableViaLocalAreaNetwork, false, true, false},
    };
    ASSERT_TRUE(PlayerData::Load());
    auto* root = engine::GameObject::Create("MainGame");
    auto* ui = engine::GameObject::Create("UI", root->transform())->AddComponent<UIController>();
    auto* main = root->AddComponent<MainController>();
    main->useBanner = true;
    // One scene serves all rows, so the room must also be taken away and given back: "switched
    // off" follows a shown banner, "level reached" a hidden one.
    for (const Case& c : cases) {
        engine::Preferences::SetInt("show_banner", c.showBanner);
        auto* progress = PlayerData::ProgressWrapper();
        // Levels are changed by a difference, which may be negative: going from the row with level
        // 5 to the one with level 2 adds -3.
        progress->AddLevel(c.level - progress->Level());
        engine::Reachability::SetForTests(c.reach);
        PlayerData::PlayerSettingsWrapper()->HadPurchases(c.hadPurchases);
        PlayerData::PlayerSettingsWrapper()->NoAds(c.noAds);
        // Just over a second, so at least one check sees the new conditions before the result is
        // read.
        Run(1.1);
        EXPECT_EQ(ui->isBannerOffsetShown(), c.wanted) << c.name;
    }
}

TEST_F(MainControllerBannerTest, WithoutUseBannerTheBannerIsLeftAlone) {
    ASSERT_TRUE(PlayerData::Load());
    auto* root = engine::GameObject::Create("MainGame");
    auto* ui = engine::GameObject::Create("UI", root->transform())->AddComponent<UIController>();
    root->AddComponent<MainController>();
    // The room is opened by hand and the device goes offline, a state in which an active banner
    // check would close it. useBanner keeps its default here.
    ui->ShowBannerBottomOffset();
    engine::Reachability::SetForTests(engine::Reachability::NetworkReachability::NotReachable);
    Run(2.0);
    EXPECT_TRUE(ui->isBannerOffsetShown());
}

}  // namespace
