// The upgrade screens as a player meets them: the real game started headless, its buttons tapped through
// the engine's input queue at the places the hit test finds them.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "InProcessGame.h"
#include "app/UiProbe.h"
#include "engine/ui/Text.h"
#include "core/FlyingVisualIcon.h"
#include "core/MainController.h"
#include "data/config/MyTimer.h"
#include "data/older/DataWrapper.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/ParticleSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/ConsentService.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "progression/upgrades/ImprovementSceneSetup.h"
#include "progression/upgrades/UpgradeRewardVideo.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"
#include "ui/popups/AllImprovementsPopup.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "ui/popups/PrestigePopup.h"
#include "ui/popups/UIPopupController.h"

namespace {

using inprocess::Frames;
using inprocess::Press;
using inprocess::TapAt;
using inprocess::TapOn;

namespace fs = std::filesystem;
using Data::CurrencyType;
using Data::EquipmentType;
using Data::ImprovementsType;
using Data::VisualType;

constexpr double kFrame = 1.0 / 60.0;
const std::string kPopups = "MainGame/PopupLayer/Popups/";
const std::string kUpgrades = kPopups + "AllImprovementsPopup/";
const std::string kStartPanel = "MainGame/StreamerScreens/StartCustomization/Screen/Panel/";
const std::string kUpgradeButton = "MainGame/UI/CanvasMain/BottomPanel/UpgradeButtons/UpgradeButton";

bool Shown(const std::string& path) {
    return app::LookAt(path).visible;
}

double Soft() {
    return PlayerData::ResourcesWrapper()->SoftCurrency();
}

// The income multiplier the upgrades raise (the income itself is shown rounded).
double Income() {
    return PlayerData::ResourcesWrapper()->Economics().GetActiveMultiply();
}

void SetSoft(double amount) {
    auto* resources = PlayerData::ResourcesWrapper();
    if (resources->SoftCurrency() > 0)
        resources->RemoveCurrency(CurrencyType::Soft, resources->SoftCurrency());
    if (amount > 0) resources->AddCurrency(CurrencyType::Soft, amount);
}

int Cues(const std::string& clip) {
    int count = 0;
    for (const auto& record : engine::AudioSource::Log()) count += record.clip == clip ? 1 : 0;
    return count;
}

// The main screen's burst plays, placed on the reference canvas where the installer put it.
template <typename Installer>
void ExpectBurstOver(engine::Vector3 place, const Installer& installer) {
    Frames(2);
    const app::WidgetLook look = app::LookAt("MainGame/UI/CanvasMain/NewDeviceEffect");
    ASSERT_NE(look.object, nullptr) << look.why;
    auto* burst = look.object->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(installer.effect.get(), burst) << "the installer plays the main screen's burst";
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_GT(burst->particleCount(), 0);
    const engine::Vector3 at = look.object->transform()->localPosition();
    EXPECT_NEAR(at.x, place.x, 0.01f);
    EXPECT_NEAR(at.y, place.y, 0.01f);
    EXPECT_TRUE(std::abs(at.x) > 0.01f || std::abs(at.y) > 0.01f) << "moved off the centre, over the model";
}

EquipmentSceneSetup* ActiveDesk() {
    for (auto* desk : engine::GameObject::FindObjectsOfType<EquipmentSceneSetup>())
        if (desk->isSubscribed()) return desk;
    return nullptr;
}

class UpgradeFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(inprocess::BootToLocation(Dir(), [this] { BeforeStart(); }));
        ChooseStreamer();
        Frames(60);
    }
    virtual void BeforeStart() {}
    // A first start asks for the streamer; Play puts the default one on show.
    virtual void ChooseStreamer() { Press(kStartPanel + "PlayButton"); }
    // The cases after this one in the same process start from an empty world.
    void TearDown() override {
        UpgradeRewardVideo::SetBackend({});
        inprocess::ShutDown(Dir());
    }

    void OpenUpgrades() {
        Press(kUpgradeButton);
        ASSERT_TRUE(Shown(kUpgrades + "Panels")) << "the all-improvements popup is open";
    }

    static fs::path Dir() {
        return fs::temp_directory_path() / ("tapcast-upgrades-" + std::to_string(getpid()));
    }
};

