// Rules of the main screen's side widgets and layout helpers: the booster buttons and their offer time, the
// event button, the audience label, the height and width correctors, the renderer hider and the pointer
// relay. The store link's cooldown needs the real store and is played in the side-widget flows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/config/Constants.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/helpers/Extensions.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/DeviceClock.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/MainScreenFixture.h"
#include "ui/popups/PopupType.h"
#include "ui/widgets/CustomPointerEvent.h"
#include "ui/widgets/OnEnableTargetDisabler.h"
#include "ui/widgets/UIBoosterButton.h"
#include "ui/widgets/UIEventButton.h"
#include "ui/widgets/UIHeightCorrector.h"
#include "ui/widgets/UIParameterFloatType.h"
#include "ui/widgets/UIWightCorrector.h"

namespace {

using namespace std::chrono_literals;

// The main screen with the shipped booster dock on a canvas of its own, the popups answered by a stand-in
// registry, and the device clock pinned so the offer time passes only when a test moves it.
class SideWidgets : public MainScreenFixture {
  protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint{1767960000s});
        // The main screen comes first, since the canvas hangs under its root and the dock is
        // handed to its controller.
        Build();
        InstallRegistry(registry);
        canvas = engine::GameObject::Create<engine::ui::RectTransform>("Canvas", root->transform());
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::EventSystem>();
        dock = engine::Instantiate("SideWidgets/BoosterButtons", canvas->transform());
        ASSERT_NE(dock, nullptr);
        // The dock has to be assigned before InitBoosterButtons, which collects the boosters found
        // under it.
        ui->boosterButtonsParent = dock->transform();
        ui->InitBoosterButtons();
        Seconds(0.5);
        // The listeners join after the half second in which the boosters were hidden at the start,
        // so both records hold just what a test itself causes.
        activity = UIBoosterButton::ChangeActivityEvent.Add([this](bool shown) { changes.push_back(shown); });
        runOuts = UIBoosterButton::NeedToStartTimerEvent.Add([this] { ++ranOut; });
    }
    void TearDown() override {
        // The events are static and the listeners capture the fixture, so they leave before the
        // base class destroys the screen; otherwise a booster going away could still write into
        // these records.
        UIBoosterButton::ChangeActivityEvent.Remove(activity);
        UIBoosterButton::NeedToStartTimerEvent.Remove(runOuts);
        MainScreenFixture::TearDown();
        engine::DeviceClock::UseSystemClock();
    }

    static void Seconds(double s) {
        // The product is cut to whole frames, so half a second is 30 frames.
        for (int i = 0; i < static_cast<int>(s * 60.0); ++i) Frame();
    }
    UIBoosterButton* Booster(const char* name) const {
        engine::Transform* t = dock->transform()->Find(name);
        // A missing child gives null instead of a crash, and the tests assert on it with the name
        // they asked for.
        return t ? t->gameObject()->GetComponent<UIBoosterButton>() : nullptr;
    }
    // Shows the booster and lets it slide all the way in.
    static void ShowFully(UIBoosterButton& booster) {
        booster.Show();
        Seconds(0.5);
    }

    FakeRegistry registry;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* dock = nullptr;
    // One entry per change of a booster, in order: true when it shows and false when it goes.
    std::vector<bool> changes;
    // Counts offers that ended without being taken. A tapped offer is not counted.
    int ranOut = 0;
    engine::Event<bool>::Token activity = 0;
    engine::Event<>::Token runOuts = 0;
};

