// The small scene controllers around the main loop: the cat, the seasonal decorations, the rate-us
// timing and the low-memory clean-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CatController.h"
#include "core/EventsVisualController.h"
#include "core/GamePrefabInitializer.h"
#include "core/LowMemoryManager.h"
#include "core/RateUsController.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "engine/Animator.h"
#include "engine/DeviceClock.h"
#include "engine/Memory.h"
#include "engine/Preferences.h"
#include "progression/StartCustomizationController.h"
#include "ui/MainScreenFixture.h"
#include "ui/popups/PopupType.h"

namespace {

using std::chrono::seconds;

constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr int32_t kRateUsMain = static_cast<int32_t>(PopupType::RateUsMain);

// Fixture for controllers that live beside the main loop. It fixes the device clock so that timer
// ages are known, and can replace the popup registry with one that records each request.
class SceneExtrasTest : public MainScreenFixture {
  protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(seconds(kStart)), true);
    }
    void TearDown() override {
        // The clock goes back to the system's after the base tear-down, so whatever that step ends
        // still reads the fixed time, and later tests do not inherit the 2026 date.
        MainScreenFixture::TearDown();
        engine::DeviceClock::UseSystemClock();
    }

    // The main screen with a registry that grants every request unless `refuse` is set.
    void BuildWithRegistry() {
        // The screen has to exist first, because the stub is created under its root.
        Build();
        stub = engine::GameObject::Create("Stub", root->transform())->AddComponent<engine::ui::Text>();
        // Reporting no open popup leaves the screen free, so a controller that stays silent does
        // so for some other reason.
        UIController::popupSeam.isOpened = [] { return false; };
        UIController::popupSeam.show = [this](int32_t type) -> engine::Component* {
            // The type is recorded before the refusal is decided, so a refused request can still
            // be seen in the list.
            asked.push_back(type);
            return refuse ? nullptr : stub;
        };
    }

    // A scene controller added to the running scene, set up as the main controller would.
    template <class T>
    T* AddController(const char* name) {
        auto* controller = engine::GameObject::Create(name, root->transform())->AddComponent<T>();
        controller->Init();
        controller->PostInit();
        return controller;
    }

    // The controller sits on the holder and switches the figure below it, so hiding the cat does
    // not deactivate the object that runs its routine. Figure and animator are assigned before
    // Init, so that Init finds them in place.
    CatController* AddCat() {
        engine::GameObject* holder = engine::GameObject::Create("Cat", root->transform());
        engine::GameObject* figure = engine::GameObject::Create("Figure", holder->transform());
        auto* animator = figure->AddComponent<engine::Animator>();
        animator->SetController(engine::AnimatorController::Load("Cat"));
        auto* cat = holder->AddComponent<CatController>();
        cat->cat = figure;
        cat->catAnimator = animator;
        cat->Init();
        return cat;
    }

    // Stands for a popup that opened. Its kind does not matter, as the registry's answer just has
    // to be non-null.
    engine::Component* stub = nullptr;
    std::vector<int32_t> asked;
    bool refuse = false;
};

// ---- the cat ----

TEST_F(SceneExtrasTest, TheCatKeepsPlayersWithoutAdsCompanyExceptDuringAConference) {
    BuildWithRegistry();
    auto* settings = PlayerData::PlayerSettingsWrapper();
    CatController* cat = AddCat();
    EXPECT_FALSE(cat->cat->activeSelf()) << "a player who sees ads has no cat";
    EXPECT_FALSE(cat->isSitUpRoutineRunning());

    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    // The steps build on one another and each starts from the state the last one left. The fourth
    // keeps the cat through VIP alone, so the fifth, which takes VIP away, removes the last reason
    // to show it.
    const Step steps[] = {
        {"no ads bought", [&] { settings->SetAdsEnable(false); }, true},
        {"a conference opens", [&] { ui->isConferenceOpened(true); }, false},
        {"the conference ends", [&] { ui->isConferenceOpened(false); }, true},
        {"no ads given back, VIP on",
         [&] {
             // VIP comes on before the ads return, so there is no moment at which the player has
             // neither perk.
             settings->SubscriptionEnable(true);
             settings->SetAdsEnable(true);
             cat->Refresh();
         },
         true},
        {"VIP off", [&] { settings->SubscriptionEnable(false); }, false},
    };
    for (const Step& s : steps) {
        s.act();
        Frame();
        EXPECT_EQ(cat->cat->activeSelf(), s.shown) << s.what;
        // The routine has to stop with the figure; one left running would go on driving a hidden
        // animator and could double up at the next showing.
        EXPECT_EQ(cat->isSitUpRoutineRunning(), s.shown) << s.what;
    }
}

