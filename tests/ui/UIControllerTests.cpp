/*
 * Tests the main screen's controller on a scene that the shared fixture puts up; Build has to come
 * before any use of ui. Taps, key presses, popup reports and saved-data changes go in, and the
 * checks read the fixture's tap counts, the labels, the objects' state and scale, and the static
 * isPopupBlocked flag. Cooldowns and animations need engine time, so the length of each Run
 * belongs to the checks that follow it. The controller's events and its click counter are static
 * too, so tests that add a handler remove it before their locals go away.
 */
#include "ui/UIController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/TimeSyncer.h"
#include "data/config/Constants.h"
#include "data/config/Key.h"
#include "data/config/MyTimer.h"
#include "data/helpers/Extensions.h"
#include "data/localization/Localizator.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Format.h"
#include "engine/WebRequest.h"
#include "ui/MainScreenFixture.h"

namespace {

class UIControllerTest : public MainScreenFixture {};

// ---- the tap road and the click cooldown ----

TEST_F(UIControllerTest, TapsFasterThanTheCooldownAreReportedButAcceptedOncePerCooldown) {
    // The cooldown comes from the game's tables, so the bounds below are worked out from it
    // instead of being fixed numbers.
    const float delay = Data::Constants::clickDelay();
    ASSERT_GT(delay, 0.1f) << "the game's tables give taps a cooldown";
    Build();
    engine::Runtime::Run(delay + 0.1);  // past the first cooldown of the scene
    // A tap every three frames (0.05 s) for three game seconds. The customisation closing again must not
    // start a second cooldown that would halve it.
    ui->StartCustomizationActivateHandler(false);
    // Asked for directly as well, right after the customisation's closing. If both starts ran a
    // cooldown of their own, taps would get through too often and break the upper bound below.
    ui->StartBlockingClickRoutine();
    const int taps = 60;
    for (int i = 0; i < taps; ++i) {
        Tap();
        Frame();
    }
    EXPECT_EQ(reported, taps);
    const double seconds = taps * 3.0 / 60.0;
    // Accepted once per cooldown (rounded up to whole fixed steps and to the next tap).
    EXPECT_GE(accepted, static_cast<int>(seconds / (delay + 0.1)));
    // Sixty taps of three frames at 60 frames a second make 3 s. With a cooldown of 0.25 s, for
    // example, the lower bound is 3 / 0.35, cut to 8, and the upper is 3 / 0.25 + 1 = 13; the
    // extra one allows for a tap accepted at the very start of the span.
    EXPECT_LE(accepted, static_cast<int>(seconds / delay) + 1);
}

TEST_F(UIControllerTest, TheFirstCooldownOfTheSceneBlocksTapsAndEveryAcceptedTapRestartsIt) {
    Build();
    Tap();
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(accepted, 0) << "a scene starts in its cooldown";
    // The extra 0.05 s keeps the next tap clear of the exact end of the cooldown.
    engine::Runtime::Run(Data::Constants::clickDelay() + 0.05);
    Tap();
    EXPECT_EQ(accepted, 1);
    Tap();
    EXPECT_EQ(accepted, 1) << "right after an accepted tap the cooldown runs again";
}

TEST_F(UIControllerTest, EveryTwentyFifthTapRaisesTheCountEventAndTwoFingersAreReportedNotAccepted) {
    Build();
    // The scene's first cooldown has to be over, or it could be the reason why nothing is accepted
    // at the end.
    engine::Runtime::Run(Data::Constants::clickDelay() + 0.05);
    int maxEvents = 0;
    // The handler holds a reference to the local maxEvents while the event is static, so it must
    // be removed before the test ends.
    const auto token = UIController::OnMaxClickCountEvent.Add([&] { ++maxEvents; });
    // The counter is static and may hold taps from earlier; from zero, 24 calls stay just below
    // the limit.
    UIController::clickCounter = 0;
    for (int i = 0; i < 24; ++i) ui->OnClick({});
    EXPECT_EQ(maxEvents, 0);
    // The 25th comes through the camera with two fingers down: reported and counted, never accepted.
    engine::Input::QueuePointerDown({100, 300}, 0);
    engine::Input::QueuePointerDown({200, 300}, 1);
    Frame();
    ui->OnClick({100, 300});
    EXPECT_EQ(maxEvents, 1);
    // The counter is back at zero once the event has been raised, so the count starts afresh.
    EXPECT_EQ(UIController::clickCounter, 0);
    EXPECT_EQ(accepted, 0);
    UIController::OnMaxClickCountEvent.Remove(token);
}

// ---- what covers the room ----

TEST_F(UIControllerTest, TheRoomStaysCoveredWhileAnyPopupOrModeIsStillThere) {
    Build();
    // One act and the blocked state expected right after it. The rows share one controller and run
    // in table order, so each expectation depends on the acts before it; a new row must leave the
    // covers as the next one needs them.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool blocked;
    };
    // The first four rows bring the open popups to 1, 2, 1 and 0, and only the last of them
    // uncovers the room. The later rows mix popups with modes: the conference may end while the
    // dressing room still covers. The final row closes a popup that was never opened, which must
    // not upset the state.
    const Step steps[] = {
        {"a popup opens", [&] { ui->PopupActivityHandler(UIController::kConfirmExitPopup, true); }, true},
        {"a second one opens over it", [&] { ui->PopupActivityHandler(15, true); }, true},
        {"the second closes", [&] { ui->PopupActivityHandler(15, false); }, true},
        {"the first closes", [&] { ui->PopupActivityHandler(UIController::kConfirmExitPopup, false); },
         false},
        {"the start customisation shows", [&] { ui->StartCustomizationActivateHandler(true); }, true},
        {"a popup over it opens and closes",
         [&] {
             // The popup list is empty again after this pair, but the customisation is still
             // showing, so the last popup's closing must not uncover the room by itself.
             ui->PopupActivityHandler(15, true);
             ui->PopupActivityHandler(15, false);
         },
         true},
        {"the customisation ends", [&] { ui->StartCustomizationActivateHandler(false); }, false},
        {"a conference starts", [&] { ui->isConferenceOpened(true); }, true},
        {"the dressing room opens too", [&] { ui->DressingRoomActivateHandler(true); }, true},
        {"the conference ends", [&] { ui->isConferenceOpened(false); }, true},
        {"the dressing room closes", [&] { ui->DressingRoomActivateHandler(false); }, false},
        {"a close that never opened", [&] { ui->PopupActivityHandler(23, false); }, false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(UIController::isPopupBlocked, s.blocked) << s.what;
    }
    engine::Runtime::Run(0.5);
    // Taps are reported even during a cooldown, so this check depends on the cover alone.
    Tap();
    EXPECT_EQ(reported, 1) << "an uncovered room takes taps again";
}

TEST_F(UIControllerTest, TheBackKeyAsksTheExitQuestionOnlyWhenNothingCoversTheMainScreen) {
    Build();
    FakeRegistry registry;
    // The fake keeps a list of the popup types it was asked for, so a size that stays the same
    // shows that the key asked for nothing.
    InstallRegistry(registry);
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(registry.asked, (std::vector<int32_t>{UIController::kConfirmExitPopup}));
    EXPECT_TRUE(UIController::isPopupBlocked);
    // With the question open, the key belongs to it: nothing else is asked for.
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(registry.asked.size(), 1u);
    ClosePopup(registry);
    EXPECT_FALSE(UIController::isPopupBlocked);
    // The dressing room is a mode and not a popup: the registry has nothing open here, yet the key
    // must stay quiet.
    ui->DressingRoomActivateHandler(true);
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(registry.asked.size(), 1u) << "a full-screen mode keeps the key";
    ui->DressingRoomActivateHandler(false);
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(registry.asked.size(), 2u);
}

// ---- the level-up ----

class NewLevelTest : public UIControllerTest {
  protected:
    // Adds twice the level's target, so the bar is full whatever progress was there before. A
    // failed ASSERT leaves only this helper; the calling test would go on.
    void FillLevel() {
        auto* progress = PlayerData::ProgressWrapper();
        progress->AddLevelProgress(progress->GetTargetLevelValue() * 2);
        ASSERT_TRUE(progress->IsLevelProgressFull());
    }
};

TEST_F(NewLevelTest, AFullBarShowsTheButtonAndARefusedLevelUpKeepsTheLevel) {
    Build();
    FakeRegistry registry;
    InstallRegistry(registry);
    int opened = 0;
    const auto token = UIController::OnNewLevelPopupOpenedEvent.Add([&](int) { ++opened; });
    FillLevel();
    EXPECT_TRUE(ui->newLevelButton->activeSelf());
    EXPECT_FALSE(ui->levelProgressGroup->activeSelf());
    const int level = PlayerData::ProgressWrapper()->Level();

    // Put into the fake's open list by hand, so that it refuses the level-up popup.
    registry.open.push_back(15);  // another counted popup is showing
    ui->OpenNewLevelPopup();
    EXPECT_EQ(PlayerData::ProgressWrapper()->Level(), level) << "a refused level-up is not used up";
    EXPECT_EQ(opened, 0) << "nothing reports a popup that never showed";
    EXPECT_TRUE(ui->newLevelButton->activeSelf());

    registry.open.clear();
    ui->OpenNewLevelPopup();
    EXPECT_EQ(PlayerData::ProgressWrapper()->Level(), level + 1);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(registry.open.size(), 1u);
    // Either popup may announce the new level, so the test accepts both types.
    EXPECT_TRUE(registry.open[0] == UIController::kNewLevel || registry.open[0] == UIController::kNewRank);
    EXPECT_TRUE(PlayerData::ProgressWrapper()->HasPendingLevelReward()) << "the reward is kept until taken";
    // The popup's take pays the kept reward before it closes.
    PlayerData::ProgressWrapper()->ClearLevelReward();
    // The reward has to be cleared before this close. One that is still kept brings the button
    // back, as the next test shows.
    ClosePopup(registry);
    EXPECT_FALSE(ui->newLevelButton->activeSelf()) << "the new level starts with an empty bar";
    EXPECT_TRUE(ui->levelProgressGroup->activeSelf());
    UIController::OnNewLevelPopupOpenedEvent.Remove(token);
}

TEST_F(NewLevelTest, WithoutAnyPopupTheLevelStillRisesAndTheLabelFollows) {
    Build();
    FillLevel();
    const int level = PlayerData::ProgressWrapper()->Level();
    // No registry is installed here. Unlike a refusal by a registry, which keeps the level, this
    // lets the level rise and leaves its reward pending.
    ui->OpenNewLevelPopup();
    EXPECT_EQ(PlayerData::ProgressWrapper()->Level(), level + 1);
    EXPECT_TRUE(ui->newLevelButton->activeSelf()) << "the level's reward, never shown, is offered again";
    EXPECT_TRUE(PlayerData::ProgressWrapper()->HasPendingLevelReward());
    EXPECT_EQ(
        ui->levelLabel->text,
        engine::FormatOrKeep(Kestrova::Localization::Localizator::localized("level"), {int64_t{level + 1}}));
    // The comparison above would also hold if the text had lost its number on both sides; this
    // makes sure the digits are there.
    EXPECT_NE(ui->levelLabel->text.find(std::to_string(level + 1)), std::string::npos);
}

// ---- the heads-up display ----

TEST_F(UIControllerTest, TheLabelsShowTheSavedSumsInTheGamesNumberFormat) {
    // A sum and the beginning of its label; the rest of the label is left to the comparison with
    // Formatted.
    struct Case {
        double soft;
        const char* shown;
    };
    Build();
    auto* resources = PlayerData::ResourcesWrapper();
    for (const Case& c : {Case{999.7, "999"}, Case{1000.0, "1"}, Case{2500000.0, "2.5"}}) {
        // AddCurrency adds to what is there, so the sum is emptied first and each case shows its
        // own amount.
        resources->ClearSoftCurrency();
        (void)resources->AddCurrency(Data::CurrencyType::Soft, c.soft);
        // A search with rfind from position 0 can match only at the start, so a result of 0 means
        // the label begins with the expected text. For 999.7 that is "999": the fraction is cut
        // off, not rounded up to 1000.
        EXPECT_EQ(ui->softCurrencyLabel->text.rfind(c.shown, 0), 0u)
            << c.soft << " shows " << ui->softCurrencyLabel->text;
        EXPECT_EQ(ui->softCurrencyLabel->text,
                  Default::Extensions::Formatted(static_cast<int64_t>(resources->SoftCurrency())));
    }
    // The label still shows the last case, 2500000, which begins with "2.5", so the point is at
    // index 1.
    EXPECT_EQ(ui->softCurrencyLabel->text.find('.'), 1u) << "large sums in the short form";
    EXPECT_EQ(ui->hardCurrencyLabel->text, Default::Extensions::Formatted(resources->HardCurrency()));
    EXPECT_EQ(ui->viewersLabel->text,
              Default::Extensions::Formatted(
                  PlayerData::ProgressWrapper()->GetRoundAudienceCount(Data::AudienceType::Viewers)));
}

// ---- modes and canvases ----

TEST_F(UIControllerTest, TheDressingRoomScalesTheGameButtonsOutAndItsCloseButtonInASecondLater) {
    Build();
    engine::GameObject* uiObject = ui->gameObject();
    auto button = [&](const char* name) { return engine::GameObject::Create(name, uiObject->transform()); };
    ui->upgradeButtonsPanel = button("Upgrades");
    ui->buttonLocations = button("Locations");
    ui->buttonOpenDressRoom = button("Dress");
    ui->buttonPrestige = button("Prestige");
    ui->buttonStore = button("Store");
    ui->slotMachineButton = button("Slots");
    // Online with confirmed time on a later day, so the slot machine's button is due and stays shown.
    ui->useSlotMachine = true;
    engine::Reachability::SetForTests(
        engine::Reachability::NetworkReachability::ReachableViaLocalAreaNetwork);
    TimeSyncer::HasInternetConnection = true;
    TimeSyncer::IsDeviceUsingRealTime = true;
    MyTimer::StopCustomeTimer(Key::Timer.PlayDay);
    // Two days are 172800 s, so the start falls on an earlier date whatever the hour of the test
    // run.
    MyTimer::StartCustomeTimerWithDateTime(Key::Timer.PlayDay, MyTimer::Now().AddSeconds(-2.0 * 86400));
    ui->buttonCloseDressRoom = button("CloseDress");
    // Starts scaled out, so the 1.0 read later shows that the handler scaled it in.
    ui->buttonCloseDressRoom->transform()->SetLocalScale(engine::Vector3::zero());
    const engine::GameObject* game[] = {ui->upgradeButtonsPanel.get(), ui->buttonLocations.get(),
                                        ui->buttonOpenDressRoom.get(), ui->buttonPrestige.get(),
                                        ui->buttonStore.get(),         ui->slotMachineButton.get()};
    int raised = 0;
    const auto token =
        UIController::OnDressingRoomActiveEvent.Add([&](bool active) { raised += active ? 1 : -10; });
    ui->DressingRoomActivateHandler(true);
    EXPECT_TRUE(UIController::isPopupBlocked);
    EXPECT_EQ(raised, 1);
    engine::Runtime::Run(0.5);
    for (const engine::GameObject* go : game) {
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.0f) << go->name();
        EXPECT_TRUE(go->activeSelf()) << "only the scale changes";
    }
    EXPECT_FLOAT_EQ(ui->buttonCloseDressRoom->transform()->localScale().x, 0.0f) << "not before a second";
    // Now 1.3 s after the opening: the second of waiting, and time for the button to scale in.
    engine::Runtime::Run(0.8);
    EXPECT_FLOAT_EQ(ui->buttonCloseDressRoom->transform()->localScale().x, 1.0f);
    ui->DressingRoomActivateHandler(false);
    // Closing has no such wait: 0.3 s is enough for the close button to go and the game buttons to
    // return.
    engine::Runtime::Run(0.3);
    EXPECT_FLOAT_EQ(ui->buttonCloseDressRoom->transform()->localScale().x, 0.0f);
    for (const engine::GameObject* go : game)
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f) << go->name();
    EXPECT_FALSE(UIController::isPopupBlocked);
    UIController::OnDressingRoomActiveEvent.Remove(token);
    // The override is static state, so it is taken back before other tests run.
    engine::Reachability::ClearOverride();
}

