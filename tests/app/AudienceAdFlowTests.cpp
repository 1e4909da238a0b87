// The interstitial that may follow a free take of an audience popup (a donation, a subscriber, a viewer's
// question money): shown when the ad policy allows one now and the place's remote switch is on; never after
// a rewarded take. Each take pays once. The popups are opened as the offer scheduler opens them and taken
// through the player's input path.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AdsGameTest.h"
#include "data/config/Constants.h"
#include "engine/AudioListener.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "platform/AdNetworkStandIn.h"
#include "services/AdsBehaviour.h"
#include "ui/popups/QuestionPopup.h"
#include "ui/popups/ViewerOfferPopup.h"

namespace {

class AudienceAdFlow : public adsgame::AdsGameTest {
  protected:
    // The policy's level gate is open from the first level, so only the switch and the timer decide.
    void Configure() override { engine::Preferences::SetInt("int_level_start", 0); }
    // Past the policy's interval since the last full-screen ad and an interstitial loaded.
    void NextAdAllowedByTime() {
        Advance(60);
        ASSERT_TRUE(RunUntil([] { return AdsBehaviour::isInterstitialConditionsAllow(); }, 40.0));
        ASSERT_TRUE(RunUntil([] { return AdsBehaviour::CanShowRewardVideo(); }, 20.0));
    }
    static double Soft() { return PlayerData::ResourcesWrapper()->SoftCurrency(); }
    static double Income() { return PlayerData::ResourcesWrapper()->Economics().CurrentActiveIncome(); }
};

}  // namespace

