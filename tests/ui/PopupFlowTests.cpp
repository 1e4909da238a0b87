/*
 * Plays popups through the shared layer as a player would: shows one by type, queues taps or the
 * back key, lets frames pass, then checks visibility, currency and reported events. Each case adds
 * its sample popups first, initialises the registry second and opens popups last. Time matters
 * throughout, since buttons, shade and hide tween each have their own delay and a tap itself uses
 * two frames. Handlers put on the static events stay there until the fixture clears them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/PopupTestScene.h"

namespace {
// The third part of each path is the name given to Add, so these work only in cases that add a
// popup called Donation.
const std::string kTake = "PopupLayer/Popups/Donation/Buttons/TakeButton";
const std::string kClose = "PopupLayer/Popups/Donation/CloseButton";
}  // namespace

// Follows one counted popup from opening to the end of its close, with a second popup asking to
// open at each stage: refused while the first shows, refused while it hides, accepted afterwards.
TEST_F(PopupScene, APlayerOpensTakesOnceUnderRepeatedTapsAndTheNextPopupMayOpen) {
    SampleRewardPopup* donation = Add("Donation", "Donate");
    SampleRewardPopup* subscriber = Add("Subscriber", "Subscriber");
    InitRegistry();
    EXPECT_FALSE(donation->gameObject()->activeSelf()) << "the registry closes every popup at start";
    EXPECT_FALSE(ShadeShown());

    std::vector<PopupType> boosters;
    // The event fires on the request, not on the opening, which is why the refused Subscriber
    // still appears in the list.
    UIPopupController::OnBoosterPopupOpenedEvent.Add([&](PopupType t) { boosters.push_back(t); });
    ASSERT_EQ(registry->ShowPopupByType(PopupType::Donate, {}), donation);
    EXPECT_TRUE(ShadeShown());
    EXPECT_EQ(donation->inits, 1);
    EXPECT_EQ(donation->arguments, 1);
    // One counted popup at a time: the second request is refused, and still counts as a booster request.
    EXPECT_EQ(registry->ShowPopupByType(PopupType::Subscriber, {}), nullptr);
    EXPECT_FALSE(subscriber->gameObject()->activeSelf());
    EXPECT_EQ(boosters, (std::vector<PopupType>{PopupType::Donate, PopupType::Subscriber}));

    // Read after opening, so the differences below measure the take alone.
    const double before = Soft();
    TapAt(kTake);
    EXPECT_EQ(Soft(), before) << "the buttons are blocked for 2 s after opening";
    // The blocked tap has already used two frames, about 0.03 s, so another 2 s carries the popup
    // just past the block.
    Run(2.0);
    // Three quick taps: the first takes and starts the close, the others meet an inert button.
    for (int i = 0; i < 3; ++i) TapAt(kTake);
    // One payment of the default reward of 100; three accepted taps would have given 300.
    EXPECT_EQ(Soft(), before + 100);
    EXPECT_TRUE(donation->IsClosing());
    EXPECT_EQ(registry->ShowPopupByType(PopupType::Subscriber, {}), nullptr)
        << "refused during the hide tween";
    // The three taps took six frames, 0.1 s, so the hide was still running at the refusal above.
    // This wait lets it finish.
    Run(0.3);
    EXPECT_FALSE(donation->gameObject()->activeSelf());
    EXPECT_FALSE(ShadeShown());
    // Checked again after the close, so that a payment made late by the hide would show.
    EXPECT_EQ(Soft(), before + 100);
    EXPECT_EQ(registry->ShowPopupByType(PopupType::Subscriber, {}), subscriber);
}

TEST_F(PopupScene, TheBackKeyAndTheCloseCrossCloseThePopupAndItsShade) {
    SampleRewardPopup* donation = Add("Donation", "Donate");
    // The extra text begins with a comma because it is pasted straight after the last field of the
    // popup's component.
    SampleRewardPopup* stubborn = Add("Stubborn", "Info", R"(, "isReactOnEscapeButtonClick": false)");
    InitRegistry();
    std::vector<std::pair<PopupType, bool>> activity;
    BasePopup::PopupActive.Add([&](PopupType t, bool open) { activity.emplace_back(t, open); });

    registry->ShowPopupByType(PopupType::Donate);
    Run(0.5);
    BackKey();
    Run(0.3);
    EXPECT_FALSE(donation->gameObject()->activeSelf());
    EXPECT_FALSE(ShadeShown());
    // The exact list shows that one key press gives one closing report, with no repeat while the
    // hide runs.
    EXPECT_EQ(activity, (std::vector<std::pair<PopupType, bool>>{{PopupType::Donate, true},
                                                                 {PopupType::Donate, false}}));
    EXPECT_FALSE(BasePopup::IsOpened());

    registry->ShowPopupByType(PopupType::Donate);
    Run(0.5);
    // Only 0.5 s has passed, less than the 2 s block, yet the cross answers: it is not in the
    // popup's "buttons" list.
    TapAt(kClose);
    Run(0.3);
    EXPECT_FALSE(donation->gameObject()->activeSelf());

    registry->ShowPopupByType(PopupType::Info);
    Run(0.5);
    BackKey();
    Run(0.3);
    EXPECT_TRUE(stubborn->gameObject()->activeSelf()) << "this popup does not answer the back key";
    EXPECT_FALSE(stubborn->IsClosing());
}

TEST_F(PopupScene, AShadeTapCountsOnlyOnceItIsArmedAfterOneSecond) {
    Add("Donation", "Donate");
    InitRegistry();
    std::vector<PopupType> manually, justClosed;
    BasePopup::OnPopupClosedManuallyEvent.Add([&](PopupType t) { manually.push_back(t); });
    BasePopup::OnJustCloseEvent.Add([&](PopupType t) { justClosed.push_back(t); });
    BasePopup* popup = registry->ShowPopupByType(PopupType::Donate);
    Run(0.5);
    TapAtScreen({20, 20});  // the shade, beside the popup
    EXPECT_TRUE(manually.empty());
    // With the first 0.5 s and the two frames of the early tap this makes about 1.13 s, just past
    // the one-second mark.
    Run(0.6);
    EXPECT_TRUE(popup->canCloseByClickShade());
    TapAtScreen({20, 20});  // the shade, beside the popup
    // A single entry also proves that the early tap was dropped, not kept until the shade was
    // armed.
    EXPECT_EQ(manually, std::vector<PopupType>{PopupType::Donate});
    EXPECT_EQ(justClosed, std::vector<PopupType>{PopupType::Donate});
    EXPECT_FALSE(popup->IsClosing()) << "the base handler leaves closing to the popup";
}

TEST_F(PopupScene, InFreeRewardModeTheAcceptButtonStandsInForTheVideo) {
    SampleRewardPopup* donation = Add("Donation", "Donate");
    // The sample text already names an accept button and this adds the same key later in the
    // object, so the case relies on the later value winning.
    SampleRewardPopup* videoOnly = Add("VideoOnly", "Subscriber", R"(, "acceptButton": null)");
    InitRegistry();
    const struct {
        bool free;
        BasePopup* popup;
        bool video, accept;
    } cases[] = {
        {false, donation, true, false},
        {true, donation, false, true},
        {true, videoOnly, true, false},
    };
    // The mode is set before each showing because the popup picks its button as it opens. In the
    // third row there is no accept button to switch to, so the video button stays even in free
    // mode.
    for (const auto& c : cases) {
        PlayerData::PlayerSettingsWrapper()->IsFreeReward(c.free);
        ASSERT_EQ(registry->ShowPopupByType(c.popup->GetPopupType()), c.popup);
        EXPECT_EQ(c.popup->AdsRewardButton()->gameObject()->activeSelf(), c.video) << c.free;
        if (c.popup->AcceptButton()) {
            EXPECT_EQ(c.popup->AcceptButton()->gameObject()->activeSelf(), c.accept);
        }
        // No frame runs between rows and a popup still hiding would refuse the next one, so the
        // forced hide has to finish at once.
        c.popup->ForceFlag = true;
        c.popup->Hide();
    }
    // Without a video to show the video button waits with its spinner, and a tap on it does nothing.
    PlayerData::PlayerSettingsWrapper()->IsFreeReward(false);
    registry->ShowPopupByType(PopupType::Donate);
    // Waits out the 2 s opening block, so an inert button here can only be due to the missing
    // video.
    Run(2.1);
    EXPECT_FALSE(donation->AdsRewardButton()->IsActive());
    EXPECT_TRUE(donation->transform()->Find("Buttons/VideoButton/Face/Spinner")->gameObject()->activeSelf());
    const double before = Soft();
    TapAt("PopupLayer/Popups/Donation/Buttons/VideoButton");
    EXPECT_EQ(Soft(), before);
    EXPECT_FALSE(donation->IsClosing());
}

TEST_F(PopupScene, APopupShownAgainWhileOpenIsCountedOnceSoItsCloseUncoversTheScreen) {
    // An uncounted popup may be asked for again while it shows (the premium spin's offer is one).
    SampleRewardPopup* offer = Add("Offer", "PremiumSpinPopup", R"(, "UseIsOpenedParameter": false)");
    InitRegistry();
    std::vector<std::pair<PopupType, bool>> activity;
    BasePopup::PopupActive.Add([&](PopupType t, bool open) { activity.emplace_back(t, open); });

    ASSERT_EQ(registry->ShowPopupByType(PopupType::PremiumSpinPopup, {}), offer);
    Run(0.5);
    // Unlike a counted popup, this one is not refused: the same object comes back and is set up
    // afresh without a second opening report.
    ASSERT_EQ(registry->ShowPopupByType(PopupType::PremiumSpinPopup, {}), offer);
    Run(0.5);
    EXPECT_EQ(offer->inits, 2) << "shown again, it sets itself up again";
    // One key press must be enough, although the popup was shown twice.
    BackKey();
    Run(0.3);
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    EXPECT_EQ(activity, (std::vector<std::pair<PopupType, bool>>{{PopupType::PremiumSpinPopup, true},
                                                                 {PopupType::PremiumSpinPopup, false}}))
        << "one opening and one close: whoever counts open popups is back to none";
    EXPECT_FALSE(BasePopup::IsRealOpened());
    EXPECT_FALSE(ShadeShown());
}