TEST_F(UIControllerTest, TheConferenceScreenSwapsTheRoomForItsOwnObjectsAndBack) {
    Build();
    engine::GameObject* uiObject = ui->gameObject();
    engine::GameObject* environment = engine::GameObject::Create("Environment", root->transform());
    engine::GameObject* desk = engine::GameObject::Create("Desk", root->transform());
    engine::GameObject* stage = engine::GameObject::Create("Stage", root->transform());
    engine::GameObject* mainCanvas = engine::GameObject::Create("CanvasMain", uiObject->transform());
    engine::GameObject* conferenceCanvas =
        engine::GameObject::Create("CanvasConference", uiObject->transform());
    ui->canvasMain = mainCanvas->AddComponent<engine::ui::Canvas>();
    ui->canvasConference = conferenceCanvas->AddComponent<engine::ui::Canvas>();
    ui->SetSceneEnvironment(environment);
    ui->mainSceneObjects = {desk};
    ui->conferenceSceneObjects = {stage};
    // Going to the conference takes two calls, one for each canvas; the room's objects are checked
    // only after both.
    ui->CanvasConferenceSetActive(true);
    ui->CanvasMainSetActive(false);
    EXPECT_FALSE(environment->activeSelf());
    EXPECT_FALSE(desk->activeSelf());
    EXPECT_TRUE(stage->activeSelf());
    EXPECT_TRUE(conferenceCanvas->activeSelf());
    EXPECT_FALSE(mainCanvas->activeSelf());
    // This single call undoes both calls above, canvases and scene objects alike.
    ui->SwitchMainCanvasOn();
    EXPECT_TRUE(environment->activeSelf());
    EXPECT_TRUE(desk->activeSelf());
    EXPECT_FALSE(stage->activeSelf());
    EXPECT_FALSE(conferenceCanvas->activeSelf());
    EXPECT_TRUE(mainCanvas->activeSelf());
}

TEST_F(UIControllerTest, ThePanelsMakeRoomForTheBannerOnceUntilItIsGivenBack) {
    Build();
    engine::GameObject* panel =
        engine::GameObject::Create<engine::ui::RectTransform>("Bottom", ui->transform());
    // The cast relies on the object having been created with a RectTransform as its transform.
    auto* rect = static_cast<engine::ui::RectTransform*>(panel->transform());
    rect->SetOffsetMin({0.0f, 25.0f});  // already raised: left alone
    ui->bannerRect = {rect};
    ui->ShowBannerBottomOffset();
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 25.0f);
    ui->ResetBannerOffset();
    // The reset puts the panel at zero, not back at the 25 it had before.
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 0.0f);
    EXPECT_FALSE(ui->isBannerOffsetShown());
    ui->ShowBannerBottomOffset();
    // The height of the offset is left open, so zero passes too; the flag below is what shows that
    // the offset was applied.
    EXPECT_GE(rect->offsetMin().y, 0.0f);
    EXPECT_TRUE(ui->isBannerOffsetShown());
}

}  // namespace
