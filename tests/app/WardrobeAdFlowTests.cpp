// The interstitial that may follow the dressing room: shown when the player closes the room (its cross or
// the back key), the ad policy allows one now and the remote switch for this place is on; never when the
// game itself sends the streamer back to the chair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsGameTest.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "platform/AdNetworkStandIn.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "services/AdsBehaviour.h"
#include "services/FirebaseAnalytics.h"

namespace {

class WardrobeAdFlow : public adsgame::AdsGameTest {
  protected:
    // The policy's level gate is open from the first level, so only the switch and the timer decide.
    void Configure() override { engine::Preferences::SetInt("int_level_start", 0); }
    void SetUp() override {
        adsgame::AdsGameTest::SetUp();
        token = FirebaseAnalytics::EventLogged.Add(
            [this](const std::string& name, const FirebaseAnalytics::Parameters& p) {
                if (name != "Ads_Shown") return;
                std::string line;
                for (const auto& [key, value] : p)
                    if (const auto* text = std::get_if<std::string>(&value)) line += key + "=" + *text + " ";
                adsShown.push_back(line);
            });
    }
    void TearDown() override {
        FirebaseAnalytics::EventLogged.Remove(token);
        adsgame::AdsGameTest::TearDown();
    }
    // Past the policy's interval since the last full-screen ad (on the device clock) and the SDK's own
    // distance between two (in game time), and an interstitial loaded.
    void NextAdAllowedByTime() {
        Advance(60);
        ASSERT_TRUE(RunUntil([] { return AdsBehaviour::isInterstitialConditionsAllow(); }, 40.0));
    }

    std::vector<std::string> adsShown;
    std::size_t token = 0;
};

}  // namespace

TEST_F(WardrobeAdFlow, ClosingTheRoomShowsAnInterstitialOnlyAsThePolicyAndTheSwitchAllow) {
    // The switch is off by default: no ad, however the policy stands.
    NextAdAllowedByTime();
    ASSERT_TRUE(Play("wardrobe-close.txt"));
    EXPECT_EQ(Interstitials(), 0) << "the switch is off";

    const struct {
        const char* what;
        const char* script;
        int levelStart;
        int shown;
    } cases[] = {
        {"closed by the cross", "wardrobe-close.txt", 0, 1},
        {"left by the back key", "wardrobe-back.txt", 0, 1},
        {"below the policy's first level", "wardrobe-close.txt", 9, 0},
    };
    engine::Preferences::SetInt("int_wardrobe_closed", 1);
    for (const auto& c : cases) {
        engine::Preferences::SetInt("int_level_start", 0);
        NextAdAllowedByTime();
        engine::Preferences::SetInt("int_level_start", c.levelStart);
        const int before = Interstitials();
        const std::size_t logged = adsShown.size();
        ASSERT_TRUE(Play(c.script)) << c.what;
        EXPECT_EQ(Interstitials() - before, c.shown) << c.what;
        if (c.shown > 0) {
            ASSERT_GE(adsShown.size(), logged + 2) << c.what;
            EXPECT_NE(adsShown[logged].find("WardrobeClosed"), std::string::npos) << adsShown[logged];
            EXPECT_NE(adsShown[logged].find("Interstitial"), std::string::npos) << adsShown[logged];
        }
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << c.what << ": the game runs on after the ad";
        EXPECT_EQ(AdsBehaviour::ShowsRunning(), 0) << c.what;
    }

    // The game sending the streamer back (not the player closing the room) shows none.
    engine::Preferences::SetInt("int_level_start", 0);
    NextAdAllowedByTime();
    ASSERT_TRUE(Play("wardrobe-open.txt"));
    ASSERT_NE(DressingRoomController::instance, nullptr);
    const int before = Interstitials();
    DressingRoomController::instance->SetActive(false);
    RunUntil([] { return false; }, 4.0);
    EXPECT_EQ(DressingRoomController::instance->stage(), DressingRoomController::Stage::Off);
    EXPECT_EQ(Interstitials(), before);
}
