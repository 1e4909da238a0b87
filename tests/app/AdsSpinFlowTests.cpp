// The slot machine's spin for a rewarded video as a player meets it: the real game headless, in the spin
// mode with tokens and ads, the ad networks' stand-ins behind the SDK, server time from a local server
// whose clock the test moves, and scripts that press the screen's buttons through the player's input path.
#include <gtest/gtest.h>

#include <string>

#include "AdsGameTest.h"
#include "app/UiProbe.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Preferences.h"
#include "platform/AdNetworkStandIn.h"
#include "sdk/Scripts/KestrovaPlugin.h"
#include "services/AdsBehaviour.h"

namespace {

const std::string kPanel = "MainGame/PopupLayer/Popups/SlotMachinePopup/AdsSpin";

// Tokens come from the spin shop and from rewarded videos.
class AdsSpinFlow : public adsgame::AdsGameTest {
  protected:
    void Configure() override { engine::Preferences::SetInt("roulette_spin_mode", 2); }
};

}  // namespace

TEST_F(AdsSpinFlow, AWatchedVideoGrantsOneTokenThenTheButtonWaitsAndTheCapHidesThePanel) {
    const double before = Tokens();
    ASSERT_TRUE(Play("adspin-open.txt"));
    Shot("adspin-offer.png");
    ASSERT_TRUE(Play("adspin-watch.txt"));
    Shot("adspin-wait.png");
    EXPECT_EQ(Tokens(), before + 1) << "one token for one video";
    EXPECT_EQ(app::LookAt(kPanel + "/Face/Timer").text.value_or("").substr(0, 4), "07:5")
        << "the eight hours count down";
    EXPECT_EQ(PlayerData::ProgressWrapper()->SlotMachineAdsDailyCapCount(), 1);

    // Pressing the greyed button during the wait asks for no video and grants nothing.
    ASSERT_TRUE(Play("adspin-press.txt"));
    EXPECT_EQ(Tokens(), before + 1);

    // Eight hours on the button is ready again; two more videos fill the day's cap and the panel goes.
    for (int i = 0; i < 2; ++i) {
        Advance(28800);
        ASSERT_TRUE(RunUntil([] { return AdsBehaviour::CanShowRewardVideo(); }, 10.0));
        ASSERT_TRUE(Play(i == 0 ? "adspin-watch.txt" : "adspin-last.txt")) << i;
    }
    EXPECT_EQ(Tokens(), before + 3);
    // Twenty hours after the first the wait is long over, the day is not.
    Advance(4 * 3600);
    ASSERT_TRUE(Play("adspin-capped.txt"));
    const Saved saved = ReadSave();
    EXPECT_EQ(saved.tokens, before + 3) << "the tokens are in the save";
    EXPECT_EQ(saved.count, 3);

    // A day after the first the offer is back.
    Advance(4 * 3600);
    ASSERT_TRUE(Play("adspin-back.txt"));
}

TEST_F(AdsSpinFlow, NoVideoReadyMeansAGreyedButtonThatGrantsNothing) {
    ASSERT_TRUE(NoRewardedVideos()) << "the networks have no video to give";
    const double before = Tokens();
    ASSERT_TRUE(Play("adspin-notready.txt"));
    EXPECT_EQ(Tokens(), before);
    EXPECT_EQ(PlayerData::ProgressWrapper()->SlotMachineAdsDailyCapCount(), 0);
    EXPECT_FALSE(MyTimer::HasCustomeTimer(Keys::AdsRewardInterval));
}