TEST_F(UpgradeFlow, EachKindOfRowIsBoughtAndUpgradedTooLittleMoneyChangesNothingAndAVideoTakesAFifthLevel) {
    auto* progress = PlayerData::ProgressWrapper();
    const std::string equipmentRow = kUpgrades + "Panels/Equipment/Viewport/Content/EquipmentRow0/";

    // Too little money: the inactive price button takes no money and buys nothing; the tap leads to the
    // store instead.
    SetSoft(1);
    OpenUpgrades();
    ASSERT_TRUE(Shown(equipmentRow + "Button"));
    EXPECT_FALSE(app::LookAt(equipmentRow + "Button").interactable);
    TapOn(equipmentRow + "Button");
    EXPECT_FALSE(progress->Equipments().IsEquipmentBought(EquipmentType::Mouse));
    EXPECT_GE(Soft(), 1.0) << "nothing was taken (the ticks go on paying)";
    engine::Runtime::Run(1.0);
    EXPECT_FALSE(Shown(kUpgrades + "Panels")) << "the upgrades made way for the store";
    ASSERT_TRUE(Shown(kPopups + "StorePopup"));
    Press(kPopups + "StorePopup/CloseButton");
    engine::Runtime::Run(1.0);
    OpenUpgrades();

    // Equipment: bought, the announcement opens, and once it closes the mouse stands on the desk.
    SetSoft(1e9);
    EquipmentSceneSetup* desk = ActiveDesk();
    ASSERT_NE(desk, nullptr);
    const int effects = desk->effectsPlayed();
    double income = Income();
    TapOn(equipmentRow + "Button");
    ASSERT_TRUE(progress->Equipments().IsEquipmentBought(EquipmentType::Mouse));
    EXPECT_LT(Soft(), 1e9) << "the price was paid";
    EXPECT_GT(Income(), income);
    EXPECT_FALSE(Shown(kUpgrades + "Panels")) << "the popup made way for the announcement";
    ASSERT_TRUE(Shown(kPopups + "NewEquipmentPopup"));
    EXPECT_EQ(app::LookAt(kPopups + "NewEquipmentPopup/Level").text, std::optional<std::string>("Level 1"));
    Frames(40);
    const int newDeviceCues = Cues("NewDevice");
    Press(kPopups + "NewEquipmentPopup/Buttons/InstallButton");
    for (int i = 0; i < 120 && desk->effectsPlayed() == effects; ++i) Frames(1);
    EXPECT_FALSE(Shown(kPopups + "NewEquipmentPopup"));
    EXPECT_GT(desk->effectsPlayed(), effects) << "the new stage appeared in the room with its burst";
    ExpectBurstOver(desk->effectPosition(), *desk);
    EXPECT_EQ(Cues("NewDevice"), newDeviceCues + 1);
    engine::Runtime::Run(1.0);

    // The same row now upgrades.
    OpenUpgrades();
    EXPECT_EQ(app::LookAt(equipmentRow + "Button/Face/PricePanel/Header").text,
              std::optional<std::string>("UPGRADE"));
    income = Income();
    TapOn(equipmentRow + "Button");
    EXPECT_EQ(progress->Equipments().GetEquipmentLevel(EquipmentType::Mouse), 2);
    EXPECT_GT(Income(), income);
    EXPECT_TRUE(Shown(kUpgrades + "Panels")) << "no announcement below the fifth level";

    // Clothes, on their tab.
    Press(kUpgrades + "Tabs/Visual");
    const std::string visualRow = kUpgrades + "Panels/Visual/Viewport/Content/VisualRow0/";
    ASSERT_TRUE(Shown(visualRow + "Button"));
    EXPECT_FALSE(Shown(equipmentRow + "Button")) << "one panel at a time";
    const bool clothesOwned = progress->Visuals().IsVisualBought(VisualType::Body);
    if (!clothesOwned) {
        TapOn(visualRow + "Button");
        ASSERT_TRUE(progress->Visuals().IsVisualBought(VisualType::Body));
    }
    const int clothesLevel = progress->Visuals().GetVisualLevel(VisualType::Body);
    income = Income();
    TapOn(visualRow + "Button");
    EXPECT_EQ(progress->Visuals().GetVisualLevel(VisualType::Body), clothesLevel + 1);
    EXPECT_GT(Income(), income);

    // A room improvement: bought once, the popup goes at once and the object appears in the room.
    Press(kUpgrades + "Tabs/Improvements");
    const std::string improvementRow = kUpgrades + "Panels/Improvements/Viewport/Content/ImprovementRow0/";
    ASSERT_TRUE(Shown(improvementRow + "Button"));
    const engine::Ref<engine::GameObject> improvementRowObject(
        app::LookAt(kUpgrades + "Panels/Improvements/Viewport/Content/ImprovementRow0").object);
    ImprovementSceneSetup* room = ImprovementSceneSetup::instance;
    ASSERT_NE(room, nullptr);
    const int placed = room->effectsPlayed();
    income = Income();
    TapOn(improvementRow + "Button");
    EXPECT_TRUE(progress->Improvements().IsImprovementBought(ImprovementsType::Poster));
    EXPECT_GT(Income(), income);
    for (int i = 0; i < 120 && room->effectsPlayed() == placed; ++i) Frames(1);
    EXPECT_FALSE(Shown(kUpgrades + "Panels")) << "closed so the room is in view";
    EXPECT_GT(room->effectsPlayed(), placed);
    ExpectBurstOver(room->effectPosition(), *room);
    engine::Runtime::Run(0.8);

    // Bought is bought: a second tap charges nothing.
    OpenUpgrades();
    Press(kUpgrades + "Tabs/Improvements");
    const double soft = Soft();
    TapOn(improvementRow + "Button");
    EXPECT_GE(Soft(), soft) << "nothing was taken (the ticks go on paying)";
    EXPECT_TRUE(Shown(kUpgrades + "Panels/Improvements/Viewport/Content/ImprovementRow0/DonePanel"));
    ASSERT_TRUE(improvementRowObject) << "the row is kept while the location stays";
    EXPECT_EQ(app::LookAt(kUpgrades + "Panels/Improvements/Viewport/Content/ImprovementRow0").object,
              improvementRowObject.get());
    Press(kUpgrades + "CloseButton");
    engine::Runtime::Run(1.0);

    // A fifth level taken for a rewarded video: granted only when the video reports its end.
    std::function<void()> finish;
    int shown = 0;
    UpgradeRewardVideo::SetBackend({[] { return true; },
                                    [&](auto onWatchComplete, auto, const AdsPlacement&) {
                                        ++shown;
                                        finish = std::move(onWatchComplete);
                                    }});
    SetSoft(1e9);
    (void)progress->Equipments().AddEquipment(EquipmentType::KeyBoard);
    while (progress->Equipments().GetEquipmentLevel(EquipmentType::KeyBoard) < 4)
        progress->Equipments().IncEquipmentLevel(EquipmentType::KeyBoard);
    Frames(10);
    // Whatever announcements the set-up raised are closed first.
    for (int i = 0; i < 5 && Shown(kPopups + "NewEquipmentPopup"); ++i) {
        Frames(40);
        Press(kPopups + "NewEquipmentPopup/Buttons/InstallButton");
        engine::Runtime::Run(1.0);
    }
    SetSoft(0);
    OpenUpgrades();
    Press(kUpgrades + "Tabs/Equipment");
    const std::string row = kUpgrades + "Panels/Equipment/Viewport/Content/EquipmentRow2/";
    EXPECT_FALSE(Shown(row + "Button")) << "the price cannot be paid";
    ASSERT_TRUE(Shown(row + "AdsButton")) << "level 5 is offered for a video";
    Press(row + "AdsButton");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(progress->Equipments().GetEquipmentLevel(EquipmentType::KeyBoard), 4) << "not before the end";
    ASSERT_TRUE(finish);
    finish();
    Frames(30);
    EXPECT_EQ(progress->Equipments().GetEquipmentLevel(EquipmentType::KeyBoard), 5);
    EXPECT_LT(Soft(), 1e6) << "nothing was paid";
    EXPECT_TRUE(Shown(kPopups + "NewEquipmentPopup")) << "the fifth level is announced";
}