TEST_F(SideWidgets, TheDockCollectsItsBoostersHidesThemAndShowsOnlyTheTypeAskedFor) {
    ASSERT_EQ(ui->boosterButtons.size(), 3u);
    for (const auto& booster : ui->boosterButtons) {
        ASSERT_TRUE(booster);
        EXPECT_FALSE(booster->gameObject()->activeSelf()) << booster->key() << " is hidden at the start";
    }
    // Plain functions rather than member pointers: the sanitizing compiler reads the object of a call
    // through a member pointer from a slot it never filled in this long body, and stops on a null.
    const struct {
        void (*show)(UIController&);
        const char* shown;
        const char* key;
    } cases[] = {{[](UIController& u) { u.ShowSubscriberButton(); }, "SubscriberBooster", "Subscriber"},
                 {[](UIController& u) { u.ShowSponsorButton(); }, "SponsorBooster", "NewSponsor"},
                 {[](UIController& u) { u.ShowAdOfferButton(); }, "AdOfferBooster", "AdOffer"}};
    for (const auto& c : cases) {
        c.show(*ui);
        // The slide takes time, so position and visibility are read after half a second and not
        // straight after the call.
        Seconds(0.5);
        // All three boosters are looked at each time, so one left over from the previous case
        // would be noticed as well.
        for (const char* name : {"SubscriberBooster", "SponsorBooster", "AdOfferBooster"}) {
            ASSERT_NE(Booster(name), nullptr) << name;
            EXPECT_EQ(Booster(name)->gameObject()->activeSelf(), std::string(name) == c.shown) << c.shown;
        }
        UIBoosterButton* booster = Booster(c.shown);
        ASSERT_NE(booster, nullptr) << c.shown;
        EXPECT_EQ(booster->key(), c.key);
        EXPECT_TRUE(booster->isTimerActive);
        EXPECT_TRUE(MyTimer::HasCustomeTimer(c.key)) << "the offer time runs on the booster's own timer";
        auto* slide = dynamic_cast<engine::ui::RectTransform*>(booster->buttonTransform.get());
        ASSERT_NE(slide, nullptr) << "the booster slides a rect of its own";
        // The hidden position is 0 and the shown one is minus the width, so a rect 120 wide would
        // rest at -120.
        EXPECT_FLOAT_EQ(slide->localPosition().x, -slide->rect().width) << "slid in by its own width";
        ui->HideAllBoosterButtons();
        Seconds(0.5);
        EXPECT_FALSE(booster->gameObject()->activeSelf());
    }
    // Each of the three rounds reports one show and one hide. A second report for the same change
    // would make the list longer.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(SideWidgets, ATapOpensTheOfferedPopupAndARefusedPopupLeavesTheOfferOnScreen) {
    const int32_t subscriber = static_cast<int32_t>(PopupType::Subscriber);
    const struct {
        const char* booster;
        PopupType typeInData;  // what the type field says; the three kinds open their own popup anyway
        int32_t asked;
    } cases[] = {{"SubscriberBooster", PopupType::AdOffer, subscriber},
                 {"SponsorBooster", PopupType::Subscriber, static_cast<int32_t>(PopupType::NewSponsor)},
                 {"AdOfferBooster", PopupType::question, static_cast<int32_t>(PopupType::AdOffer)}};
    for (const auto& c : cases) {
        UIBoosterButton* booster = Booster(c.booster);
        ASSERT_NE(booster, nullptr) << c.booster;
        // The type field is deliberately set to something else, which shows that these three
        // classes choose their popup themselves.
        booster->type = c.typeInData;
        registry.asked.clear();
        ShowFully(*booster);
        booster->OnButtonClick();
        Seconds(0.5);
        EXPECT_EQ(registry.asked, std::vector<int32_t>{c.asked}) << c.booster;
        // A popup that opened uses up the offer: the button slides out and its timer is deleted.
        EXPECT_FALSE(booster->gameObject()->activeSelf()) << c.booster << " slid out";
        EXPECT_FALSE(MyTimer::HasCustomeTimer(booster->key())) << c.booster << ": the offer is used";

        // With a popup in the way the tap opens nothing, and the offer stays with its time running.
        ShowFully(*booster);
        // The popup from the first tap has not been closed, so the registry still counts it as
        // open and the second tap is refused.
        const float before = booster->GetProgress();
        booster->OnButtonClick();
        Seconds(0.5);
        EXPECT_TRUE(booster->gameObject()->activeSelf()) << c.booster;
        EXPECT_TRUE(booster->isTimerActive);
        EXPECT_TRUE(MyTimer::HasCustomeTimer(booster->key()));
        // The device clock is pinned, so the frames played in between do not age the offer. Equal
        // progress means that the refused tap did not restart the timer.
        EXPECT_FLOAT_EQ(booster->GetProgress(), before);
        // The popup is closed and the offer stopped, so the next case starts with a free screen
        // and without a running timer.
        ClosePopup(registry);
        booster->StopProgress();
        Seconds(0.5);
    }
    EXPECT_EQ(ranOut, 0) << "a used or refused offer did not run out";
}

