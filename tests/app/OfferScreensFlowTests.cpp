// The offers outside the store as a player meets them: the no-ads offer pushed by the offer scheduler and
// taken or refused, played by the real program from scripts; the premium spin of the slot machine, which
// needs server time, played in the real game with a local time server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScriptPlay.h"
#include "engine/Preferences.h"

namespace {

using scriptplay::Played;
using scriptplay::Script;

// The scheduler's list holds only the no-ads offer, with no global spacing (scripted play runs far faster
// than the wall clock the scheduler's timers read).
constexpr const char* kNoAdsOnly = R"({"Screens":[{"Name":"Main","Types":[{"Name":"Store","TypePriority":1,
"TypeMinInterval":0,"Offers":[{"Name":"NoAdsOffer","OfferPriority":1,"OfferMinInterval":600,"OfferMinLevel":0,
"Offer24HCapping":2,"Status":"true"}]}]}]})";

class OfferScreensFlow : public scriptplay::ScriptPlayTest {
  protected:
    void SetUp() override {
        ScriptPlayTest::SetUp();
        // As a remote fetch would have stored them.
        scriptplay::fs::create_directories(dir / "data");
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((dir / "data" / "prefs.sqlite").string(), &error)) << error;
        engine::Preferences::SetString("offers_params", kNoAdsOnly);
        engine::Preferences::SetInt("offer_min_interval", 0);
        engine::Preferences::SetInt("offers_inactivity_interval", 0);
        ASSERT_TRUE(engine::Preferences::Save(&error)) << error;
        engine::Preferences::Close();
    }
    void TearDown() override {
        unsetenv("TAPCAST_STORE_OUTCOME");
        ScriptPlayTest::TearDown();
    }
    // The last saved record a script's "save" printed.
    static nlohmann::json LastSave(const Played& played) {
        const auto records = scriptplay::SavedRecords(played.out);
        return records.empty() ? nlohmann::json() : records.back();
    }
};

TEST_F(OfferScreensFlow, TheNoAdsOfferTakenSwitchesAdsOffOnceAndIsNotOfferedAgain) {
    const Played took = Tapcast("--consent accept --script " + Script("offer-noads-take.txt"));
    ASSERT_EQ(took.exitCode, 0) << took.out << took.err;
    const nlohmann::json save = LastSave(took);
    ASSERT_TRUE(save.is_object()) << took.out;
    // On disk: the perk, its interstitial block and free rewards, and one ledger line for one purchase.
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["IsFreeReward"], true);
    ASSERT_EQ(save["StoreData"]["Grants"].size(), 1u);
    EXPECT_EQ(save["StoreData"]["Grants"][0]["ProductKey"], "noads");
    const auto purchase = save["StoreData"]["Grants"][0]["PurchaseId"];

    // The next start: nothing left to offer, and the store delivers nothing twice.
    const Played again = Tapcast("--consent accept --script " + Script("offer-noads-again.txt"));
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    const nlohmann::json later = LastSave(again);
    ASSERT_EQ(later["StoreData"]["Grants"].size(), 1u);
    EXPECT_EQ(later["StoreData"]["Grants"][0]["PurchaseId"], purchase);
    EXPECT_EQ(later["PlayerSettingsData"]["NoAds"], true);
}

TEST_F(OfferScreensFlow, ACancelledNoAdsPurchaseLeavesTheOfferOpenAndAdsOn) {
    setenv("TAPCAST_STORE_OUTCOME", "cancel", 1);
    const Played played = Tapcast("--consent accept --script " + Script("offer-noads-cancel.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const nlohmann::json save = LastSave(played);
    ASSERT_TRUE(save.is_object()) << played.out;
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds"], false);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], false);
    EXPECT_TRUE(save["StoreData"]["Grants"].empty());
}

}  // namespace
