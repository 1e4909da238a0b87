// The rules of the offers outside the store: when a product button is ready and what a take grants, and
// when the no-ads offer says it closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "core/Metronome.h"
#include "core/TimeSyncer.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "platform/StoreStandIn.h"
#include "services/store/StorePrice.h"
#include "ui/UIController.h"
#include "ui/popups/NoAdsOfferPopup.h"
#include "ui/popups/UIPopupController.h"
#include "ui/widgets/NoAdsButton.h"

namespace {

using Kestrova::Localization::Localizator;

// Cases share one loaded and saved profile setup and stage three things around it: the network
// answer, the clock flag and the outcome of the next purchase. The buttons and popups themselves
// are the game's own.
class OfferScreens : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        // A failed assertion here ends SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(PlayerData::Load());
        ASSERT_TRUE(PlayerData::Save());
    }
    void TearDown() override {
        platform::StoreStandIn::SetNextOutcome("");
        // The override is static and would outlive the fixture, so the next test would inherit
        // this one's network.
        engine::Reachability::ClearOverride();
        CoreTestEnvironment::TearDown();
    }
    // The clock flag is separate from the connection, so a case can be online with an unconfirmed
    // clock. The reachability override and the syncer's own flag are set together so that both
    // tell the same story.
    static void SetOnline(bool online, bool clockConfirmed) {
        engine::Reachability::SetForTests(
            online ? engine::Reachability::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::Reachability::NetworkReachability::NotReachable);
        TimeSyncer::HasInternetConnection = online;
        TimeSyncer::IsDeviceUsingRealTime = clockConfirmed;
    }
    // A product button with its face and price label, as a template places it.
    static NoAdsButton* MakeButton(const std::string& key) {
        engine::GameObject* object = engine::GameObject::Create("ProductButton");
        auto* button = object->AddComponent<NoAdsButton>();
        // No template binds the references here, so they are set by hand, and callers run Init
        // only after that. The button setup sits on the same object as the product button, the
        // price label on a child.
        button->buyButton = engine::Ref<UIButtonSetup>(object->AddComponent<UIButtonSetup>());
        button->price = engine::Ref<engine::ui::Text>(
            engine::GameObject::Create("Price", object->transform())->AddComponent<engine::ui::Text>());
        button->key = key;
        return button;
    }
    // Walks the whole ledger instead of stopping at the first match, so a purchase granted twice
    // reads as 2.
    static std::size_t Grants(const std::string& product) {
        std::size_t n = 0;
        for (const auto& g : PlayerData::StoreLedger()->Grants)
            if (g.ProductKey == product) ++n;
        return n;
    }
};

// One button serves all four rows, so each Init has to overwrite the state and label the row
// before left behind. Only the row with both flags set shows the price; the last row also switches
// to the button's own waiting text.
TEST_F(OfferScreens, AProductButtonIsReadyOnlyOnlineWithAConfirmedClock) {
    struct Case {
        bool online, clock, localizedKeys;
        bool ready;
        std::string label;
    };
    // The expected price comes from the store's own formatter, so the test follows a price change
    // without an edit.
    const std::string price = StorePriceText("super_spin");
    const Case cases[] = {
        {true, true, false, true, price},
        {true, false, false, false, Localizator::localized("loading")},
        {false, true, false, false, Localizator::localized("loading")},
        {false, false, true, false, "store_closed ..."},
    };
    NoAdsButton* button = MakeButton("super_spin");
    // A key the table lacks reads as itself, so the waiting text shows its "..." argument plainly.
    button->disableKey = "store_closed {0}";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.online ? "online" : "offline") + (c.clock ? ", clock confirmed" : ""));
        SetOnline(c.online, c.clock);
        button->useLocalizedKeys = c.localizedKeys;
        // The flags and the key mode are set first because Init works out readiness and label on
        // the spot: no frame runs before the checks.
        button->Init();
        EXPECT_EQ(button->buyButton->IsActive(), c.ready);
        EXPECT_EQ(button->price->text, c.label);
    }
    // However often it is initialised, one tick registration: a tick refreshes it to the new state.
    for (int i = 0; i < 3; ++i) button->Init();
    // The last row left the button offline and no Init follows this change, so the refresh has to
    // come from the tact event.
    SetOnline(true, true);
    Metronome::TactPassedEvent.Invoke();
    EXPECT_TRUE(button->buyButton->IsActive());
}