TEST_F(SideWidgets, AFingerOnTheBoosterPunchesItAndTheReleaseTakesTheOffer) {
    UIBoosterButton* booster = Booster("SubscriberBooster");
    ASSERT_NE(booster, nullptr) << "SubscriberBooster";
    ShowFully(*booster);
    auto* slide = dynamic_cast<engine::ui::RectTransform*>(booster->buttonTransform.get());
    ASSERT_NE(slide, nullptr) << "the booster slides a rect of its own";
    // The finger goes to the centre of the sliding rect, in screen coordinates, because that part
    // has moved away from the booster's own place.
    const engine::Vector2 at = engine::ui::EventSystem::ScreenRect(*slide).center();
    engine::Input::QueuePointerDown(at);
    // The queued press is handled in the next frame. The scale changes on the booster's own
    // transform, not on the part that slides, so the two animations do not disturb each other.
    Frame();
    EXPECT_LT(booster->transform()->localScale().x, 0.9f) << "pressed: it shrinks";
    engine::Input::QueuePointerUp(at);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(booster->transform()->localScale().x, 1.0f) << "and grows back";
    // The request comes once for the whole gesture, not once for the press and once for the
    // release.
    EXPECT_EQ(registry.asked, std::vector<int32_t>{static_cast<int32_t>(PopupType::Subscriber)});
}

TEST_F(SideWidgets, AnOfferOfAKindWithoutPopupOnlyEndsWhenTapped) {
    // The base booster given a type it has no popup for (the question): the tap asks for nothing.
    auto* host = engine::GameObject::Create<engine::ui::RectTransform>("Question", canvas->transform());
    auto* booster = host->AddComponent<UIBoosterButton>();
    booster->type = PopupType::question;
    // The base class uses the type's name as its key, and the timer is stored under that key.
    EXPECT_EQ(booster->key(), "question");
    ShowFully(*booster);
    ASSERT_TRUE(booster->isTimerActive);
    booster->OnButtonClick();
    Frame();
    EXPECT_TRUE(registry.asked.empty());
    // There is no sliding rect, so no animation has to finish and one frame is enough.
    EXPECT_FALSE(host->activeSelf()) << "without a sliding part it goes at once";
    EXPECT_FALSE(MyTimer::HasCustomeTimer("question"));
}

TEST_F(SideWidgets, TheOfferRunsOutAfterItsTimeAndTheRingEmptiesOnTheWay) {
    UIBoosterButton* booster = Booster("SponsorBooster");
    ASSERT_NE(booster, nullptr) << "SponsorBooster";
    // The constant is in seconds and the offer time in milliseconds, hence the factor of 1000.
    EXPECT_FLOAT_EQ(UIBoosterButton::fullTime(), Data::Constants::BoosterWaitingTime() * 1000.0f);
    ASSERT_GT(UIBoosterButton::fullTime(), 0.0f);
    ShowFully(*booster);
    EXPECT_NEAR(booster->progress->fillAmount, 1.0f, 0.01f) << "a full ring at the start";
    const auto half = std::chrono::milliseconds(static_cast<int64_t>(UIBoosterButton::fullTime() / 2));
    // Moving the clock by half the offer time and playing a single frame shows that the ring
    // follows the device clock and not the number of frames.
    engine::DeviceClock::AdvanceForTests(half);
    Frame();
    EXPECT_NEAR(booster->progress->fillAmount, 0.5f, 0.01f);
    EXPECT_EQ(ranOut, 0);
    engine::DeviceClock::AdvanceForTests(half);
    // The time is up now; the half second is for the slide out, after which the object is
    // inactive.
    Seconds(0.5);
    EXPECT_FALSE(booster->gameObject()->activeSelf()) << "the run-out offer slid out";
    EXPECT_FALSE(booster->isTimerActive);
    EXPECT_FALSE(MyTimer::HasCustomeTimer("NewSponsor")) << "and its timer is gone";
    // Running out is reported once, though many frames follow the end of the offer.
    EXPECT_EQ(ranOut, 1);
    EXPECT_TRUE(registry.asked.empty());
}

