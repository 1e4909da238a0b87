/*
 * Tests the popup registry on the shared popup scene: finding popups at start, opening and closing
 * them by type, and driving the backdrops. Popups and parents are put in place first, then
 * InitRegistry collects them, so the order of those steps decides what a test can open. The flags
 * isPopupBlocked and EventPopup::OnScreen are static, so the tests that set them put them back.
 */
#include "ui/popups/UIPopupController.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <vector>

#include "ui/PopupTestScene.h"
#include "ui/UIController.h"
#include "ui/popups/EventPopup.h"

using Registry = PopupScene;

namespace {

// A second canvas's popups, the way the conference screen keeps its own.
engine::GameObject* ConferenceParent(UIPopupController* registry) {
    // Has to run before InitRegistry, so that the popups under this parent are collected into
    // popupConference.
    auto* parent = engine::GameObject::Create<engine::ui::RectTransform>("Conference", registry->transform());
    registry->parentConference = parent;
    return parent;
}

}  // namespace

TEST_F(Registry, ConferencePopupsOpenWithoutArgumentsAndAreNotClosedByType) {
    engine::GameObject* conference = ConferenceParent(registry);
    std::string error;
    auto data = engine::Templates::Parse(SamplePopupJson("Question", "ConferenceQuestion"), "q.json", &error);
    ASSERT_NE(data, nullptr) << error;
    auto* question =
        engine::Instantiate(*data, conference->transform(), &error)->GetComponent<SampleRewardPopup>();
    InitRegistry();
    ASSERT_EQ(registry->popupConference.size(), 1u);

    // Two arguments are passed on purpose: the popup is initialised once but receives none of
    // them.
    ASSERT_EQ(registry->ShowPopupByType(PopupType::ConferenceQuestion, {1, 2}), question);
    EXPECT_EQ(question->inits, 1);
    EXPECT_EQ(question->arguments, 0);
    registry->ClosePopupByType(PopupType::ConferenceQuestion);
    EXPECT_FALSE(question->IsClosing());
    EXPECT_EQ(registry->ShowPopupByType(PopupType::equipment), nullptr) << "no popup serves the type";
}

TEST_F(Registry, OnlyTheFirstOfTwoPopupsOfATypeOpensWhileForceActionReachesBoth) {
    SampleRewardPopup* first = Add("First", "Donate");
    SampleRewardPopup* second = Add("Second", "Donate");
    SampleRewardPopup* hidden = Add("Hidden", "Subscriber");
    // Switched off before InitRegistry, which collects only popups that are active at that moment.
    hidden->gameObject()->SetActive(false);
    InitRegistry();
    // The shipped layer brings popups of its own; only the three added here are looked at.
    const auto found = [&](BasePopup* p) {
        return std::any_of(registry->popup.begin(), registry->popup.end(),
                           [p](const auto& ref) { return ref.get() == p; });
    };
    EXPECT_TRUE(found(first) && found(second));
    EXPECT_FALSE(found(hidden)) << "a popup inactive at start is never found";
    EXPECT_EQ(registry->ShowPopupByType(PopupType::Subscriber), nullptr);
    EXPECT_EQ(registry->ShowPopupByType(PopupType::Donate), first);

    int calls = 0;
    // This flag picks the path: when false, the action runs at once for each match and closes
    // nothing; when true, the matches are closed.
    UIController::isPopupBlocked = false;
    registry->CloseAndForceAction(PopupType::Donate, [&] { ++calls; });
    EXPECT_EQ(calls, 2) << "nothing covers the screen: the follow-up runs once per match";
    EXPECT_FALSE(first->IsClosing());

    // Shown directly, because the registry opens only the first popup of a type.
    second->Show();
    UIController::isPopupBlocked = true;
    registry->CloseAndForceAction(PopupType::Donate, [&] { ++calls; });
    EXPECT_TRUE(first->IsClosing());
    EXPECT_TRUE(second->IsClosing());
    Run(0.3);
    // Two calls from the first round and one for each popup closed in the second make 4.
    EXPECT_EQ(calls, 4);
    UIController::isPopupBlocked = false;
}

TEST_F(Registry, BothBackdropsSwitchTogetherUnlessTheEventPopupIsOnScreen) {
    Add("Donation", "Donate");
    auto* second = engine::GameObject::Create<engine::ui::RectTransform>("SecondShade", layer->transform());
    registry->shadeConference = second->AddComponent<Shade>();
    InitRegistry();
    EXPECT_FALSE(second->activeSelf());
    BasePopup* popup = registry->ShowPopupByType(PopupType::Donate);
    EXPECT_TRUE(ShadeShown());
    EXPECT_TRUE(second->activeSelf());

    // Set before the hide, so that the hide's request to drop the backdrop is ignored.
    EventPopup::OnScreen = true;
    popup->Hide();
    Run(0.3);
    EXPECT_TRUE(ShadeShown()) << "frozen while the event popup is on screen";
    EventPopup::OnScreen = false;
    // The ignored request is not made up for later, so the backdrops need a new one.
    registry->ShadeSetActive(false);
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(Registry, ATornDownRegistryNoLongerMovesTheShade) {
    Add("Donation", "Donate");
    InitRegistry();
    registry->Destroy();
    // The event is static and outlives the registry; a subscription left behind would still switch
    // the shade on.
    BasePopup::ShadeActiveEvent.Invoke(true);
    EXPECT_FALSE(ShadeShown());
    EXPECT_TRUE(registry->IsBoosterPopup(PopupType::AdOffer));
    EXPECT_FALSE(registry->IsBoosterPopup(PopupType::newLevel));
}
