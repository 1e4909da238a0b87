/*
 * Drives sample popups through opening, closing and paying, and watches what they report through
 * static events, flags and sounds. Tests add popups by type name, let InitRegistry start those
 * already added, then show and hide them. Hide without force only begins a close; Run lets time
 * pass so that the animation can end and its callbacks fire. Because the opened flags and the
 * click mute are shared by the popups, several tests check that one popup's close leaves another's
 * state alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CustomeSoundController.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "engine/Screen.h"
#include "ui/PopupTestScene.h"

using Popups = PopupScene;

TEST_F(Popups, EveryCloseRequestRunsItsCallbackOnceTheCloseHasEnded) {
    SampleRewardPopup* popup = Add("Donation", "Donate");
    InitRegistry();
    std::vector<std::string> calls;
    popup->Show();
    // Neither callback may run inside Hide. The second request joins the close already under way:
    // its callback is kept, in order, but hides goes up by one only.
    popup->Hide([&] { calls.push_back("first"); });
    popup->Hide([&] { calls.push_back("while closing"); });
    EXPECT_TRUE(calls.empty());
    Run(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "while closing"}));
    EXPECT_EQ(popup->hides, 2) << "one for the registry's start, one for this close";
    // Nothing is left to wait for here, so the callback has to run inside this call, without a
    // Run. A caller that chains its next step on the close would otherwise wait forever.
    registry->ClosePopupByType(PopupType::Donate, [&] { calls.push_back("already closed"); });
    EXPECT_EQ(calls.back(), "already closed");
    EXPECT_EQ(popup->hides, 2) << "a closed popup is not closed again";

    // A follow-up opened from the callback stays on screen.
    SampleRewardPopup* next = Add("Next", "Subscriber");
    // This popup was added after InitRegistry, so it is put into the registry's list by hand for
    // the lookup by type below.
    registry->popup.emplace_back(next);
    popup->Show();
    // The callback opens the next popup from within the end of the old one's close, so the
    // remainder of that close must not take the newcomer down.
    popup->Hide([&] { registry->ShowPopupByType(PopupType::Subscriber); });
    Run(0.3);
    EXPECT_TRUE(next->gameObject()->activeSelf());
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(Popups, AForcedCloseIsSilentButStillTellsTheGame) {
    SampleRewardPopup* popup = Add("Donation", "Donate");
    InitRegistry();
    popup->Show();
    popup->MoneyEffectOn();
    std::vector<bool> activity;
    int bursts = 0;
    bool called = false;
    // The listener joins after Show, so the opening is not recorded and the list holds a single
    // false, from the close.
    BasePopup::PopupActive.Add([&](PopupType, bool open) { activity.push_back(open); });
    BasePopup::MoneyEffectEvent.Add([&](MoneyBlastType) { ++bursts; });
    engine::AudioSource::ClearLog();
    // With the flag set, Hide takes the popup down within the call, which is why the checks need
    // no Run. The callback passed in is dropped and the money effect switched on above sets off no
    // burst.
    popup->ForceFlag = true;
    popup->Hide([&] { called = true; });
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(activity, std::vector<bool>{false});
    EXPECT_EQ(bursts, 0);
    EXPECT_FALSE(called);
    EXPECT_TRUE(engine::AudioSource::Log().empty());
    EXPECT_FALSE(popup->ForceFlag) << "the flag covers exactly one close";

    // An animated close of a popup that paid sets off the burst once it has gone.
    popup->Show();
    popup->MoneyEffectOn();
    // The forced close has reset its flag, so this close is animated with no further setup. The
    // burst count must still be 0 here and reach 1 only across the Run.
    popup->HideDefault(nullptr);
    EXPECT_EQ(bursts, 0);
    Run(0.3);
    EXPECT_EQ(bursts, 1);
}

TEST_F(Popups, TheShadeAndTheCountedFlagFollowThePopupsReallyOpen) {
    SampleRewardPopup* counted = Add("Counted", "Donate");
    SampleRewardPopup* other = Add("Other", "Subscriber");
    // The extra settings are spliced into the popup's JSON after its other fields, hence the
    // leading comma.
    SampleRewardPopup* overlay = Add("Overlay", "Info", R"(, "UseIsOpenedParameter": false)");
    InitRegistry();
    counted->Show();
    overlay->Show();
    other->Show();  // opened directly, past the registry
    EXPECT_TRUE(BasePopup::IsOpened());
    // A flag simply cleared by each close would turn false here although another counted popup is
    // up, so it has to follow the popups still open.
    other->Hide();
    Run(0.3);
    EXPECT_TRUE(BasePopup::IsOpened()) << "another counted popup is still open";
    EXPECT_TRUE(BasePopup::isRealOpened);
    EXPECT_TRUE(ShadeShown());
    // The overlay does not take part in IsOpened, and its close must not clear the real-open flag
    // or the shade either, since the counted popup still holds both.
    overlay->Hide();
    Run(0.3);
    EXPECT_TRUE(BasePopup::isRealOpened) << "the counted popup is still on screen";
    EXPECT_TRUE(ShadeShown()) << "the counted popup still needs its shade";
    counted->Hide();
    Run(0.3);
    EXPECT_FALSE(BasePopup::IsOpened());
    EXPECT_FALSE(BasePopup::IsRealOpened());
    EXPECT_FALSE(BasePopup::isRealOpened);
    EXPECT_FALSE(ShadeShown());

    // A counted popup taken down while open (its scene goes) no longer counts.
    counted->Show();
    EXPECT_TRUE(BasePopup::IsOpened());
    // Destruction bypasses Hide, so the popup must take itself off the count as it goes. The state
    // is static and would otherwise report an open popup to whatever scene comes next.
    engine::DestroyImmediate(counted->gameObject());
    EXPECT_FALSE(BasePopup::IsOpened());
    EXPECT_FALSE(BasePopup::IsRealOpened());
}

TEST_F(Popups, APopupWithoutActivityEventsIsInvisibleToListenersAndTheShade) {
    SampleRewardPopup* quiet = Add("Quiet", "Info", R"(, "disablePopupActivityEvent": true)");
    InitRegistry();
    int raised = 0;
    BasePopup::PopupActive.Add([&](PopupType, bool) { ++raised; });
    quiet->Show();
    EXPECT_FALSE(ShadeShown());
    quiet->Hide();
    Run(0.3);
    // Opening and closing would each raise the event, so a 0 after the full cycle covers both.
    EXPECT_EQ(raised, 0);
}

TEST_F(Popups, SlidesComeInAndLeaveOnTheSideTheyCameFrom) {
    // A hidden popup rests one full screen away from the centre: minus the width in x for Left,
    // minus the height in y for Bottom.
    const struct {
        const char* type;
        const char* animation;
        engine::Vector3 hidden;
    } cases[] = {
        {"Donate", "Left", {-static_cast<float>(engine::Screen::width()), 0, 0}},
        {"Subscriber", "Bottom", {0, -static_cast<float>(engine::Screen::height()), 0}},
    };
    for (const auto& c : cases) {
        SampleRewardPopup* popup = Add(std::string("Slide") + c.animation, c.type,
                                       std::string(R"(, "animationType": ")") + c.animation + "\"");
        popup->Show();
        // Read before time passes: Show must already have put the popup at its starting point, or
        // it would flash in the centre before sliding in.
        EXPECT_EQ(popup->transform()->localPosition(), c.hidden) << c.animation;
        Run(0.3);
        EXPECT_EQ(popup->transform()->localPosition(), (engine::Vector3{0, 0, 0})) << c.animation;
        popup->Hide();
        Run(0.3);
        EXPECT_EQ(popup->transform()->localPosition(), c.hidden) << c.animation;
    }
    // No animationType is given, so this popup takes the default opening, growing from scale 0 to
    // 1 in place of a slide.
    SampleRewardPopup* scaled = Add("Scaled", "Info");
    scaled->Show();
    EXPECT_EQ(scaled->transform()->localScale(), (engine::Vector3{0, 0, 0}));
    Run(0.3);
    EXPECT_EQ(scaled->transform()->localScale(), (engine::Vector3{1, 1, 1}));
}

TEST_F(Popups, OneSharedPaymentForEveryKindOfReward) {
    SampleRewardPopup* popup = Add("Donation", "Donate");
    popup->Show();
    auto* resources = PlayerData::ResourcesWrapper();
    auto* progress = PlayerData::ProgressWrapper();
    // The combined type pays the full amount into both, so 7 adds 7 soft currency and 7 level
    // progress. A negative amount pays nothing and takes nothing away.
    const struct {
        PopupBonusType type;
        double amount;
        double soft, hard, levelProgress;
    } cases[] = {
        {PopupBonusType::OnlySoftCurrency, 50, 50, 0, 0},
        {PopupBonusType::OnlySoftCurrency, 0, 0, 0, 0},
        {PopupBonusType::OnlyLevelProgress, 5, 0, 0, 5},
        {PopupBonusType::OnlyLevelProgress, -5, 0, 0, 0},
        {PopupBonusType::SoftCurrenceAndLevelProgress, 7, 7, 0, 7},
        {PopupBonusType::SoftCurrenceAndLevelProgress, 0, 0, 0, 0},
        {PopupBonusType::OnlyHardCurrency, 3, 0, 3, 0},
        {PopupBonusType::OnlyHardCurrency, -3, 0, 0, 0},
        {PopupBonusType::None, 9, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Earlier rows have paid into the same wrappers, so each row measures the difference it
        // makes rather than a total.
        const double soft = resources->SoftCurrency();
        const double hard = resources->HardCurrency();
        const double level = progress->LevelProgress();
        popup->AddSoftMoneyAndLevelProgress(c.amount, c.type);
        EXPECT_DOUBLE_EQ(resources->SoftCurrency() - soft, c.soft)
            << static_cast<int>(c.type) << " " << c.amount;
        EXPECT_DOUBLE_EQ(resources->HardCurrency() - hard, c.hard);
        EXPECT_DOUBLE_EQ(progress->LevelProgress() - level, c.levelProgress);
    }
    // Once the close has begun nothing more is paid, whoever asks.
    popup->Hide();
    const double soft = resources->SoftCurrency();
    // No Run follows Hide, so the popup is still on its way out. The refusal must hang on the
    // close having begun, not on the popup being gone.
    popup->AddSoftMoneyAndLevelProgress(50, PopupBonusType::OnlySoftCurrency);
    EXPECT_DOUBLE_EQ(resources->SoftCurrency(), soft);
}

TEST_F(Popups, ARewardedVideoCarriesThePlacementOfItsPopup) {
    // The two placement sets do not match one to one: RateGameWin and RateGameReward share
    // ChatReply in the first but stay apart in the second. A type without a placement, such as
    // Settings, gives None in both.
    const struct {
        PopupType type;
        Data::AdsPlacementFirebase firebase;
        Data::AdsPlacementVellitune vellitune;
    } cases[] = {
        {PopupType::newLevel, Data::AdsPlacementFirebase::NewLvl, Data::AdsPlacementVellitune::newLevel},
        {PopupType::Donate, Data::AdsPlacementFirebase::NewDonation, Data::AdsPlacementVellitune::Donate},
        {PopupType::MoneyBox, Data::AdsPlacementFirebase::OfflineBonus,
         Data::AdsPlacementVellitune::OfflineBonus},
        {PopupType::RateGameWin, Data::AdsPlacementFirebase::ChatReply,
         Data::AdsPlacementVellitune::RateGameWin},
        {PopupType::RateGameReward, Data::AdsPlacementFirebase::ChatReply,
         Data::AdsPlacementVellitune::RateGameReward},
        {PopupType::Event, Data::AdsPlacementFirebase::JointStream, Data::AdsPlacementVellitune::Event},
        {PopupType::StreamRewardPopup, Data::AdsPlacementFirebase::StreamX2Reward,
         Data::AdsPlacementVellitune::StreamX2Reward},
        {PopupType::SkipStreamPopup, Data::AdsPlacementFirebase::StreamSkip,
         Data::AdsPlacementVellitune::StreamSkip},
        {PopupType::Settings, Data::AdsPlacementFirebase::None, Data::AdsPlacementVellitune::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BasePopup::GetPlacementFirebase(c.type), c.firebase) << static_cast<int>(c.type);
        EXPECT_EQ(BasePopup::GetPlacementVellitune(c.type), c.vellitune) << static_cast<int>(c.type);
    }
}

TEST_F(Popups, MutedPopupsSilenceTheStreamersClicksUntilEitherCloseEnds) {
    SampleRewardPopup* store = Add("Store", "StorePopup", R"(, "startTimerOnClosed": true)");
    InitRegistry();
    int timers = 0;
    BasePopup::NeedToStartTimerEvent.Add([&] { ++timers; });
    store->Show();
    EXPECT_TRUE(CustomeSoundController::isClickMuted);
    store->HideWithTimer();
    // Checked before Run, so the clicks come back as the close starts, not when the popup has
    // disappeared.
    EXPECT_FALSE(CustomeSoundController::isClickMuted) << "both closes restore the clicks";
    Run(0.3);
    EXPECT_EQ(timers, 1);
    EXPECT_FALSE(store->gameObject()->activeSelf());
    store->Show();
    EXPECT_TRUE(CustomeSoundController::isClickMuted);
    // The plain close must lift the mute too. It is static, so a close that forgot it would leave
    // the clicks silent after the popup had gone.
    store->Hide();
    EXPECT_FALSE(CustomeSoundController::isClickMuted);
}

TEST_F(Popups, OpeningAgainDoesNotStackItsRoutinesOrHandlers) {
    SampleRewardPopup* popup = Add("Donation", "Donate");
    InitRegistry();
    // Taken after InitRegistry, so routines already running are not blamed on the popup.
    const int routines = engine::RoutineScheduler::runningCount();
    for (int i = 0; i < 5; ++i) popup->Show();
    // Up to two routines may belong to one open popup. If each of the five calls left its own
    // behind, the count would rise by at least five.
    EXPECT_LE(engine::RoutineScheduler::runningCount(), routines + 2);
    EXPECT_EQ(InputController::OnEscapeButtonPressedEvent.Count(), 1u);
    Run(1.1);
    int manually = 0;
    BasePopup::OnPopupClosedManuallyEvent.Add([&](PopupType) { ++manually; });
    // One click on the shade has to be reported as one manual close; handlers stacked by the
    // repeated Show calls would report it several times.
    Shade::OnClickEvent.Invoke();
    EXPECT_EQ(manually, 1);
}