TEST_F(SideWidgets, ATimerLeftByAKilledRunOrClearedUnderTheOfferIsHandledAsTheOfferTimeSays) {
    // A run killed while an offer showed left its timer an hour old: the next offer gets its full time.
    MyTimer::StartCustomeTimerWithDateTime("Subscriber", MyTimer::Now().AddSeconds(-3600));
    UIBoosterButton* booster = Booster("SubscriberBooster");
    ASSERT_NE(booster, nullptr) << "SubscriberBooster";
    ShowFully(*booster);
    // Another second of frames gives an offer judged by the old timer ample chance to end; it must
    // still be there.
    Seconds(1.0);
    EXPECT_TRUE(booster->gameObject()->activeSelf());
    // A progress near 1 shows that showing the booster restarted the timer, since a start an hour
    // back would have left less.
    EXPECT_GT(booster->GetProgress(), 0.9f);
    EXPECT_EQ(ranOut, 0);
    // The timer deleted from under the running offer (the preferences cleared): the offer is over.
    MyTimer::StopCustomeTimer("Subscriber");
    Seconds(0.5);
    EXPECT_FALSE(booster->gameObject()->activeSelf());
    // A missing timer is treated like one that has run out and is reported to the listeners in the
    // same way.
    EXPECT_EQ(ranOut, 1);
}

TEST_F(SideWidgets, TheDressingRoomTakesAShownOfferAtOnceAndAHiddenOneDoesNotHearIt) {
    UIBoosterButton* shown = Booster("AdOfferBooster");
    ASSERT_NE(shown, nullptr) << "AdOfferBooster";
    ShowFully(*shown);
    DressingRoomController::OnActivateEvent.Invoke(false);
    // The event carries whether the room is open, and a closing room leaves the offer running.
    EXPECT_TRUE(shown->isTimerActive) << "only the room opening counts";
    DressingRoomController::OnActivateEvent.Invoke(true);
    // No frame is played between the event and this check: the offer ends inside the call, and
    // just the slide out takes time.
    EXPECT_FALSE(shown->isTimerActive);
    EXPECT_FALSE(MyTimer::HasCustomeTimer("AdOffer"));
    EXPECT_EQ(ranOut, 1);
    Seconds(0.5);
    EXPECT_FALSE(shown->gameObject()->activeSelf());
    // The booster has slid out and is inactive by now. A subscription kept after hiding would
    // report the same offer a second time.
    DressingRoomController::OnActivateEvent.Invoke(true);
    EXPECT_EQ(ranOut, 1) << "a hidden booster no longer listens";
}

TEST_F(SideWidgets, ADestroyedBoosterTakesItsTimerWithIt) {
    UIBoosterButton* booster = Booster("SubscriberBooster");
    ASSERT_NE(booster, nullptr) << "SubscriberBooster";
    ShowFully(*booster);
    ASSERT_TRUE(MyTimer::HasCustomeTimer("Subscriber"));
    // The count is taken while the booster is shown and therefore listening, so its destruction
    // must lower it by exactly one.
    const std::size_t listeners = DressingRoomController::OnActivateEvent.Count();
    engine::DestroyImmediate(booster->gameObject());
    // The timer is stored by name, apart from the component, so it would remain if the booster did
    // not delete it on its way out.
    EXPECT_FALSE(MyTimer::HasCustomeTimer("Subscriber"));
    EXPECT_EQ(DressingRoomController::OnActivateEvent.Count(), listeners - 1);
}

TEST_F(SideWidgets, TheEventButtonOpensTheEventPopupOnlyWhileNoGuestIsOn) {
    auto* button = canvas->AddComponent<UIEventButton>();
    // The running timer under this key is what marks a guest as present; once it is stopped the
    // same button asks for the popup.
    MyTimer::StartCustomeTimer(Keys::EventInProgressKey, false);
    button->OnButtonClick();
    EXPECT_TRUE(registry.asked.empty()) << "a guest is on";
    MyTimer::StopCustomeTimer(Keys::EventInProgressKey);
    button->OnButtonClick();
    EXPECT_EQ(registry.asked, std::vector<int32_t>{static_cast<int32_t>(PopupType::Event)});
}