// Steps until the next location scene's main screen is up (the curtain's 3 s and the load).
void UntilNewScene(UIController* old) {
    for (int i = 0; i < 60 * 10 && (UIController::instance == nullptr || UIController::instance == old); ++i)
        Frames(1);
    Frames(30);
}

TEST_F(UpgradeFlow, TheListMovesBehindTheCurtainWithAFirstVisitOnceAndTheLadderResetsTheRunForGood) {
    ASSERT_NE(UIController::instance, nullptr);
    auto* progress = PlayerData::ProgressWrapper();
    progress->AddLevel(55 - progress->Level());
    std::vector<int> firstVisits, laterVisits;
    const auto first = MainController::FirstTimeOnLocationEvent.Add([&](int i) { firstVisits.push_back(i); });
    const auto later = MainController::OnLocationLoadedEvent.Add([&](int i) { laterVisits.push_back(i); });
    const std::string list = kPopups + "LocationsPopup/List/Viewport/Content/";
    const auto backWall = []() -> engine::Renderer* {
        engine::GameObject* wall = app::LookAt("Location/Environment/BackWall").object;
        return wall != nullptr ? wall->GetComponent<engine::Renderer>() : nullptr;
    };
    const auto moveTo = [&](int index) {
        Press("MainGame/UI/CanvasMain/BottomPanel/LocationsButton");
        ASSERT_TRUE(Shown(list + "LocationRow" + std::to_string(index) + "/Button"));
        UIController* old = UIController::instance;
        Press(list + "LocationRow" + std::to_string(index) + "/Button");
        EXPECT_TRUE(Shown("MainGame/Preloader")) << "the curtain covers the move";
        ASSERT_NE(backWall(), nullptr);
        EXPECT_FALSE(backWall()->enabled()) << "the room under the curtain is not drawn";
        UntilNewScene(old);
        EXPECT_EQ(PlayerData::ProgressWrapper()->Location(), index);
        EXPECT_FALSE(Shown("MainGame/Preloader"));
        ASSERT_NE(backWall(), nullptr);
        EXPECT_TRUE(backWall()->enabled()) << "the new room is drawn once the curtain has gone";
    };

    // The current place and a closed one do not move.
    Press("MainGame/UI/CanvasMain/BottomPanel/LocationsButton");
    EXPECT_EQ(app::LookAt(list + "LocationRow0/Button").interactable, false)
        << "the garage is the current place";
    EXPECT_EQ(app::LookAt(list + "LocationRow7/Button").interactable, false) << "not opened at level 55";
    Press(kPopups + "LocationsPopup/CloseButton");
    engine::Runtime::Run(1.0);

    moveTo(1);
    moveTo(0);
    moveTo(1);
    EXPECT_EQ(firstVisits, (std::vector<int>{1, 0}));
    EXPECT_EQ(laterVisits, (std::vector<int>{1})) << "the second visit is no first one";
    MainController::FirstTimeOnLocationEvent.Remove(first);
    MainController::OnLocationLoadedEvent.Remove(later);

    // The ladder: step 2 (level 50) is offered once the block after the start has run out.
    MyTimer::StopCustomeTimer("BlockPrestige");
    // Every question and answer of the confirmation is reported once, with the level given up.
    std::vector<std::string> restarts;
    const auto restartToken = FirebaseAnalytics::EventLogged.Add(
        [&](const std::string& name, const FirebaseAnalytics::Parameters& p) {
            if (name != "Restart_Progress") return;
            ASSERT_EQ(p.size(), 3u);
            EXPECT_EQ(p[0].first + p[1].first + p[2].first, "StateLevelCashBalance");
            restarts.push_back(std::get<std::string>(p[0].second) + " " +
                               std::to_string(std::get<int64_t>(p[1].second)));
        });
    const double multiply = PlayerData::ResourcesWrapper()->Economics().GetCurrentPrestigeMultiply();
    Press("MainGame/UI/CanvasMain/BottomPanel/PrestigeButton");
    const std::string ladder = kPopups + "PrestigePopup/List/Viewport/Content/";
    EXPECT_FALSE(Shown(ladder + "PrestigeRow3/ButtonGroup/Button")) << "level 80 is not reached";
    // The ladder zig-zags: an even step has its button on the left and its pictures on the right, an odd
    // one the other way; the offered step shines and glows, a locked one shows its greyed picture instead.
    const auto x = [&](const std::string& path) {
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(app::LookAt(ladder + path).object->transform());
        return engine::ui::EventSystem::ScreenRect(*rect).x;
    };
    EXPECT_LT(x("PrestigeRow2/ButtonGroup"), x("PrestigeRow2/ExtraGroup"));
    EXPECT_GT(x("PrestigeRow3/ButtonGroup"), x("PrestigeRow3/ExtraGroup"));
    EXPECT_TRUE(Shown(ladder + "PrestigeRow2/ButtonGroup/Button/Face/Shine"));
    EXPECT_TRUE(Shown(ladder + "PrestigeRow2/ButtonGroup/Glow"));
    EXPECT_FALSE(Shown(ladder + "PrestigeRow2/ExtraGroup/Extra")) << "the button takes the picture's turn";
    EXPECT_TRUE(Shown(ladder + "PrestigeRow3/ExtraGroup/Extra"));
    EXPECT_FALSE(Shown(ladder + "PrestigeRow3/ButtonGroup/Glow"));
    EXPECT_EQ(app::LookAt(ladder + "PrestigeRow3/ExtraGroup/Extra")
                  .object->GetComponent<engine::ui::Image>()
                  ->sprite,
              "prestige_3_extra_locked");
    Press(ladder + "PrestigeRow2/ButtonGroup/Button");
    Frames(40);
    ASSERT_TRUE(Shown(kPopups + "PrestigeConfirmPopup"));
    // "Not now" goes back to the ladder and resets nothing.
    PrestigeConfirmPopup* confirm = engine::GameObject::FindObjectOfType<PrestigeConfirmPopup>();
    ASSERT_NE(confirm, nullptr);
    const app::PressAim no = app::AimAt(kPopups + "PrestigeConfirmPopup/Buttons/NoButton");
    ASSERT_TRUE(no.point.has_value()) << no.why;
    TapAt(*no.point);
    confirm->OnNoButtonClick();  // a second answer while it closes
    Frames(70);
    EXPECT_TRUE(Shown(kPopups + "PrestigePopup"));
    EXPECT_EQ(PlayerData::ProgressWrapper()->PrestigeIndex(), 1);
    Press(ladder + "PrestigeRow2/ButtonGroup/Button");
    Frames(40);
    UIController* old = UIController::instance;
    Press(kPopups + "PrestigeConfirmPopup/Buttons/YesButton");
    UntilNewScene(old);
    progress = PlayerData::ProgressWrapper();
    EXPECT_EQ(progress->PrestigeIndex(), 2);
    EXPECT_EQ(progress->Level(), 1);
    EXPECT_EQ(progress->Location(), 0) << "the run starts again in the garage";
    EXPECT_EQ(restarts, (std::vector<std::string>{"Shown 55", "Declined 55", "Shown 55", "Accepted 55"}));
    FirebaseAnalytics::EventLogged.Remove(restartToken);
    EXPECT_GT(PlayerData::ResourcesWrapper()->Economics().GetCurrentPrestigeMultiply(), multiply);

    // A restart of the program finds the new career.
    ASSERT_TRUE(PlayerData::Save());
    ASSERT_TRUE(engine::Preferences::Save());
    const std::string command = "LC_ALL=de_DE.UTF-8 TAPCAST_LOOPBACK_ONLY=1 " + std::string(TAPCAST_BINARY) +
                                " --data-dir " + Dir().string() + " --consent accept --script " +
                                std::string(TAPCAST_TEST_DIR) +
                                "/app/scripts/prestige-restart.txt 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    ASSERT_EQ(pclose(pipe), 0) << out;
    EXPECT_NE(out.find("\"PrestigeIndex\":2"), std::string::npos) << out.substr(0, 2000);
}

