// The thanks after the no-ads perk is bought, as a player meets it: the offer the offer scheduler pushes is
// taken, the offer closes, the thanks opens and its OK closes it; played by the real program from scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/NoAdsOfferScript.h"
#include "app/ScriptPlay.h"
#include "engine/Preferences.h"

namespace {

using scriptplay::Played;
using scriptplay::Script;

// Adds nothing of its own: the base SetUp writes the offer settings into the preferences before
// any script runs, and its TearDown clears the store outcome. Deriving a class only gives these
// cases their own suite name.
class NoAdsSuccessFlow : public scriptplay::NoAdsOfferScriptTest {};

TEST_F(NoAdsSuccessFlow, TakingTheNoAdsOfferClosesItThenThanksThePlayerAndOkClosesTheThanks) {
    const Played played = Tapcast("--consent accept --script " + Script("noads-success-take.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const nlohmann::json save = LastSave(played);
    // LastSave gives a null value when the script printed no record, so this must hold before the
    // fields below are read by key.
    ASSERT_TRUE(save.is_object()) << played.out;
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], true);
    // Fatal because the next line indexes the first grant; indexing an empty array would be
    // undefined.
    ASSERT_EQ(save["StoreData"]["Grants"].size(), 1u);
    EXPECT_EQ(save["StoreData"]["Grants"][0]["ProductKey"], "noads");
}

TEST_F(NoAdsSuccessFlow, TheSettingsNoAdsButtonClosesTheSettingsThenThanksThePlayer) {
    const Played played = Tapcast("--consent accept --script " + Script("noads-success-settings.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const nlohmann::json save = LastSave(played);
    ASSERT_TRUE(save.is_object()) << played.out;
    // The settings button sells a different product from the offer: here it is NoAds2 and noads_2,
    // while the offer sets NoAds and records noads.
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds2"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["HadPurchases"], true);
    ASSERT_EQ(save["StoreData"]["Grants"].size(), 1u) << "bought through the store, written in its ledger";
    EXPECT_EQ(save["StoreData"]["Grants"][0]["ProductKey"], "noads_2");
}

// Takes WithParamInterface rather than TestWithParam, because testing::Test is already a base
// through NoAdsSuccessFlow and a second copy would make it ambiguous.
class NoAdsSettingsRefused : public NoAdsSuccessFlow, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoAdsSettingsRefused, TheSettingsNoAdsButtonGrantsNothingWhenTheStoreRefuses) {
    // Set before the program starts so that it runs with this outcome; the base TearDown unsets
    // it, so the next case does not inherit it.
    setenv("TAPCAST_STORE_OUTCOME", GetParam(), 1);
    const Played played = Tapcast("--consent accept --script " + Script("noads-settings-refused.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const nlohmann::json save = LastSave(played);
    ASSERT_TRUE(save.is_object()) << played.out;
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds2"], false);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], false);
    EXPECT_EQ(save["PlayerSettingsData"]["HadPurchases"], false);
    EXPECT_TRUE(save["StoreData"]["Grants"].empty());
}

// The body runs twice, once with "cancel" and once with "fail", and both must leave the same
// untouched save.
INSTANTIATE_TEST_SUITE_P(Outcomes, NoAdsSettingsRefused, ::testing::Values("cancel", "fail"));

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