TEST_F(SideWidgets, TheAudienceLabelShowsItsOwnAudienceWholeAndFollowsItsChanges) {
    auto* progress = PlayerData::ProgressWrapper();
    // The fraction is chosen so that cutting and rounding differ: 2.9 is cut to 2 but would round
    // to 3.
    progress->AddAudienceCount(Data::AudienceType::Sponsors, 2.9, false);
    auto* host = engine::GameObject::Create<engine::ui::RectTransform>("Sponsors");
    // The host is inactive while type and label are assigned, so the counter finds both in place
    // when it is first enabled.
    host->SetActive(false);
    auto* label = host->AddComponent<engine::ui::Text>();
    auto* counter = host->AddComponent<UIParameterFloatType>();
    counter->currentType = Data::AudienceType::Sponsors;
    counter->amountLabel = label;
    host->SetActive(true);
    EXPECT_EQ(label->text, "2") << "whole sponsors, cut, not rounded";
    progress->AddAudienceCount(Data::AudienceType::Viewers, 5000, false);
    EXPECT_EQ(label->text, "2") << "other audiences leave it alone";
    progress->AddAudienceCount(Data::AudienceType::Sponsors, 12345, false);
    // The total is 2.9 + 12345 = 12347.9, again cut to a whole number before it is formatted. The
    // fraction is kept in the saved count and lost just in the label.
    EXPECT_EQ(label->text, Default::Extensions::Formatted(int64_t{12347}));
    // Read while the counter is listening. Destroying it must remove exactly its own listener, or
    // a later change would call into a dead label.
    const std::size_t listeners = progress->AddAudienceCountEvent.Count();
    engine::DestroyImmediate(host);
    EXPECT_EQ(progress->AddAudienceCountEvent.Count(), listeners - 1);
}

// ---- layout helpers ----

class LayoutHelpers : public MainScreenFixture {
  protected:
    // Makes a panel under the given parent and describes which of its two edges a corrector may
    // move.
    static UIHeightPanelInfo Panel(engine::GameObject* parent, bool top, bool bottom) {
        auto* go = engine::GameObject::Create<engine::ui::RectTransform>("Panel", parent->transform());
        UIHeightPanelInfo info;
        info.panel = dynamic_cast<engine::ui::RectTransform*>(go->transform());
        info.correctTopHeight = top;
        info.correctBottomHeight = bottom;
        return info;
    }
};

TEST_F(LayoutHelpers, PanelsReachFromTheBannerToTheTopOfTheScreen) {
    engine::Screen::SetResolution(1080, 1920);
    auto* root = engine::GameObject::Create<engine::ui::RectTransform>("Canvas");
    root->AddComponent<engine::ui::Canvas>();
    // The root is inactive until the panels are listed and their anchors set, so the corrector
    // meets a complete list when it is enabled.
    root->SetActive(false);
    auto* banner = root->AddComponent<UIHeightCorrectorForBanner>();
    banner->panelInfos = {Panel(root, true, true), Panel(root, true, false), Panel(root, false, true)};
    for (const UIHeightPanelInfo& info : banner->panelInfos) {
        // The starting anchors are neither 0 nor 1, so an edge that a corrector left alone can be
        // told from one it moved.
        info.panel->SetAnchorMin({0.3f, 0.3f});
        info.panel->SetAnchorMax({0.6f, 0.6f});
    }
    root->SetActive(true);
    ASSERT_EQ(UIHeightCorrectorForBanner::current, banner);

    UIHeightCorrectorForBanner::Apply(150.0f);
    // The banner takes 150 of 1920 pixels, which is 0.078125 of the height. The top flag moves the
    // maximum anchor to (1, 1), and the bottom flag moves the minimum to (0, 0.078125). A panel
    // with one flag keeps its other corner at 0.3 or 0.6.
    const struct {
        float minX, minY, maxX, maxY;
    } expected[] = {{0.0f, 0.078125f, 1.0f, 1.0f}, {0.3f, 0.3f, 1.0f, 1.0f}, {0.0f, 0.078125f, 0.6f, 0.6f}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& p = *banner->panelInfos[i].panel;
        EXPECT_FLOAT_EQ(p.anchorMin().x, expected[i].minX) << i;
        EXPECT_FLOAT_EQ(p.anchorMin().y, expected[i].minY) << i;
        EXPECT_FLOAT_EQ(p.anchorMax().x, expected[i].maxX) << i;
        EXPECT_FLOAT_EQ(p.anchorMax().y, expected[i].maxY) << i << ": the whole screen takes no top offset";
    }
    EXPECT_FLOAT_EQ(banner->anchorOffsetMaxY, 0.0f);
    UIHeightCorrectorForBanner::Reset();
    EXPECT_FLOAT_EQ(banner->panelInfos[0].panel->anchorMin().y, 0.0f) << "the banner gone, the room back";

    // The plain corrector fits its panels when it starts, with no banner.
    auto* plain = root->AddComponent<UIHeightCorrector>();
    // The root is already active, so the panels are added right after the component and before the
    // frame in which it starts.
    plain->panelInfos = {Panel(root, true, true)};
    plain->panelInfos[0].panel->SetAnchorMin({0.2f, 0.2f});
    Frame();
    EXPECT_EQ(UIHeightCorrector::current, plain);
    EXPECT_FLOAT_EQ(plain->panelInfos[0].panel->anchorMin().y, 0.0f);
    EXPECT_FLOAT_EQ(plain->panelInfos[0].panel->anchorMax().y, 1.0f);
    engine::DestroyImmediate(root);
    // Both static pointers are cleared when their component is destroyed; a stale one would be
    // used by the next Refresh or Apply.
    EXPECT_EQ(UIHeightCorrector::current, nullptr);
    EXPECT_EQ(UIHeightCorrectorForBanner::current, nullptr);
    UIHeightCorrector::Refresh();  // nothing to fit, nothing happens
}