const std::string kPrestigeButton = "MainGame/UI/CanvasMain/BottomPanel/PrestigeButton";
const std::string kLadder = kPopups + "PrestigePopup/List/Viewport/Content/";

bool UntilShown(const std::string& path, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !Shown(path); ++i) Frames(1);
    return Shown(path);
}

// Presses once the widget takes a press (a popup's buttons wake a moment after it opens).
std::string SpriteOf(const std::string& path) {
    const app::WidgetLook look = app::LookAt(path);
    auto* image = look.object ? look.object->GetComponent<engine::ui::Image>() : nullptr;
    return image ? image->sprite : std::string();
}

void PressWhenReady(const std::string& path, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !app::AimAt(path).point; ++i) Frames(1);
    Press(path);
}

// Plays a script from tests/app/scripts through the program on this data folder; its output with the status.
std::pair<int, std::string> PlayScript(const fs::path& dir, const std::string& script) {
    const std::string command = "LC_ALL=de_DE.UTF-8 TAPCAST_LOOPBACK_ONLY=1 " + std::string(TAPCAST_BINARY) +
                                " --data-dir " + dir.string() + " --consent accept --script " +
                                std::string(TAPCAST_TEST_DIR) + "/app/scripts/" + script + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string out;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    return {pclose(pipe), out.size() > 6000 ? out.substr(out.size() - 6000) : out};
}