TEST_F(SceneExtrasTest, ManyRefreshesLeaveTheCatOneSitUpRoutine) {
    BuildWithRegistry();
    PlayerData::PlayerSettingsWrapper()->SetAdsEnable(false);
    CatController* cat = AddCat();
    for (int i = 0; i < 4; ++i) cat->Refresh();
    // One routine sits up every 21 to 60 s; four would do it about four times as often.
    int sitUps = 0;
    bool sitting = false;
    // This is 240 seconds at 60 frames a second. With gaps of 21 to 60 s one routine sits up about
    // 240 / 60 = 4 to 240 / 21 = 11 times, while four routines would reach at least about 16,
    // above the limit of 12.
    for (int frame = 0; frame < 60 * 240; ++frame) {
        Frame();
        const bool now = cat->catAnimator->GetBool("isSitUp");
        // The flag stays up for many frames, so just its change from false to true counts as one
        // sit-up.
        if (now && !sitting) ++sitUps;
        sitting = now;
    }
    EXPECT_GE(sitUps, 4);
    EXPECT_LE(sitUps, 12);
}

// ---- the seasonal decorations ----

TEST(EventsVisualController, AnEntryBelongsToItsModeAndWhenAskedToItsIds) {
    struct Case {
        std::vector<int> ids;
        const char* mode;
        int id;
        bool matches;
    };
    // An entry without ids takes any id, and an id of -1 asks for no particular pack, so it
    // matches even an entry that lists ids. The mode is compared with its case, and an empty mode
    // does not match.
    const Case cases[] = {
        {{}, "new_year", -1, true},  {{}, "new_year", 5, true},     {{5}, "new_year", 5, true},
        {{5}, "new_year", 3, false}, {{5}, "new_year", -1, true},   {{}, "New_Year", -1, false},
        {{}, "", -1, false},         {{1, 5}, "new_year", 1, true},
    };
    for (const Case& c : cases) {
        EventVisualObjects entry;
        entry.EventId = "new_year";
        entry.SpecificIds = c.ids;
        EXPECT_EQ(EventsVisualController::Matches(entry, c.mode, c.id), c.matches)
            << c.mode << " id " << c.id << " with " << c.ids.size() << " ids";
    }
}

TEST_F(SceneExtrasTest, TheRemoteModeSwitchesTheDecorationsUpToAnEmptyEntry) {
    Build();
    engine::GameObject* holder = engine::GameObject::Create("Decorations", root->transform());
    auto make = [&](const char* name, bool active) {
        engine::GameObject* go = engine::GameObject::Create(name, holder->transform());
        go->SetActive(active);
        return go;
    };
    // Tree and pumpkin start hidden and the poster starts shown, which is the look without any
    // event. The first case therefore has to change both the tree and the poster.
    engine::GameObject* tree = make("Tree", false);
    engine::GameObject* plain = make("PlainPoster", true);
    engine::GameObject* pumpkin = make("Pumpkin", false);
    // Its entry carries the same mode as the tree's, so the first case would show it if the walk
    // went on past index 2.
    engine::GameObject* late = make("AfterTheGap", false);
    auto* decorations = holder->AddComponent<EventsVisualController>();
    decorations->Objects.resize(4);
    decorations->Objects[0].EventId = "new_year";
    decorations->Objects[0].Objects = {tree};
    // Inverted objects take the opposite state: the poster goes away while the tree stands and
    // returns when the entry no longer matches.
    decorations->Objects[0].InvertedObjects = {plain};
    decorations->Objects[1].EventId = "halloween";
    decorations->Objects[1].SpecificIds = {5};
    decorations->Objects[1].Objects = {pumpkin};
    decorations->Objects[2].EventId = "empty";  // no objects: the walk ends here
    decorations->Objects[3].EventId = "new_year";
    decorations->Objects[3].Objects = {late};

    struct Case {
        const char* what;
        std::function<void()> mode;
        int id;
        bool tree, plain, pumpkin;
    };
    // The cases run in order on one controller, so each must also undo the one before: the first
    // halloween case has to hide the tree that new year showed. Pack 0 differs from -1, since it
    // names a real id that the pumpkin's list {5} lacks.
    const Case cases[] = {
        {"new year", [] { engine::Preferences::SetString("event_mode", "new_year"); }, -1, true, false,
         false},
        {"halloween, any id", [] { engine::Preferences::SetString("event_mode", "halloween"); }, -1, false,
         true, true},
        {"halloween, pack 5", [] { engine::Preferences::SetString("event_mode", "halloween"); }, 5, false,
         true, true},
        {"halloween, pack 0", [] { engine::Preferences::SetString("event_mode", "halloween"); }, 0, false,
         true, false},
        {"no event", [] { engine::Preferences::DeleteKey("event_mode"); }, -1, false, true, false},
        {"a value that is not text", [] { engine::Preferences::SetInt("event_mode", 7); }, -1, false, true,
         false},
    };
    for (const Case& c : cases) {
        c.mode();
        // Setup reads the stored mode when it is called, so the preference has to be written
        // first.
        decorations->Setup(c.id);
        EXPECT_EQ(tree->activeSelf(), c.tree) << c.what;
        EXPECT_EQ(plain->activeSelf(), c.plain) << c.what;
        EXPECT_EQ(pumpkin->activeSelf(), c.pumpkin) << c.what;
        EXPECT_FALSE(late->activeSelf()) << c.what << ": entries after the empty one keep the scene's state";
    }
}