// The rows share one ledger and one settings flag, so the grants column is a running total. The
// successful take stands last: the first four rows expect 0 and the fifth moves it to 1.
TEST_F(OfferScreens, AProductButtonTakesOnlyWhenReadyAndGrantsOnlyWhatTheStoreConfirms) {
    struct Case {
        bool online, clock;
        const char* outcome;
        bool asked;  // the store was asked at all
        std::size_t grants;
    };
    const Case cases[] = {
        {false, true, "success", false, 0}, {true, false, "success", false, 0},
        {true, true, "cancel", true, 0},    {true, true, "fail", true, 0},
        {true, true, "success", true, 1},
    };
    NoAdsButton* button = MakeButton("noads_2");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + (c.online ? " online" : " offline") +
                     (c.clock ? "" : " unsynced"));
        SetOnline(c.online, c.clock);
        button->Init();
        platform::StoreStandIn::SetNextOutcome(c.outcome);
        // An empty answer means the store was not asked. A cancelled or failed purchase still
        // returns a value, so only the ledger tells it from a success.
        const auto answer = button->Take();
        platform::StoreStandIn::SetNextOutcome("");
        EXPECT_EQ(answer.has_value(), c.asked);
        EXPECT_EQ(Grants("noads_2"), c.grants);
        // The setting must move with the ledger: off while there is no grant, on from the first
        // one.
        EXPECT_EQ(PlayerData::PlayerSettingsWrapper()->NoAds2(), c.grants > 0);
    }
}

TEST_F(OfferScreens, TheNoAdsOfferSaysItClosedOnlyWhenItClosesAndGoesOnlyAfterAConfirmedPurchase) {
    auto* registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    std::vector<std::string> events;
    // Both handlers write to one list, so the check below also fixes the order of the two events.
    // Other popup types are filtered out.
    const auto manually = BasePopup::OnPopupClosedManuallyEvent.Add([&](PopupType t) {
        if (t == PopupType::NoAdsOffer) events.push_back("closed manually");
    });
    const auto just = BasePopup::OnJustCloseEvent.Add([&](PopupType t) {
        if (t == PopupType::NoAdsOffer) events.push_back("just closed");
    });
    auto open = [&] {
        auto* offer = static_cast<NoAdsOfferPopup*>(UIController::OpenNoAdsOffer());
        // The lambda returns a value, so a fatal assertion cannot be used inside it; the caller
        // checks for null before using the pointer.
        EXPECT_NE(offer, nullptr);
        // About 150 frames, which passes both the 2 s button block and the 1 s wait before a shade
        // tap counts.
        engine::Runtime::Run(2.5, 1.0 / 60.0);
        return offer;
    };

    // Cancelled and failed purchases leave it open and silent.
    NoAdsOfferPopup* offer = open();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->price->text, StorePriceText("noads"));
    // Both outcomes are tried on the same open popup, so the second also shows that a cancelled
    // purchase leaves it able to try again.
    for (const char* outcome : {"cancel", "fail"}) {
        platform::StoreStandIn::SetNextOutcome(outcome);
        offer->TryBuy();
        EXPECT_FALSE(offer->IsClosing()) << outcome;
    }
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(PlayerData::PlayerSettingsWrapper()->NoAds());

    // A backdrop tap closes it for real, and says so once.
    offer->OnShadeClickHandler();
    // This tap arrives while the first one's close is under way, so the list must hold two
    // entries, not four.
    offer->OnShadeClickHandler();
    EXPECT_TRUE(offer->IsClosing());
    EXPECT_EQ(events, (std::vector<std::string>{"closed manually", "just closed"}));
    // The hide runs to its end here, so that nothing counts as open before the offer is shown
    // again.
    engine::Runtime::Run(1.0, 1.0 / 60.0);
    EXPECT_FALSE(BasePopup::IsOpened());

    // Taken: ads off, one grant, and the offer goes.
    events.clear();
    offer = open();
    // No outcome is staged for this purchase, so the checks below need the earlier "fail" to have
    // been used up by its own attempt. The repeated call must add no second grant.
    offer->TryBuy();
    offer->TryBuy();
    EXPECT_TRUE(offer->IsClosing());
    EXPECT_TRUE(events.empty()) << "a take is no refusal";
    EXPECT_TRUE(PlayerData::PlayerSettingsWrapper()->NoAds());
    EXPECT_TRUE(PlayerData::PlayerSettingsWrapper()->IsInterstitialBlocked());
    EXPECT_EQ(Grants("noads"), 1u);
    // The events are static and the handlers hold the local list by reference, so they have to go
    // before it does.
    BasePopup::OnPopupClosedManuallyEvent.Remove(manually);
    BasePopup::OnJustCloseEvent.Remove(just);
}

}  // namespace