TEST_F(AudienceAdFlow, AFreeTakeIsFollowedByAnInterstitialWhereItsSwitchIsOnAndEveryTakePaysOnce) {
    int donations = 0, subscribers = 0;
    const auto d = DonatePopup::OnGetDonateEvent.Add([&] { ++donations; });
    const auto s = SubscriberPopup::OnGetSubscriberEvent.Add([&] { ++subscribers; });
    const struct {
        const char* what;
        bool subscriber;
        const char* script;
        const char* switchKey;
        int switchOn;
        double factor;  // of the free sum paid
        int interstitials;
    } cases[] = {
        {"donation, switch off", false, "donate-take.txt", "int_new_donation", 0, 1, 0},
        {"donation taken free", false, "donate-take.txt", "int_new_donation", 1, 1, 1},
        {"donation taken by video", false, "donate-video.txt", "int_new_donation", 1, 3, 0},
        {"subscriber, switch off", true, "subscriber-take.txt", "int_new_sub", 0, 1, 0},
        {"subscriber taken free", true, "subscriber-take.txt", "int_new_sub", 1, 1, 1},
        {"subscriber taken by video", true, "subscriber-video.txt", "int_new_sub", 1, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Preferences::SetInt(c.switchKey, c.switchOn);
        NextAdAllowedByTime();
        const int before = Interstitials();
        const int taken = donations + subscribers;
        const double soft = Soft();
        auto* popup =
            dynamic_cast<ViewerOfferPopup*>(c.subscriber ? UIController::instance->OpenSubscriberPopup()
                                                         : UIController::instance->OpenDonatePopup());
        ASSERT_NE(popup, nullptr);
        const double paid = popup->amount * c.factor;
        ASSERT_GT(paid, 0.0);
        Run(0.5);
        Shot(std::string(c.subscriber ? "subscriber" : "donation") + ".png");
        ASSERT_TRUE(Play(c.script));
        EXPECT_EQ(Interstitials() - before, c.interstitials);
        EXPECT_EQ(donations + subscribers, taken + 1) << "one take";
        EXPECT_GE(Soft() - soft, paid);
        EXPECT_LT(Soft() - soft, paid + popup->amount * 0.5 + 20 * Income()) << "paid once";
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the game runs on after the ad";
        EXPECT_FALSE(engine::AudioListener::pause) << "and is heard again";
        EXPECT_GT(engine::AudioListener::volume, 0.0f);
        EXPECT_EQ(AdsBehaviour::ShowsRunning(), 0);
    }
    DonatePopup::OnGetDonateEvent.Remove(d);
    SubscriberPopup::OnGetSubscriberEvent.Remove(s);
}

TEST_F(AudienceAdFlow, AQuestionsMoneyTakenFreeIsFollowedByAnInterstitialWhenItsSwitchIsOn) {
    for (const int on : {0, 1}) {
        SCOPED_TRACE(on);
        engine::Preferences::SetInt("int_sub_question", on);
        NextAdAllowedByTime();
        const int before = Interstitials();
        const double soft = Soft();
        ASSERT_NE(UIController::instance->OpenQuestionPopup(), nullptr);
        Run(0.5);
        Shot("question.png");
        ASSERT_TRUE(Play("question-friendly.txt"));
        EXPECT_EQ(Interstitials() - before, on);
        EXPECT_GE(Soft() - soft, Income()) << "the answer paid";
        EXPECT_EQ(AdsBehaviour::ShowsRunning(), 0);
    }
}

TEST_F(AudienceAdFlow, ATakeButtonSinksOntoItsShadowWhileHeldAndRisesWhenLetGo) {
    auto* popup = dynamic_cast<ViewerOfferPopup*>(UIController::instance->OpenDonatePopup());
    ASSERT_NE(popup, nullptr);
    Run(2.5);
    engine::Transform* face = popup->transform()->Find("Buttons/TakeButton/Face");
    ASSERT_NE(face, nullptr);
    const float rest = face->localPosition().y;
    const app::PressAim aim = app::AimAt("MainGame/PopupLayer/Popups/DonatePopup/Buttons/TakeButton");
    ASSERT_TRUE(aim.point.has_value()) << aim.why;
    engine::Input::QueuePointerDown(*aim.point);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(face->localPosition().y, rest - 4.0f) << "pressed, the face sits on its shadow";
    engine::Input::QueuePointerUp(*aim.point);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(face->localPosition().y, rest) << "let go, it rests again (and the take is made)";
    Run(1.0);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(AudienceAdFlow, TheFirstInterstitialThatComesDueHidesTheNoAdsButtons) {
    engine::Preferences::SetInt("int_new_donation", 1);
    engine::Preferences::SetInt("ShowInterstitial", 0);
    UIController* ui = UIController::instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->noAdsButton);
    Advance(60);
    Run(1.0);
    ui->noAdsButton->gameObject()->SetActive(true);
    // The donation's free take asks the ad policy, which finds its first interstitial due.
    ASSERT_NE(UIController::instance->OpenDonatePopup(), nullptr);
    ASSERT_TRUE(Play("donate-take.txt"));
    EXPECT_EQ(engine::Preferences::GetInt("ShowInterstitial", 0), 1);
    EXPECT_FALSE(ui->noAdsButton->gameObject()->activeSelf());
}

// The new-level popup's video button can be pressed only while a video can show: pressed within the popup's
// button block it does nothing, after it it plays the video and pays the tripled reward once; with no video
// loaded it stays greyed with its spinner and cannot be pressed; the free take still pays.
TEST_F(AudienceAdFlow, TheLevelVideoButtonWorksOnlyWithAVideoLoadedAndAfterTheButtonBlock) {
    const std::string popup = "MainGame/PopupLayer/Popups/NewLevelPopup/";
    const std::string video = popup + "Buttons/VideoButton";
    auto* progress = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();
    const auto rewardedShows = [] {
        int shows = 0;
        for (const char* network : {"admob", "yandex"})
            shows += platform::AdNetworkStandIn::Get(network).shows(platform::AdFormat::Rewarded);
        return shows;
    };
    const auto levelUp = [&] {
        progress->AddLevelProgress(progress->GetTargetLevelValue());
        ASSERT_TRUE(Until("MainGame/UI/CanvasMain/TopPanel/NewLevelButton", 5.0));
        Press("MainGame/UI/CanvasMain/TopPanel/NewLevelButton");
        ASSERT_TRUE(Shown(popup + "Buttons/CollectButton"));
    };

    ASSERT_NO_FATAL_FAILURE(levelUp());
    const int level = progress->Level();
    const int shows = rewardedShows();
    // Half a second in: the video is ready, yet the button waits out the block with the others.
    const app::PressAim early = app::AimAt(video);
    ASSERT_TRUE(early.point.has_value()) << early.why;
    engine::Input::QueuePointerDown(*early.point);
    Frame();
    engine::Input::QueuePointerUp(*early.point);
    Frame();
    EXPECT_EQ(rewardedShows(), shows) << "no video within the block";
    EXPECT_TRUE(Shown(popup + "Buttons/CollectButton"));
    Run(2.5);
    EXPECT_TRUE(app::LookAt(video).interactable);
    EXPECT_FALSE(Shown(video + "/Face/Spinner"));
    const double hard = resources->HardCurrency();
    Press(video);
    Run(1.0);
    EXPECT_EQ(rewardedShows(), shows + 1);
    EXPECT_FALSE(Shown(popup + "Buttons/CollectButton")) << "the popup closed";
    EXPECT_EQ(resources->HardCurrency() - hard, 3.0 * Data::Constants::HardMoneyAmountForNewLevel());
    EXPECT_EQ(progress->Level(), level);

    ASSERT_TRUE(NoRewardedVideos()) << "the networks have no video to give";
    ASSERT_NO_FATAL_FAILURE(levelUp());
    Run(2.5);
    const app::WidgetLook look = app::LookAt(video);
    EXPECT_TRUE(look.visible);
    EXPECT_FALSE(look.interactable) << "not ready without a video";
    EXPECT_TRUE(Shown(video + "/Face/Spinner"));
    const double hardBefore = resources->HardCurrency();
    const int none = rewardedShows();
    Press(popup + "Buttons/CollectButton");
    EXPECT_EQ(rewardedShows(), none);
    EXPECT_EQ(resources->HardCurrency() - hardBefore, Data::Constants::HardMoneyAmountForNewLevel())
        << "the free take pays once, untripled";
}