// Takes a ladder step through its row and the confirmation; the game comes back at level 1 in the garage.
void TakeStep(int index) {
    // The block after the last prestige has run out.
    MyTimer::StopCustomeTimer("BlockPrestige");
    Press(kPrestigeButton);
    const std::string row = kLadder + "PrestigeRow" + std::to_string(index) + "/ButtonGroup/Button";
    // A row below the view is dragged up into it.
    for (int drag = 0; drag < 8 && !app::AimAt(row).point; ++drag) {
        engine::Input::QueuePointerDown({180, 150});
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            engine::Input::QueuePointerMove({180, 150 + 35.0f * static_cast<float>(i)});
            Frames(1);
        }
        engine::Input::QueuePointerUp({180, 500});
        Frames(30);
    }
    Press(row);
    Frames(40);
    UIController* old = UIController::instance;
    Press(kPopups + "PrestigeConfirmPopup/Buttons/YesButton");
    UntilNewScene(old);
    ASSERT_EQ(PlayerData::ProgressWrapper()->PrestigeIndex(), index);
}

TEST_F(UpgradeFlow, ThePrestigeButtonWaitsForItsLevelUntilAPrestigeAfterWhichTheStreamerIsChosenOnce) {
    auto* progress = PlayerData::ProgressWrapper();
    engine::Runtime::Run(2.0);
    EXPECT_FALSE(Shown(kPrestigeButton)) << "a new player at level 1";
    progress->AddLevel(49 - progress->Level());
    engine::Runtime::Run(2.0);
    EXPECT_FALSE(Shown(kPrestigeButton)) << "level 49";

    // The fiftieth level, taken with the level-up button once the bar is full; it is a new rank too.
    progress->AddLevelProgress(progress->GetTargetLevelValue());
    ASSERT_TRUE(UntilShown("MainGame/UI/CanvasMain/TopPanel/NewLevelButton", 2.0));
    Press("MainGame/UI/CanvasMain/TopPanel/NewLevelButton");
    ASSERT_EQ(progress->Level(), 50);
    ASSERT_TRUE(UntilShown(kPopups + "NewRankPopup/Buttons/CollectButton", 3.0));
    engine::Runtime::Run(2.5);
    Press(kPopups + "NewRankPopup/Buttons/CollectButton");
    EXPECT_TRUE(UntilShown(kPrestigeButton, 2.0)) << "shown from level 50";
    EXPECT_FALSE(Shown(kPrestigeButton + "/Multiplier")) << "no multiplier before a first prestige";
    // The quest the new level completed pays out next.
    if (UntilShown(kPopups + "ChellangeRewardPopup/Buttons/TakeButton", 1.0)) {
        PressWhenReady(kPopups + "ChellangeRewardPopup/Buttons/TakeButton", 3.0);
    }
    engine::Runtime::Run(1.0);
    EXPECT_TRUE(app::LookAt(kPrestigeButton).interactable);

    // After the prestige the streamer is chosen again, and the button stays at level 1.
    ASSERT_NO_FATAL_FAILURE(TakeStep(2));
    progress = PlayerData::ProgressWrapper();
    ASSERT_EQ(progress->Level(), 1);
    engine::Runtime::Run(2.0);
    // The streamer choice is up and the game buttons are tucked away under it (scaled to nothing); the
    // prestige button is switched on for level 1 all the same, with the new step's multiplier.
    const app::WidgetLook button = app::LookAt(kPrestigeButton);
    ASSERT_NE(button.object, nullptr);
    EXPECT_TRUE(button.object->activeInHierarchy()) << "a prestige was taken: shown from level 1";
    const app::WidgetLook multiplier = app::LookAt(kPrestigeButton + "/Multiplier");
    ASSERT_NE(multiplier.object, nullptr);
    EXPECT_TRUE(multiplier.object->activeInHierarchy());
    const auto* multiplierText = multiplier.object->GetComponent<engine::ui::Text>();
    ASSERT_NE(multiplierText, nullptr);
    EXPECT_EQ(multiplierText->plainText(), "x2") << "the new step's multiplier";

    // The choice was made: the later starts go straight to the room.
    ASSERT_TRUE(PlayerData::Save());
    ASSERT_TRUE(engine::Preferences::Save());
    {
        const auto [status, out] = PlayScript(Dir(), "prestige-choose-play.txt");
        EXPECT_EQ(status, 0) << out;
    }
    for (int start = 1; start <= 2; ++start) {
        const auto [status, out] = PlayScript(Dir(), "choose-streamer-again.txt");
        EXPECT_EQ(status, 0) << "start " << start << ":\n" << out;
    }
}

