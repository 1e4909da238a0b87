// Scripted play with the offer scheduler holding only the no-ads offer, as a remote fetch would have stored
// it, for the flows of the no-ads offer and its thanks.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "app/ScriptPlay.h"
#include "engine/Preferences.h"

namespace scriptplay {

// No global spacing: scripted play runs far faster than the wall clock the scheduler's timers read.
inline constexpr const char* kNoAdsOfferOnly = R"({"Screens":[{"Name":"Main","Types":[{"Name":"Store",
"TypePriority":1,"TypeMinInterval":0,"Offers":[{"Name":"NoAdsOffer","OfferPriority":1,"OfferMinInterval":600,
"OfferMinLevel":0,"Offer24HCapping":2,"Status":"true"}]}]}]})";

class NoAdsOfferScriptTest : public ScriptPlayTest {
  protected:
    void SetUp() override {
        ScriptPlayTest::SetUp();
        fs::create_directories(dir / "data");
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((dir / "data" / "prefs.sqlite").string(), &error)) << error;
        engine::Preferences::SetString("offers_params", kNoAdsOfferOnly);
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
        const auto records = SavedRecords(played.out);
        return records.empty() ? nlohmann::json() : records.back();
    }
};

}  // namespace scriptplay
