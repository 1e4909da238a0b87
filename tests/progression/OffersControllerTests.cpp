/*
 * Plays the offer scheduler and the beginner pack timers against a clock that the test moves by
 * hand. A test gives the controller a JSON config, asks GetAvailableOffer for the current choice
 * and reports it with OnOfferShown, which is what makes intervals and caps count. Show logs, sale
 * settings and timers are kept outside the controller, so some tests write Preferences or start
 * timers directly.
 */
#include "progression/offers/OffersController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "progression/offers/BeginnerPackController.h"

namespace {

// Names in no popup table open nothing; the day below plays the scheduler's choices as opened popups.
constexpr const char* kDayConfig = R"({"Screens":[{"Name":"Main","Types":[
  {"Name":"Off","TypePriority":1,"TypeMinInterval":0,"Offers":[
    {"Name":"Hidden","OfferPriority":1,"OfferMinInterval":0,"OfferMinLevel":0,"Offer24HCapping":0,"Status":"False"}]},
  {"Name":"Big","TypePriority":2,"TypeMinInterval":0,"Offers":[
    {"Name":"B","OfferPriority":2,"OfferMinInterval":0,"OfferMinLevel":0,"Offer24HCapping":4},
    {"Name":"A","OfferPriority":1,"OfferMinInterval":600,"OfferMinLevel":0,"Offer24HCapping":3,"Status":"TRUE"}]},
  {"Name":"Small","TypePriority":3,"TypeMinInterval":0,"Offers":[
    {"Name":"C","OfferPriority":1,"OfferMinInterval":0,"OfferMinLevel":0,"Offer24HCapping":5,"Status":"true"}]}
]}]})";

class OffersControllerTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        engine::DeviceClock::SetTimeZoneForTests("UTC");
        // A fixed start keeps the intervals and day-long caps independent of when the test runs
        // and how long it takes.
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint{std::chrono::seconds(1'800'000'000)});
        controller = engine::GameObject::Create("Offers")->AddComponent<Offers::OffersController>();
        // At least 60 s must pass between two shows, whichever offers they are; this gives the
        // spacing of the expected times below.
        controller->offerMinInterval = 60;
        controller->offersInactivityInterval = 0;
    }
    void TearDown() override {
        // The clock is set through static calls, so it is handed back here or later tests in the
        // process would still read the frozen time.
        engine::DeviceClock::UseSystemClock();
        CoreTestEnvironment::TearDown();
    }
    static void Advance(int seconds) { engine::DeviceClock::AdvanceForTests(std::chrono::seconds(seconds)); }

    Offers::OffersController* controller = nullptr;
};

TEST_F(OffersControllerTest, ADayShowsOffersByPriorityAndNeverBeyondTheirCaps) {
    ASSERT_TRUE(controller->UseConfig(kDayConfig));
    std::vector<std::pair<int, std::string>> shows;
    // The loop variable and the clock move together by 10 s. The last pass is at 86380 s, so the
    // show at 0 is still within its day and no cap frees up.
    for (int t = 0; t < 86400 - 10; t += 10, Advance(10)) {
        Offers::Offer* offer = controller->GetAvailableOffer();
        if (!offer) continue;
        shows.emplace_back(t, offer->Config->Name);
        // GetAvailableOffer only chooses. Without this call the show would not be logged and A
        // would be chosen again on the next pass.
        controller->OnOfferShown(*offer);
    }
    // A leads at 0 and then waits 600 s. B fills 60 to 240 until its cap of 4, and C takes 300 to
    // 540 until its cap of 5. A returns at 600 and 1200, reaching its cap of 3, and nothing is
    // left for the rest of the day.
    const std::vector<std::pair<int, std::string>> expected{{0, "A"},   {60, "B"},  {120, "B"}, {180, "B"},
                                                            {240, "B"}, {300, "C"}, {360, "C"}, {420, "C"},
                                                            {480, "C"}, {540, "C"}, {600, "A"}, {1200, "A"}};
    EXPECT_EQ(shows, expected);
}

TEST_F(OffersControllerTest, AShowExactlyADayOldStillCountsAgainstTheCap) {
    ASSERT_TRUE(controller->UseConfig(kDayConfig));
    std::map<std::string, int> counts;
    // The extra 1300 s let A's three shows age out in turn: A comes again at 86410, 87010 and
    // 87610, which makes six.
    for (int t = 0; t <= 86400 + 1300; t += 10, Advance(10)) {
        if (Offers::Offer* offer = controller->GetAvailableOffer()) {
            ++counts[offer->Config->Name];
            if (offer->Config->Name == "A") {
                // At 86400 the show made at 0 is exactly a day old and still counts, so the fourth
                // show comes one pass later.
                EXPECT_TRUE(t < 1300 || t > 86400) << t;
            }
            controller->OnOfferShown(*offer);
        }
    }
    EXPECT_EQ(counts["A"], 6);
    // count() is used because operator[] would insert a zero entry for a name that was never
    // shown.
    EXPECT_EQ(counts.count("Hidden"), 0u);
}

