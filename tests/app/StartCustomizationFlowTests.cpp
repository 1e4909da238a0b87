// The start customisation as a player meets it at a first start: the screen slides up from below, its tabs
// and choices answer taps, the figures stand in the choosing room, and Play slides the screen away.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "InProcessGame.h"
#include "app/UiProbe.h"
#include "core/character/SexController.h"
#include "core/chat/ChatController.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "progression/StartCustomizationController.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "ui/UIController.h"
#include "ui/popups/StartCustomizationPopup.h"

namespace {

namespace fs = std::filesystem;

const std::string kScreen = "MainGame/StreamerScreens/StartCustomization/Screen";
const std::string kPanel = kScreen + "/Panel/";

class StartCustomizationFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tapcast-choice-" + std::to_string(getpid()));
        ASSERT_NO_FATAL_FAILURE(inprocess::BootToLocation(dir));
        choice = StartCustomizationController::instance;
        ASSERT_NE(choice, nullptr);
        ASSERT_TRUE(choice->IsActive()) << "a first start opens the choice";
        ASSERT_TRUE(choice->popup);
        screen = choice->popup.get();
    }
    void TearDown() override { inprocess::ShutDown(dir); }

    float ScreenY() const { return screen->transform()->localPosition().y; }
    // A tap where the widget is now, then one frame.
    static void TapNow(const std::string& path) {
        const app::PressAim aim = app::AimAt(path);
        ASSERT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
        inprocess::TapAt(*aim.point);
    }
    static engine::Color Back(const std::string& path) {
        auto* item = app::LookAt(path).object->GetComponent<UIStartCustomizationItem>();
        return item != nullptr && item->back ? item->back->color : engine::Color{};
    }
    static engine::Color Body(const std::string& path) {
        auto* tab = app::LookAt(path).object->GetComponent<StartCustomizationTab>();
        return tab != nullptr && tab->body ? tab->body->color : engine::Color{};
    }

    fs::path dir;
    StartCustomizationController* choice = nullptr;
    StartCustomizationPopup* screen = nullptr;
};

TEST_F(StartCustomizationFlow, TheScreenSlidesUpFromBelowAndPlaySlidesItAway) {
    // Coming up: below the screen at first, so Play cannot be pressed yet; rising every frame; in place
    // after a quarter second.
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    const float start = ScreenY();
    EXPECT_LT(start, -300.0f) << "it starts below the screen";
    EXPECT_FALSE(app::AimAt(kPanel + "PlayButton").point.has_value()) << "Play is still off the screen";
    EXPECT_TRUE(app::IsSliding(kPanel + "PlayButton"));
    float last = start;
    for (int i = 0; i < 14; ++i) {
        inprocess::Frames(1);
        EXPECT_GT(ScreenY(), last) << "frame " << i << ": it rises";
        last = ScreenY();
    }
    inprocess::Frames(6);
    EXPECT_FLOAT_EQ(ScreenY(), 0.0f) << "in place after a quarter second";
    EXPECT_FALSE(app::IsSliding(kPanel + "PlayButton"));

    // Play: the game comes back at once and the screen goes down, then away, ready to come up again.
    TapNow(kPanel + "PlayButton");
    EXPECT_FALSE(choice->IsActive());
    EXPECT_FALSE(UIController::instance->IsStartCustomizationActive());
    EXPECT_FALSE(PlayerData::ProgressWrapper()->IsSelectCharacterActive());
    ASSERT_TRUE(screen->gameObject()->activeSelf()) << "it slides out before it goes";
    const app::PressAim store = app::AimAt("MainGame/UI/CanvasMain/BottomPanel/StoreButton");
    EXPECT_TRUE(store.point.has_value())
        << "on its way out it lets the game's buttons be pressed: " << store.why;
    last = ScreenY();
    for (int i = 0; i < 8; ++i) {
        inprocess::Frames(1);
        EXPECT_LT(ScreenY(), last) << "frame " << i << ": it sinks";
        last = ScreenY();
    }
    EXPECT_LT(last, -50.0f);
    inprocess::Frames(10);
    EXPECT_FALSE(screen->gameObject()->activeSelf()) << "gone once it has left the screen";
    EXPECT_FLOAT_EQ(ScreenY(), 0.0f) << "back at its place for the next time";
    EXPECT_FALSE(app::LookAt(kScreen).visible);
    ASSERT_NE(ChatController::instance, nullptr);
    EXPECT_TRUE(ChatController::instance->chatPanel->activeSelf()) << "the chat is back once it has gone";
}