TEST_F(UpgradeFlow, AtTheLastStepOfTheLadderThePrestigeBadgeStaysDark) {
    const std::string badge = kPrestigeButton + "/Badge";
    auto* progress = PlayerData::ProgressWrapper();
    const int last = 10;
    progress->AddLevel(300 - progress->Level());
    MyTimer::StopCustomeTimer("BlockPrestige");
    EXPECT_TRUE(UntilShown(badge, 2.0)) << "the last step can be taken";
    ASSERT_NO_FATAL_FAILURE(TakeStep(last));
    Press("MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton");
    progress = PlayerData::ProgressWrapper();
    progress->AddLevel(300 - progress->Level());
    MyTimer::StopCustomeTimer("BlockPrestige");
    engine::Runtime::Run(3.0);
    EXPECT_TRUE(Shown(kPrestigeButton));
    EXPECT_FALSE(Shown(badge)) << "no step lies above the last";
}

// A fifth clothes level with several items missing opens the roulette once: its prize is announced and
// no second wheel follows.
TEST_F(UpgradeFlow, AFifthClothesLevelOpensOneRoulette) {
    auto* progress = PlayerData::ProgressWrapper();
    const std::string roulette = kPopups + "RoulettePopup/Buttons/SpinButton";
    const std::string row = kUpgrades + "Panels/Visual/Viewport/Content/VisualRow0/Button";
    SetSoft(1e12);
    for (int tap = 0; tap < 10 && !Shown(roulette); ++tap) {
        if (!Shown(row)) {
            OpenUpgrades();
            Press(kUpgrades + "Tabs/Visual");
        }
        TapOn(row);
        engine::Runtime::Run(1.0);
    }
    ASSERT_TRUE(Shown(roulette)) << "level " << progress->Visuals().GetVisualLevel(VisualType::Body);
    ASSERT_EQ(progress->Visuals().GetVisualLevel(VisualType::Body) % 5, 0);
    PressWhenReady(roulette, 3.0);
    engine::Runtime::Run(8.0);
    PressWhenReady(roulette, 3.0);
    ASSERT_TRUE(UntilShown(kPopups + "NewVisualPopup/Buttons/TakeButton", 3.0));
    Frames(60);
    {
        // The title takes two lines for clothes: it stays clear of the slot's line, and that of the picture.
        const auto span = [](const std::string& path) {
            auto* rect =
                dynamic_cast<engine::ui::RectTransform*>(app::LookAt(kPopups + path).object->transform());
            const engine::Rect r = engine::ui::EventSystem::ScreenRect(*rect);
            return std::pair<float, float>{r.y, r.y + r.height};
        };
        const auto apart = [](std::pair<float, float> a, std::pair<float, float> b) {
            return a.second <= b.first + 0.5f || b.second <= a.first + 0.5f;
        };
        EXPECT_TRUE(apart(span("NewVisualPopup/Title"), span("NewVisualPopup/Header")));
        EXPECT_TRUE(apart(span("NewVisualPopup/Header"), span("NewVisualPopup/Picture")));
    }
    // Taken, the prize flies to the dressing-room button, and only once it lands does the button's badge
    // light.
    const std::string icon = "MainGame/StreamerScreens/DressingRoom/FlyingIcon";
    const std::string badge = "MainGame/UI/CanvasMain/BottomPanel/DressRoomButton/Badge";
    int landed = 0;
    const auto landing = FlyingVisualIcon::OnVisualUpdatedEvent.Add([&] { ++landed; });
    PressWhenReady(kPopups + "NewVisualPopup/Buttons/TakeButton", 3.0);
    EXPECT_TRUE(Shown(icon)) << "the prize takes off";
    EXPECT_EQ(landed, 0);
    for (int i = 0; i < 60 * 3 && landed == 0; ++i) {
        EXPECT_FALSE(Shown(badge)) << "not before the icon lands";
        Frames(1);
    }
    EXPECT_EQ(landed, 1) << "the icon reached the dressing-room button";
    Frames(2);
    EXPECT_TRUE(Shown(badge)) << "then the badge lights";
    FlyingVisualIcon::OnVisualUpdatedEvent.Remove(landing);
    engine::Runtime::Run(3.0);
    EXPECT_FALSE(Shown(kPopups + "NewVisualPopup"));
    EXPECT_FALSE(Shown(kPopups + "RoulettePopup")) << "one wheel for one fifth level";
}

