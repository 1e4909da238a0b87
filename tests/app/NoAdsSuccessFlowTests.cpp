// The thanks after the no-ads perk is bought, as a player meets it: the offer the offer scheduler pushes is
// taken, the offer closes, the thanks opens and its OK closes it; played by the real program from scripts.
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

class NoAdsSuccessFlow : public scriptplay::ScriptPlayTest {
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
    static nlohmann::json LastSave(const Played& played) {
        const auto records = scriptplay::SavedRecords(played.out);
        return records.empty() ? nlohmann::json() : records.back();
    }
};

TEST_F(NoAdsSuccessFlow, TakingTheNoAdsOfferClosesItThenThanksThePlayerAndOkClosesTheThanks) {
    const Played played = Tapcast("--consent accept --script " + Script("noads-success-take.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const nlohmann::json save = LastSave(played);
    ASSERT_TRUE(save.is_object()) << played.out;
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], true);
    ASSERT_EQ(save["StoreData"]["Grants"].size(), 1u);
    EXPECT_EQ(save["StoreData"]["Grants"][0]["ProductKey"], "noads");
}

TEST_F(NoAdsSuccessFlow, TheSettingsNoAdsButtonClosesTheSettingsThenThanksThePlayer) {
    const Played played = Tapcast("--consent accept --script " + Script("noads-success-settings.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const nlohmann::json save = LastSave(played);
    ASSERT_TRUE(save.is_object()) << played.out;
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds2"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], true);
}

TEST_F(NoAdsSuccessFlow, ACancelledPurchaseThanksNobodyAndLeavesTheOfferOpen) {
    setenv("TAPCAST_STORE_OUTCOME", "cancel", 1);
    const Played played = Tapcast("--consent accept --script " + Script("noads-success-cancel.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const nlohmann::json save = LastSave(played);
    ASSERT_TRUE(save.is_object()) << played.out;
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds"], false);
    EXPECT_TRUE(save["StoreData"]["Grants"].empty());
}

}  // namespace