TEST_F(StartCustomizationFlow, TabsSwitchThePanelsAndTheChosenCellFadesToItsColour) {
    inprocess::Frames(30);
    const std::string sexTab = kPanel + "Tabs/Tab0", skinTab = kPanel + "Tabs/Tab1";
    auto* tab = app::LookAt(sexTab).object->GetComponent<StartCustomizationTab>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(Body(sexTab), tab->colorActive) << "the sex tab is lit";
    EXPECT_EQ(Body(skinTab), tab->colorPassive);
    EXPECT_TRUE(app::LookAt(kPanel + "SexPanel").visible);
    EXPECT_FALSE(app::LookAt(kPanel + "SkinPanel").visible);

    // The skin tab: its panel shows; the saved tone's cell starts in the not-chosen colour and fades in.
    const int tone = static_cast<int>(PlayerData::InfoWrapper()->Skin());
    const std::string cell = kPanel + "SkinPanel/Cell" + std::to_string(tone);
    auto* item = app::LookAt(cell).object->GetComponent<UIStartCustomizationItem>();
    ASSERT_NE(item, nullptr);
    TapNow(skinTab);
    EXPECT_TRUE(app::LookAt(kPanel + "SkinPanel").visible);
    EXPECT_FALSE(app::LookAt(kPanel + "SexPanel").visible);
    EXPECT_EQ(Body(skinTab), tab->colorActive) << "the tab changes at once";
    EXPECT_EQ(Body(sexTab), tab->colorPassive);
    EXPECT_NE(Back(cell), item->backColorPair.FocusOnColor()) << "the chosen cell fades in";
    inprocess::Frames(16);
    EXPECT_EQ(Back(cell), item->backColorPair.FocusOnColor());

    // Another tone: it takes the chosen colour, the one before turns back at once.
    const int other = (tone + 1) % 6;
    const std::string otherCell = kPanel + "SkinPanel/Cell" + std::to_string(other);
    TapNow(otherCell);
    EXPECT_EQ(static_cast<int>(PlayerData::InfoWrapper()->Skin()), other);
    EXPECT_EQ(Back(cell), item->backColorPair.FocusOffColor());
    inprocess::Frames(16);
    EXPECT_EQ(Back(otherCell), item->backColorPair.FocusOnColor());

    // Tab fades: a change of state without force takes the tab's time.
    tab->SetActive(true, false);
    EXPECT_NE(Body(sexTab), tab->colorActive);
    inprocess::Frames(16);
    EXPECT_EQ(Body(sexTab), tab->colorActive);
}

TEST_F(StartCustomizationFlow, TheChosenStreamerStandsDressedInTheChoosingRoomAndGoesBackToTheDesk) {
    inprocess::Frames(30);
    SexController* sex = SexController::instance;
    ASSERT_NE(sex, nullptr);
    ASSERT_EQ(choice->characterSetup.size(), 2u);
    ASSERT_EQ(choice->characterController.size(), 2u);
    for (Data::SexType s : {Data::SexType::Male, Data::SexType::Female}) {
        const auto i = static_cast<std::size_t>(s);
        EXPECT_EQ(choice->characterSetup[i].get(), sex->Rig(s)->sceneSetup.get()) << "each sex's installer";
        EXPECT_EQ(choice->characterController[i].get(), sex->Rig(s)->characterController.get());
    }
    ASSERT_FALSE(choice->sceneObjects.empty()) << "the choosing room comes from the location";
    for (const auto& go : choice->sceneObjects)
        EXPECT_TRUE(go->activeInHierarchy()) << "shown while choosing";

    // The female streamer: she alone shows, scaled down in the room, dressed from the save.
    TapNow(kPanel + "SexPanel/Cell1");
    inprocess::Frames(1);
    ASSERT_EQ(PlayerData::InfoWrapper()->Sex(), Data::SexType::Female);
    EXPECT_EQ(choice->characterSC.get(), sex->Rig(Data::SexType::Female)) << "the set on show";
    CharacterController* female = choice->characterController[1].get();
    CharacterController* male = choice->characterController[0].get();
    EXPECT_TRUE(female->gameObject()->activeSelf());
    EXPECT_FALSE(male->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(female->transform()->localScale().x, 0.7f);
    EXPECT_EQ(female->transform()->localPosition(), choice->roomPosition);
    CharacterVisualSetup* figure = sex->Rig(Data::SexType::Female)->sceneSetup->setup.get();
    ASSERT_NE(figure, nullptr);
    const int worn = PlayerData::ProgressWrapper()->Visuals().GetCurrentVisualId(Data::VisualType::Body);
    EXPECT_EQ(figure->ShownId(Data::VisualType::Body), worn) << "dressed from the save";

    // Play: the streamer takes her place at the desk and the choosing room goes.
    inprocess::Press(kPanel + "PlayButton");
    EXPECT_FLOAT_EQ(female->transform()->localScale().x, 1.0f);
    EXPECT_EQ(female->transform()->localPosition(), choice->mainPosition);
    for (const auto& go : choice->sceneObjects) EXPECT_FALSE(go->activeInHierarchy()) << "hidden after";
}

}  // namespace

// The banner shows while the player chooses: the choice's panel stands on it, so the nickname and Play are
// seen whole and Play takes the press.
TEST_F(StartCustomizationFlow, TheChoiceStandsOnTheBannerAndPlayStaysInReach) {
    for (int frame = 0; frame < 10 * 60 && !(UIController::instance->BannerLift() > 0.0f); ++frame)
        inprocess::Frames(1);
    ASSERT_GT(UIController::instance->BannerLift(), 0.0f) << "the banner comes within ten seconds";
    inprocess::Frames(2);
    const app::WidgetLook banner = app::LookAt("AdBanner/Strip");
    ASSERT_TRUE(banner.visible) << banner.why;
    const auto screenRect = [](const app::WidgetLook& look) {
        const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(look.object->transform());
        return rect != nullptr ? engine::ui::EventSystem::ScreenRect(*rect) : engine::Rect{};
    };
    const engine::Rect strip = screenRect(banner);
    EXPECT_GT(strip.height, 0.0f);
    for (const std::string name : {"Nickname", "PlayButton"}) {
        const app::WidgetLook look = app::LookAt(kPanel + name);
        ASSERT_TRUE(look.visible) << name << ": " << look.why;
        const engine::Rect rect = screenRect(look);
        EXPECT_GE(rect.yMin(), strip.yMax()) << name << " stands above the banner";
    }
    TapNow(kPanel + "PlayButton");
    EXPECT_FALSE(choice->IsActive()) << "Play takes the press";
}