TEST_F(LayoutHelpers, WidthsFollowTheRequiredRectAndMeshesHideUnderAnOpenScreen) {
    auto* root = engine::GameObject::Create<engine::ui::RectTransform>("Canvas");
    auto* required = dynamic_cast<engine::ui::RectTransform*>(
        engine::GameObject::Create<engine::ui::RectTransform>("Required", root->transform())->transform());
    required->SetSizeDelta({240, 10});
    auto* corrector = root->AddComponent<UIWightCorrector>();
    corrector->requiredRect = required;
    // Two different heights show that just the width is copied from the required rect.
    for (float h : {30.0f, 50.0f}) {
        auto* rt = dynamic_cast<engine::ui::RectTransform*>(
            engine::GameObject::Create<engine::ui::RectTransform>("Row", root->transform())->transform());
        rt->SetSizeDelta({100, h});
        corrector->rects.emplace_back(rt);
    }
    Frame();
    EXPECT_FLOAT_EQ(corrector->rects[0]->sizeDelta().x, 240.0f);
    EXPECT_FLOAT_EQ(corrector->rects[0]->sizeDelta().y, 30.0f);
    EXPECT_FLOAT_EQ(corrector->rects[1]->sizeDelta().y, 50.0f);
    // The corrector remembers the screen size it fitted the rects for.
    EXPECT_FLOAT_EQ(corrector->screenSize.x, static_cast<float>(engine::Screen::width()));

    auto* mesh = engine::GameObject::Create("Desk")->AddComponent<engine::Renderer>();
    auto* screen = engine::GameObject::Create<engine::ui::RectTransform>("Screen", root->transform());
    // Inactive first, so the targets are filled in before the component is enabled for the first
    // time.
    screen->SetActive(false);
    // The second target is an empty reference, which has to be passed over both when hiding and
    // when showing.
    screen->AddComponent<OnEnableTargetDisabler>()->targets = {engine::Ref<engine::Renderer>(mesh), {}};
    screen->SetActive(true);
    EXPECT_FALSE(mesh->enabled()) << "the screen covers the room";
    screen->SetActive(false);
    EXPECT_TRUE(mesh->enabled());
    engine::DestroyImmediate(root);
    // The mesh's object was made without a parent, so destroying the canvas does not take it
    // along.
    engine::DestroyImmediate(mesh->gameObject());
}

TEST_F(LayoutHelpers, ThePointerRelayHandsOnPressAndRelease) {
    auto* root = engine::GameObject::Create<engine::ui::RectTransform>("Canvas");
    root->AddComponent<engine::ui::Canvas>();
    root->AddComponent<engine::ui::EventSystem>();
    auto* pad = engine::GameObject::Create<engine::ui::RectTransform>("Pad", root->transform());
    // The image gives the pad something for the event system to hit; the relay itself has no
    // graphic.
    pad->AddComponent<engine::ui::Image>()->raycastTarget = true;
    auto* relay = pad->AddComponent<CustomPointerEvent>();
    std::vector<std::string> seen;
    relay->PointerDown.AddListener([&] { seen.push_back("down"); });
    relay->PointerUp.AddListener([&] { seen.push_back("up"); });
    Frame();
    Tap(engine::ui::EventSystem::ScreenRect(*dynamic_cast<engine::ui::RectTransform*>(pad->transform()))
            .center());
    // One tap gives exactly one press and one release, in that order.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
    engine::DestroyImmediate(root);
}

}  // namespace