// Through the program itself, as a new player: half a minute of tapping pays for the first upgrade.
TEST(UpgradeScript, ANewPlayerAffordsTheFirstUpgradeWithinHalfAMinuteAndItIsSaved) {
    const fs::path dir = fs::temp_directory_path() / ("tapcast-first-upgrade-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const std::string command = "LC_ALL=de_DE.UTF-8 TAPCAST_LOOPBACK_ONLY=1 " + std::string(TAPCAST_BINARY) +
                                " --data-dir " + dir.string() + " --consent accept --script " +
                                std::string(TAPCAST_TEST_DIR) + "/app/scripts/first-upgrade.txt 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pclose(pipe);
    fs::remove_all(dir);
    ASSERT_EQ(status, 0) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    EXPECT_NE(out.find(R"("EqipmentList":[{"type":0,"level":1})"), std::string::npos) << "the mouse is saved";
}

// A price the player cannot pay leads to the store; the badge of a passive tab lights once something on it
// can be bought and goes once it is bought (tests/app/scripts/upgrade-store-badges.txt).
TEST(UpgradeScript, AnUnaffordablePriceLeadsToTheStoreAndATabsBadgeFollowsWhatCanBeBought) {
    const fs::path dir = fs::temp_directory_path() / ("tapcast-upgrade-badges-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const std::string command = "LC_ALL=de_DE.UTF-8 TAPCAST_LOOPBACK_ONLY=1 " + std::string(TAPCAST_BINARY) +
                                " --data-dir " + dir.string() + " --consent accept --script " +
                                std::string(TAPCAST_TEST_DIR) + "/app/scripts/upgrade-store-badges.txt 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pclose(pipe);
    fs::remove_all(dir);
    ASSERT_EQ(status, 0) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
}

// The streamer on show has her own desk: only her installer listens and only her models stand in the room,
// and the next purchase appears on her desk.
class FemaleUpgradeFlow : public UpgradeFlow {
  protected:
    void ChooseStreamer() override {
        Press(kStartPanel + "SexPanel/Cell1");
        Press(kStartPanel + "PlayButton");
    }
};

TEST_F(FemaleUpgradeFlow, TheStreamerOnShowHasTheDeskOfHerOwn) {
    ASSERT_EQ(PlayerData::InfoWrapper()->Sex(), Data::SexType::Female) << "the second cell is the streamer";
    const auto desks = engine::GameObject::FindObjectsOfType<EquipmentSceneSetup>();
    ASSERT_EQ(desks.size(), 2u) << "one desk per streamer";
    EquipmentSceneSetup* hers = ActiveDesk();
    ASSERT_NE(hers, nullptr);
    EXPECT_EQ(hers->gameObject()->name(), "Female");
    for (EquipmentSceneSetup* desk : desks) {
        if (desk == hers) continue;
        EXPECT_FALSE(desk->isSubscribed()) << "the other streamer's desk does not listen";
        for (const Equipments& entry : desk->EquipmentData)
            EXPECT_FALSE(entry.startPair.uiModel->activeInHierarchy()) << entry.name << " of the other desk";
    }
    for (const Equipments& entry : hers->EquipmentData)
        EXPECT_TRUE(entry.startPair.uiModel->activeInHierarchy()) << entry.name << ": its empty spot shows";

    SetSoft(1e9);
    OpenUpgrades();
    TapOn(kUpgrades + "Panels/Equipment/Viewport/Content/EquipmentRow0/Button");
    ASSERT_TRUE(Shown(kPopups + "NewEquipmentPopup"));
    Frames(40);
    Press(kPopups + "NewEquipmentPopup/Buttons/InstallButton");
    engine::Runtime::Run(1.5);
    const Equipments* mouse = nullptr;
    for (const Equipments& entry : hers->EquipmentData)
        if (entry.type == EquipmentType::Mouse) mouse = &entry;
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->pair.front().uiModel->activeInHierarchy()) << "the mouse stands on her desk";
    EXPECT_EQ(hers->effectsPlayed(), 1);
}

// A player of an earlier version keeps the skills of the older record: the skill tab shows for them, and a
// skill is upgraded from the older record's own balance, which the live one does not pay.
class MigratedUpgradeFlow : public UpgradeFlow {
  protected:
    void BeforeStart() override {
        std::string skills;
        for (int t = 0; t < 6; ++t)
            skills += std::string(t ? "," : "") + "{\"type\":" + std::to_string(t) + ",\"level\":3}";
        std::ofstream(Dir() / "Data.json")
            << "{\"sex\":0,\"skin\":0,\"nick\":\"Old\",\"currencySoft\":5000000,\"currencyHard\":10,"
               "\"locationIndex\":0,\"currentLevel\":6,\"maxLevel\":6,\"prestigeIndex\":1,\"eqipmentList\":[]"
               ","
               "\"skillList\":["
            << skills
            << "],\"improvementList\":[],\"visualList\":[],\"questList\":[],\"prestigeActivatedList\":[1],"
               "\"HairColorList\":[0],\"updateDataType\":5}";
    }
    // A returning player is not asked for the streamer again.
    void ChooseStreamer() override {
        EXPECT_FALSE(Shown(kStartPanel + "PlayButton"));
        Frames(60);
    }
};

TEST_F(MigratedUpgradeFlow, AHeldSkillShowsItsTabAndIsUpgradedFromTheOlderBalance) {
    auto& older = Data::DataWrapper::Instance();
    ASSERT_EQ(older.GetSkillLevel(Data::SkillType::Moba), 3) << "the older record was read";
    OpenUpgrades();
    ASSERT_TRUE(Shown(kUpgrades + "Tabs/Skills")) << "a player with skills sees their tab";
    Press(kUpgrades + "Tabs/Skills");
    const std::string row = kUpgrades + "Panels/Skills/Viewport/Content/SkillRow0/";
    ASSERT_TRUE(Shown(row + "Button"));
    EXPECT_FALSE(Shown(kUpgrades + "Panels/Equipment")) << "one panel at a time";
    EXPECT_EQ(app::LookAt(row + "Name").text, std::optional<std::string>("MOBA"));
    EXPECT_EQ(app::LookAt(row + "Level").text, std::optional<std::string>("Lvl 4"));
    EXPECT_EQ(app::LookAt(row + "Incomes/Label").text, std::optional<std::string>("+15%"));
    EXPECT_EQ(app::LookAt(row + "Viewers/Label").text, std::optional<std::string>("+15%"));
    const int64_t price = older.GetSkillUpgradePrice(Data::SkillType::Moba);
    ASSERT_GT(price, 0);
    EXPECT_EQ(app::LookAt(row + "Button/Face/PricePanel/Price").text,
              std::optional<std::string>(std::to_string(price)));
    EXPECT_EQ(SpriteOf(row + "Button/Face/PricePanel/Icon"), "soft")
        << "the older balance is soft currency too";
    const int64_t balance = older.GetSoftCurrency();
    const double live = Soft();
    const int upgrades = older.SkillUpgradeCount();
    TapOn(row + "Button");
    EXPECT_EQ(older.GetSkillLevel(Data::SkillType::Moba), 4);
    EXPECT_EQ(older.GetSoftCurrency(), balance - price) << "paid from the older balance";
    EXPECT_GE(Soft(), live) << "the live balance pays nothing (the ticks go on paying)";
    EXPECT_EQ(older.SkillUpgradeCount(), upgrades + 1);
    EXPECT_EQ(app::LookAt(row + "Level").text, std::optional<std::string>("Lvl 5"));

    // With the older balance gone the button rests; a tap takes nothing.
    older.SetSoftCurrency(0);
    Frames(2);
    EXPECT_FALSE(app::LookAt(row + "Button").interactable) << "the row followed the older balance";
    TapOn(row + "Button");
    EXPECT_EQ(older.GetSkillLevel(Data::SkillType::Moba), 4);
}

// Every price a row asks is paid in soft currency, and its button says so with the coin, as the store's do.
TEST_F(UpgradeFlow, EveryRowsPriceButtonShowsTheSoftCoinBesideItsPrice) {
    SetSoft(1e9);
    OpenUpgrades();
    for (const std::string kind : {"Equipment", "Visual", "Improvements"}) {
        SCOPED_TRACE(kind);
        Press(kUpgrades + "Tabs/" + kind);
        Frames(2);
        const std::string content = kUpgrades + "Panels/" + kind + "/Viewport/Content/";
        const std::string row = content + (kind == "Equipment" ? "EquipmentRow0"
                                           : kind == "Visual"  ? "VisualRow0"
                                                               : "ImprovementRow0");
        const std::string panel = row + "/Button/Face/PricePanel/";
        ASSERT_TRUE(Shown(panel + "Price"));
        EXPECT_TRUE(Shown(panel + "Icon"));
        EXPECT_EQ(SpriteOf(panel + "Icon"), "soft");
        const auto rectOf = [](const std::string& path) {
            auto* rect = dynamic_cast<engine::ui::RectTransform*>(app::LookAt(path).object->transform());
            return engine::ui::EventSystem::ScreenRect(*rect);
        };
        const auto icon = rectOf(panel + "Icon");
        const auto price = rectOf(panel + "Price");
        EXPECT_LE(icon.x + icon.width, price.x + 1.0f) << "the coin stands before the price, not on it";
    }
}

// Clothes and hair colours are paid in hard currency: their buy buttons show the gem, and take what they
// show.
TEST_F(UpgradeFlow, WardrobePricesShowTheGemAndAnItemTakesJustWhatItShows) {
    const std::string item =
        "MainGame/StreamerScreens/DressingRoom/Screen/Panel/Lists/List0/Viewport/Content/Item2/";
    Press("MainGame/UI/CanvasMain/BottomPanel/DressRoomButton");
    for (int i = 0; i < 600 && !app::AimAt(item + "Buy").point; ++i) Frames(1);
    Frames(90);  // the wardrobe slides into place and the streamer lands in the room
    ASSERT_TRUE(Shown(item + "Buy/Icon"));
    EXPECT_EQ(SpriteOf(item + "Buy/Icon"), "hard");
    const std::optional<std::string> shown = app::LookAt(item + "Buy/Price").text;
    ASSERT_TRUE(shown.has_value());
    const double before = PlayerData::ResourcesWrapper()->HardCurrency();
    ASSERT_GE(before, std::stod(*shown)) << "a new save affords its first top";
    PressWhenReady(item + "Buy", 3.0);
    EXPECT_EQ(PlayerData::ResourcesWrapper()->HardCurrency(), before - std::stod(*shown));

    // A hair colour is sold for hard currency too: its small price carries the gem as well.
    const std::string panel = "MainGame/StreamerScreens/DressingRoom/Screen/Panel/";
    Press(panel + "Tabs/Tab1");
    ASSERT_TRUE(Shown(panel + "Colours/Colour1/Price/Label"));
    EXPECT_TRUE(Shown(panel + "Colours/Colour1/Price/Icon"));
    EXPECT_EQ(SpriteOf(panel + "Colours/Colour1/Price/Icon"), "hard");
}

TEST_F(UpgradeFlow, ANewPlayerHasNoSkillTab) {
    ASSERT_NE(UIController::instance->OpenSkillPopup(), nullptr);
    Frames(30);
    EXPECT_TRUE(Shown(kUpgrades + "Panels/Equipment")) << "asked for skills, the popup opens on equipment";
    EXPECT_FALSE(Shown(kUpgrades + "Tabs/Skills"));
    EXPECT_FALSE(Shown(kUpgrades + "Panels/Skills"));
    EXPECT_TRUE(Shown(kUpgrades + "Tabs/Improvements"));
}

}  // namespace
