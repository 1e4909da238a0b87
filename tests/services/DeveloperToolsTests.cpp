// The frame counter, and the developers' menu that exists only in developer builds.
#include "services/FPSCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/CoreTestEnvironment.h"
#include "core/TimeController.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SaveController.h"
#include "engine/GameObject.h"
#include "engine/ReflectRegistry.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "services/developer/CheatPopup.h"
#include "ui/RegisterUiComponents.h"
#include "ui/UIController.h"

namespace {

// The figures fit an average that moves a tenth of the way to each new frame time and a label that
// rounds up. From 0 the first 1/60 s frame gives 1/600 s, so 600. After a hundred more the average
// is a hair under 1/60 s, about 60.001 frames a second, so 61. A zero frame leaves nine tenths of
// it, 66.7, so 67. Zero and NaN averages print a dash instead of being divided by.
TEST(FPSCounter, TheAverageSettlesFromZeroAndNeverDividesByZero) {
    EXPECT_EQ(FPSCounter::Label(0.0f), "FPS: -");
    EXPECT_EQ(FPSCounter::Label(std::numeric_limits<float>::quiet_NaN()), "FPS: -");
    float average = 0.0f;
    average = FPSCounter::Smooth(average, 1.0f / 60.0f);
    EXPECT_EQ(FPSCounter::Label(average), "FPS: 600") << "the first reading is ten times too high";
    for (int i = 0; i < 100; ++i) average = FPSCounter::Smooth(average, 1.0f / 60.0f);
    EXPECT_EQ(FPSCounter::Label(average), "FPS: 61");
    EXPECT_EQ(FPSCounter::Label(FPSCounter::Smooth(average, 0.0f)), "FPS: 67")
        << "a zero frame only pulls it";
}

class DeveloperTools : public CoreTestEnvironment {};

// The switch has to do two things each time: show or hide the object, and follow or leave the
// update event. The test checks both halves, since a hidden counter that still listened would keep
// working unseen.
TEST_F(DeveloperTools, SwitchingTheCounterTwiceLeavesItOffHiddenAndDeaf) {
    auto* go = engine::GameObject::Create("FPSCounter");
    auto* counter = go->AddComponent<FPSCounter>();
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_FALSE(go->activeSelf()) << "it hides itself when it starts";
    counter->SwitchFPSCounter();
    EXPECT_TRUE(go->activeSelf());
    // Real time, not game time: a slowed game (an ad plays) still reads its real frame rate.
    engine::Time::SetTimeScale(0.01f);
    // After 200 frames the start from zero has faded far below the 1e-4 tolerance. Scaled time
    // would settle near 1/6000 s instead and fail the check.
    for (int i = 0; i < 200; ++i) {
        engine::Runtime::Step(1.0 / 60.0);
        TimeController::OnUpdateEvent.Invoke();  // what the persistent clock raises each frame
    }
    // The time scale is global, so it is put back before anything else runs.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_NEAR(counter->deltaTime(), 1.0f / 60.0f, 1e-4f);
    counter->SwitchFPSCounter();
    EXPECT_FALSE(go->activeSelf());
    const float frozen = counter->deltaTime();
    // Raised by hand because the event does not depend on the object being active; only
    // unsubscribing keeps the value still.
    TimeController::OnUpdateEvent.Invoke();
    EXPECT_EQ(counter->deltaTime(), frozen) << "no longer follows the clock";
}

#if defined(TAPCAST_DEVELOPER_BUILD)

class CheatMenu : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        menu = engine::GameObject::Create("Cheats")->AddComponent<CheatPopup>();
    }
    // Opens and presses: the cheat applies once the close has finished.
    template <typename F>
    void Press(F press) {
        // Half a second of frames lets the menu open before the press, and another half second
        // lets it close, after which the cheat has taken effect. Checking right after the press
        // would be too early.
        menu->Show();
        for (int i = 0; i < 30; ++i) engine::Runtime::Step(1.0 / 60.0);
        press();
        for (int i = 0; i < 30; ++i) engine::Runtime::Step(1.0 / 60.0);
    }
    // Belongs to the game object created in SetUp; the fixture only points at it.
    CheatPopup* menu = nullptr;
};

// The second cheat adds to a balance that is already at the top amount, which must not push it to
// infinity. For the product with 1e50 to stay finite the balance has to be below about 1.8e258, as
// a double ends near 1.8e308.
TEST_F(CheatMenu, AllTheMoneyStaysFiniteInTheSaveEvenAfterMore) {
    Press([&] { menu->GetAllMoney(); });
    Press([&] { menu->GetMoney(); });
    const double soft = PlayerData::ResourcesWrapper()->SoftCurrency();
    EXPECT_TRUE(std::isfinite(soft));
    EXPECT_GE(soft, CheatPopup::kAllMoney);
    ASSERT_TRUE(PlayerData::Save());
    EXPECT_EQ(PlayerData::CashSaveData().ResourcesData.playerResources.empty(), false);
    EXPECT_TRUE(std::isfinite(PlayerData::ResourcesWrapper()->SoftCurrency() * 1e50)) << "room left for sums";
}

TEST_F(CheatMenu, TheSwitchLabelsFollowTheFlagsAndTheSkinWrapsToTheFirst) {
    auto* settings = PlayerData::PlayerSettingsWrapper();
    settings->IsInterstitialBlocked(true);
    settings->IsFreeReward(true);
    // Builds the least a label needs, a setup with a Text on the same object, in place of the
    // buttons a prefab would bring.
    auto button = [](const char* name) {
        auto* go = engine::GameObject::Create(name);
        auto* setup = go->AddComponent<UIButtonSetup>();
        setup->buttonText = go->AddComponent<engine::ui::Text>();
        return setup;
    };
    menu->interstitialButton = button("I");
    menu->rewardButton = button("R");
    menu->Setup();
    EXPECT_EQ(menu->interstitialButton->buttonText->GetText(), "Interstitial OFF");
    EXPECT_EQ(menu->rewardButton->buttonText->GetText(), "Free reward OFF");
    // tone_6 is the last skin, so the next one has to be tone_1 and not a value past the end of
    // the enumeration.
    PlayerData::InfoWrapper()->Skin(Data::SkinType::tone_6);
    Press([&] { menu->ChangeSkin(); });
    EXPECT_EQ(PlayerData::InfoWrapper()->Skin(), Data::SkinType::tone_1);
}

#else

// Registration runs first, so a null result from Find means the type was left out and not merely
// that nothing had been registered yet. Opening the menu must then give null instead of failing.
TEST(ReleaseBuild, HasNoDevelopersMenuToRegisterOrOpen) {
    RegisterUiComponents();
    EXPECT_EQ(engine::reflect::ComponentRegistry::Find("CheatPopup"), nullptr);
    auto* go = engine::GameObject::Create("Main");
    go->SetActive(false);
    EXPECT_EQ(go->AddComponent<UIController>()->OpenCheatsPopup(), nullptr);
}

#endif

}  // namespace