// ---- the rate-us timing ----

TEST_F(SceneExtrasTest, TheRatingQuestionWaitsForTheSessionTheReminderAndAFreeScreen) {
    // One timing case. Both ages are in seconds at the moment the controller is added, and the two
    // waits are played one after the other.
    struct Case {
        const char* what;
        int64_t sessionAge;
        int64_t remindAge;  // below 0: no reminder
        bool deactivated;
        double waitBefore;  // seconds of play in which nothing may open
        double waitAfter;   // then at most this long until it opens (0: never)
    };
    // The limits come from the game's constants, so the cases move with them when the timings are
    // tuned.
    const int64_t delay = Data::Constants::RateUsDelayTime();
    const int64_t remind = Data::Constants::RateUsRemindTime();
    // A session already old enough still gets 14 quiet seconds, and the question comes by second
    // 16. The short session is 100 s old, so it stays quiet until 5 s before the delay is reached
    // and must ask within 6 s after it. The unexpired reminder is an hour short, so it is still
    // short after the 600 s that are played.
    const Case cases[] = {
        {"a long session", delay + 10, -1, false, 14.0, 2.0},
        {"a short session", 100, -1, false, static_cast<double>(delay - 100) - 5.0, 11.0},
        {"remind later, a day not passed", delay + 10, remind - 3600, false, 600.0, 0.0},
        {"remind later, a day passed", delay + 10, remind + 10, false, 14.0, 2.0},
        {"switched off", delay + 10, -1, true, 600.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        // Each case gets a fresh screen, because the loop destroys the previous one at its end.
        BuildWithRegistry();
        MyTimer::HardStartCustomeTimer(Data::Constants::TimerStartSession);
        if (c.remindAge >= 0) {
            MyTimer::HardStartCustomeTimer(Data::Constants::TimerRateUsRemindLater);
            // Two timers need different ages on one clock. The reminder starts first, the clock
            // moves by the difference, the session timer restarts, and the common advance below
            // adds the session age to both. With remind + 10 and delay + 10 the first move is
            // remind - delay, leaving the reminder remind + 10 old. The reminder must be at least
            // as old as the session.
            engine::DeviceClock::AdvanceForTests(seconds(c.remindAge - c.sessionAge));
            MyTimer::HardStartCustomeTimer(Data::Constants::TimerStartSession);
        } else {
            engine::Preferences::DeleteKey(Data::Constants::TimerRateUsRemindLater);
        }
        engine::DeviceClock::AdvanceForTests(seconds(c.sessionAge));
        // A case that asked leaves this flag set, so it is written afresh for every case.
        PlayerData::ProgressWrapper()->IsRateUsDeactivated(c.deactivated);
        auto* rateUs = AddController<RateUsController>("RateUs");
        // The controller is told that the start customization has closed; from here its check
        // runs, unless the question is switched off.
        StartCustomizationController::OnActivateEvent.Invoke(false);
        EXPECT_EQ(rateUs->isCheckRunning(), !c.deactivated);
        Run(c.waitBefore);
        EXPECT_TRUE(asked.empty());
        if (c.waitAfter > 0) {
            Run(c.waitAfter);
            EXPECT_EQ(asked, std::vector<int32_t>{kRateUsMain});
            EXPECT_TRUE(PlayerData::ProgressWrapper()->IsRateUsDeactivated()) << "asked once";
        }
        engine::Destroy(root);
        // The pointer is cleared with the screen, and the frame gives the destruction time to
        // finish before the next case builds its own.
        root = nullptr;
        Frame();
        engine::Preferences::DeleteKey(Data::Constants::TimerRateUsRemindLater);
    }
}

TEST_F(SceneExtrasTest, ACoveredOrRefusingScreenKeepsTheRatingQuestionForLater) {
    BuildWithRegistry();
    MyTimer::HardStartCustomeTimer(Data::Constants::TimerStartSession);
    engine::DeviceClock::AdvanceForTests(seconds(Data::Constants::RateUsDelayTime() + 10));
    PlayerData::ProgressWrapper()->IsRateUsDeactivated(false);
    AddController<RateUsController>("RateUs");
    ui->IsDressingRoomActive(true);
    StartCustomizationController::OnActivateEvent.Invoke(false);
    // The uncovered screen asks within 16 s for a session of this age, so 40 s of silence must
    // come from the dressing room.
    Run(40.0);
    EXPECT_TRUE(asked.empty()) << "the dressing room covers the screen";
    ui->IsDressingRoomActive(false);
    refuse = true;
    // Six seconds are enough for another try once the screen is free. The try is recorded although
    // it is refused, which tells a refusal from not asking.
    Run(6.0);
    ASSERT_FALSE(asked.empty());
    EXPECT_FALSE(PlayerData::ProgressWrapper()->IsRateUsDeactivated()) << "a refused question is not used up";
    refuse = false;
    // The refused tries are forgotten, so the comparison below proves exactly one request after
    // the registry grants again.
    asked.clear();
    Run(6.0);
    EXPECT_EQ(asked, std::vector<int32_t>{kRateUsMain});
    EXPECT_TRUE(PlayerData::ProgressWrapper()->IsRateUsDeactivated());
}

// ---- low memory ----

TEST_F(SceneExtrasTest, ALowMemoryWarningRunsItsThreeStepsOnceASecond) {
    Build();
    // The steps themselves, as the facade runs them.
    LowMemoryManager::index = 0;
    // The counters belong to the whole process, so the starting values are kept and just the
    // growth is compared.
    const int unloads = engine::Memory::unloadCount();
    const int collects = engine::Memory::collectCount();
    for (int i = 0; i < 4; ++i) LowMemoryManager::Clear();
    EXPECT_EQ(engine::Memory::unloadCount(), unloads + 1);
    EXPECT_EQ(engine::Memory::collectCount(), collects + 1);
    EXPECT_EQ(LowMemoryManager::index, 4) << "a call past the last step only counts";

    // A second warning within a second of game time is ignored; a later one starts over.
    LowMemoryManager::Init();
    LowMemoryManager::Init();
    // The steps above left the index at 4; an accepted warning puts it back to 0.
    engine::Memory::lowMemory.Invoke();
    EXPECT_EQ(LowMemoryManager::index, 0);
    // The 2 is a marker: an accepted warning would reset it to 0, an ignored one leaves it alone.
    LowMemoryManager::index = 2;
    Run(0.5);
    engine::Memory::lowMemory.Invoke();
    EXPECT_EQ(LowMemoryManager::index, 2) << "within the quiet second";
    // Now 1.1 s have passed since the accepted warning but just 0.6 s since the ignored one, so
    // the quiet second is counted from the accepted one and is not prolonged by warnings in
    // between.
    Run(0.6);
    engine::Memory::lowMemory.Invoke();
    EXPECT_EQ(LowMemoryManager::index, 0);
}

TEST_F(SceneExtrasTest, ALocationsDecorationsReachTheGamesDecorationsControllerWhenItListsAny) {
    Build();
    engine::GameObject* holder = engine::GameObject::Create("MainGame", root->transform());
    auto* decorations = holder->AddComponent<EventsVisualController>();
    decorations->Objects.resize(1);
    // This id marks the template's own entry, so the checks can tell whether the list was kept or
    // replaced.
    decorations->Objects[0].EventId = "template_own";
    auto* prefab = holder->AddComponent<GamePrefabInitializer>();
    prefab->eventsVisualController = decorations;
    engine::GameObject* environment = engine::GameObject::Create("Environment", root->transform());

    prefab->Setup({}, environment);
    ASSERT_EQ(decorations->Objects.size(), 1u) << "a scene that lists none keeps the template's";
    EXPECT_EQ(decorations->Objects[0].EventId, "template_own");

    EventVisualObjects snow;
    snow.EventId = "new_year";
    snow.Objects = {environment};
    // A list with entries replaces the template's instead of being added to it: two go in and two
    // come out, where appending would give three.
    prefab->Setup({snow, snow}, environment);
    ASSERT_EQ(decorations->Objects.size(), 2u);
    EXPECT_EQ(decorations->Objects[0].EventId, "new_year");
    EXPECT_EQ(decorations->Objects[1].Objects.front().get(), environment);
}

}  // namespace