TEST_F(OffersControllerTest, ARefusedPopupIsNoShowAndAnUnparsableConfigShowsNothing) {
    ASSERT_TRUE(controller->UseConfig(kDayConfig));
    // The update tries to open a popup for its choice, but the name A opens none. So no interval
    // timer starts, and A is still on offer with a count of 0.
    controller->OnUpdate();
    EXPECT_FALSE(MyTimer::HasCustomeTimer(Offers::OffersController::kMinIntervalTimer));
    Offers::Offer* offer = controller->GetAvailableOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->Config->Name, "A");
    EXPECT_EQ(offer->GetShownCountFor24H(), 0);

    // A failed parse also drops the offers of the earlier good config, so the controller has
    // nothing to choose from afterwards.
    EXPECT_FALSE(controller->UseConfig("{not json"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "Offers: Unable to parse offers_params!"));
    EXPECT_EQ(controller->GetAvailableOffer(), nullptr);
}

TEST_F(OffersControllerTest, TheShowLogSurvivesAsWholeSecondsAndSkipsGarbage) {
    ASSERT_TRUE(controller->UseConfig(kDayConfig));
    Offers::Offer* offer = controller->GetAvailableOffer();
    ASSERT_NE(offer, nullptr);
    // The key joins the screen, type and offer names, so offers of the same name under another
    // screen or type keep separate logs.
    const std::string key = offer->GetKey() + "_shows";
    EXPECT_EQ(key, "offer_Main.Big.AKey_shows");
    controller->OnOfferShown(*offer);
    const std::string stored = engine::Preferences::GetString(key, "");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back(), '|');
    EXPECT_EQ(stored.find('.'), std::string::npos);
    // The real entry now stands between two that are not numbers; reading must drop those two and
    // keep the one in the middle.
    engine::Preferences::SetString(key, "junk|" + stored + "x|");
    ASSERT_TRUE(controller->UseConfig(kDayConfig));  // live offers are rebuilt and read the log again
    // A's interval is 600 s, so after 700 s A is the first choice again and the count below is
    // A's, not B's.
    Advance(700);
    offer = controller->GetAvailableOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetShownCountFor24H(), 1);
}

TEST_F(OffersControllerTest, TheBeginnerPackSaleEndsThenPausesThenIsIdleAgain) {
    engine::Preferences::SetInt("beginner_pack_offer_sale_time", 10);
    engine::Preferences::SetInt("beginner_pack_repeat_interval", 20);
    MyTimer::StartCustomeTimer(BeginnerPackController::kSaleTimer, false);
    Advance(1);
    EXPECT_EQ(BeginnerPackController::GetOfferSaleTime(), "00:00:09");
    Advance(9);
    // 1 + 9 = 10 s have passed, exactly the sale time, and that already ends the sale. The refresh
    // is what replaces the sale timer with the pause timer.
    BeginnerPackController::RefreshTimers();
    EXPECT_FALSE(MyTimer::HasCustomeTimer(BeginnerPackController::kSaleTimer));
    EXPECT_TRUE(MyTimer::HasCustomeTimer(BeginnerPackController::kResetTimer));
    EXPECT_EQ(BeginnerPackController::GetOfferSaleTime(), "");
    Advance(20);
    BeginnerPackController::RefreshTimers();
    EXPECT_FALSE(MyTimer::HasCustomeTimer(BeginnerPackController::kResetTimer));
    // A day-long sale shows its day in the hours.
    engine::Preferences::SetInt("beginner_pack_offer_sale_time", 90000);
    MyTimer::StartCustomeTimer(BeginnerPackController::kSaleTimer, false);
    // 90000 / 3600 = 25, so the hours run past 24 instead of wrapping to 01.
    EXPECT_EQ(BeginnerPackController::GetOfferSaleTime(), "25:00:00");
}

}  // namespace

namespace {

TEST_F(OffersControllerTest, TheNoAdsOfferComesUntilAdsAreOffByEitherPerk) {
    EXPECT_TRUE(Offers::Offer::IsOfferPopup(PopupType::NoAdsOffer)) << "its closing spaces the next offer";
    struct Case {
        const char* name;
        void (*switchOff)(::PlayerSettingsWrapper&);
    };
    // Each case switches off one flag and leaves the other on, which shows that either one alone
    // is enough.
    const Case cases[] = {
        {"noads", [](::PlayerSettingsWrapper& s) { s.SetAdsEnable(false); }},
        {"noads_2", [](::PlayerSettingsWrapper& s) { s.SetAds2Enable(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlayerData::Load());
        auto* settings = PlayerData::PlayerSettingsWrapper();
        // Both flags are set on again so that the second case does not inherit the first one's
        // switched-off flag.
        settings->SetAdsEnable(true);
        settings->SetAds2Enable(true);
        // A cap of 0 does not hold the offer back: it is still available below.
        ASSERT_TRUE(controller->UseConfig(R"({"Screens":[{"Name":"Main","Types":[{"Name":"Store",
          "TypePriority":1,"TypeMinInterval":0,"Offers":[{"Name":"NoAdsOffer","OfferPriority":1,
          "OfferMinInterval":0,"OfferMinLevel":0,"Offer24HCapping":0}]}]}]})"));
        Offers::Offer* offer = controller->GetAvailableOffer();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->Config->Name, "NoAdsOffer");
        c.switchOff(*settings);
        // OnOfferShown was not called in between, so no interval or cap can explain the null; only
        // the flag has changed.
        EXPECT_EQ(controller->GetAvailableOffer(), nullptr);
    }
}

}  // namespace
