// The viewers' popups (donation, subscriber, sponsor, question) on the real game, headless: the test opens
// each through the main screen's opener, as the offer scheduler would, and a script plays the player's side
// through the same input path and hit tests a player's taps take. Money moved is checked in the save.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "app/ScriptedTouch.h"
#include "data/helpers/Extensions.h"
#include "data/save/SaveDataEnums.h"
#include "core/TimeSyncer.h"
#include "data/config/Constants.h"
#include "engine/Input.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "progression/ProgressionGameTest.h"
#include "progression/quests/QuestEventHooks.h"
#include "ui/UIController.h"
#include "ui/popups/ConferencePopups.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/QuestionPopup.h"
#include "ui/popups/QuestPopups.h"
#include "ui/popups/UIPopupController.h"
#include "ui/popups/ViewerOfferPopup.h"

namespace {

namespace fs = std::filesystem;

// Shared fixture: each test starts a game, opens a popup through UIController or a hook event,
// then lets Play act on it, and compares currency and event counts from before and after. Handlers
// capture locals of the test by reference, so a test takes them off the events again before it
// ends.
class ViewerPopupFlow : public ProgressionGameTest {
  protected:
    void SetUp() override {
        ProgressionGameTest::SetUp();
        // Read after the base SetUp, so it is the folder that set-up leaves in force. SavedSoft
        // hands the same folder to Restart, which is how a test sees what was written.
        dir = fs::path(engine::Application::persistentDataPath());
    }

    // Plays a script of tests/app/scripts on the running game; true when every step passed.
    bool Play(const std::string& name) {
        std::ifstream in(std::string(TAPCAST_TEST_DIR) + "/app/scripts/" + name);
        std::stringstream text;
        text << in.rdbuf();
        app::ScriptParse parsed = app::ParseScript(text.str());
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function and
        // this one returns a bool. A bad script is therefore reported here and the run still goes
        // on.
        EXPECT_TRUE(parsed.ok()) << name;
        app::Options options;
        app::ScriptRunner runner(std::move(parsed.script), options, {});
        // Caps a script at 7200 frames, which at 1/60 s each is 120 seconds of game time, so a
        // step that waits for something that never comes can't hang the suite. Within a frame the
        // order matters: the runner acts first, the game steps, and only then do the touch layer
        // and the runner close the frame.
        for (int frame = 0; frame < 60 * 120 && runner.BeforeFrame(); ++frame) {
            engine::Runtime::Step(1.0 / 60.0);
            app::ScriptedTouch::AfterFrame();
            runner.AfterFrame();
        }
        // Both halves are needed: a script cut off by the frame cap has not finished, and one that
        // finished may still have ended with another exit code.
        return runner.finished() && runner.exitCode() == app::kScriptPlayed;
    }
    // The soft currency the save holds once written and read back.
    double SavedSoft() {
        // Saving comes before the restart, so the sum returned has been through the file and is
        // not the one held in memory. The game is restarted as a side effect, so later reads of
        // Resources() see the reloaded state.
        EXPECT_TRUE(PlayerData::Save());
        Restart(dir);
        return Resources().SoftCurrency();
    }

    // Press and release each get their own frame, so the game sees the key held for one step
    // before it goes up.
    static void BackKey() {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        engine::Runtime::Step(1.0 / 60.0);
        engine::Input::QueueKeyUp(engine::KeyCode::Escape);
        engine::Runtime::Step(1.0 / 60.0);
    }

    fs::path dir;
};

TEST_F(ViewerPopupFlow, DonationsAndSubscribersPayTheirFreeSumByTakeAndByBackKey) {
    StartGame(3, 0);
    ASSERT_GT(Income(), 0.0);
    int donations = 0, subscribers = 0;
    const auto d = QuestEventHooks::DonateEvent.Add([&] { ++donations; });
    const auto s = QuestEventHooks::SubscriberEvent.Add([&] { ++subscribers; });
    const struct {
        const char* script;
        bool subscriber;
    } cases[] = {{"donate-take.txt", false}, {"donate-back.txt", false}, {"subscriber-take.txt", true}};
    for (const auto& c : cases) {
        const double before = Resources().SoftCurrency();
        // The opener's result is cast to reach the amount and the label. The cast gives null both
        // when nothing opened and when another kind of popup did, so the one assertion below
        // covers both.
        auto* popup =
            dynamic_cast<ViewerOfferPopup*>(c.subscriber ? UIController::instance->OpenSubscriberPopup()
                                                         : UIController::instance->OpenDonatePopup());
        ASSERT_NE(popup, nullptr) << c.script;
        // Copied before the script plays, so the later checks compare with the sum that was
        // offered, whatever closing does to the popup.
        const double amount = popup->amount;
        EXPECT_GT(amount, 0.0);
        EXPECT_EQ(popup->moneyLabel->text, Default::Extensions::Formatted(amount))
            << "the row shows the free sum";
        ASSERT_TRUE(Play(c.script)) << c.script;
        // Ticks pay on top; the reward is many ticks' worth.
        EXPECT_GE(Resources().SoftCurrency() - before, amount) << c.script;
        // The upper bound catches a double payment. With an income of 5 and an offer of 500 the
        // gain must lie from 500 up to but not including 550, so paying twice, 1000, fails.
        EXPECT_LT(Resources().SoftCurrency() - before, amount + 10 * Income()) << c.script;
    }
    // Two donations are expected because leaving by the back key raises the event just as taking
    // does.
    EXPECT_EQ(donations, 2);
    EXPECT_EQ(subscribers, 1);
    const double now = Resources().SoftCurrency();
    // Half a unit of slack allows for a small loss when the sum is written and read back.
    EXPECT_GE(SavedSoft(), now - 0.5) << "what the popups paid is in the save";
    QuestEventHooks::DonateEvent.Remove(d);
    QuestEventHooks::SubscriberEvent.Remove(s);
}

TEST_F(ViewerPopupFlow, ASponsorRefusedPaysNothingAndRaisesNoSponsorEvent) {
    StartGame(3, 0);
    int sponsors = 0;
    const auto token = QuestEventHooks::SponsorEvent.Add([&] { ++sponsors; });
    const double before = Resources().SoftCurrency();
    ASSERT_NE(UIController::instance->OpenNewSponsorPopup(), nullptr);
    ASSERT_TRUE(Play("sponsor-refuse.txt"));
    // Ticks keep paying while the script runs, so the gain can't be tested for zero; it only has
    // to stay under ten incomes.
    EXPECT_LT(Resources().SoftCurrency() - before, 10 * Income()) << "only the ticks paid";
    EXPECT_EQ(sponsors, 0);
    QuestEventHooks::SponsorEvent.Remove(token);
}

TEST_F(ViewerPopupFlow, AFriendlyAnswerIsPaidThroughTheMoneyPopupAndAnAggressiveOneIsNot) {
    StartGame(3, 0);
    int completed = 0, offended = 0;
    const auto c = QuestEventHooks::QuestionCompleteEvent.Add([&] { ++completed; });
    const auto n = QuestionPopup::NegativeAnswerEvent.Add([&] { ++offended; });

    double before = Resources().SoftCurrency();
    ASSERT_NE(UIController::instance->OpenQuestionPopup(), nullptr);
    ASSERT_TRUE(Play("question-friendly.txt"));
    EXPECT_GE(Resources().SoftCurrency() - before, Income()) << "the answer paid at least one income";
    EXPECT_EQ(Progress().GetPersonCount(Data::PersonType::Friendliness), 1) << "the trait is marked";

    // Measured afresh, so the pay for the friendly answer doesn't count against the aggressive
    // one.
    before = Resources().SoftCurrency();
    ASSERT_NE(UIController::instance->OpenQuestionPopup(), nullptr);
    ASSERT_TRUE(Play("question-aggressive.txt"));
    EXPECT_LT(Resources().SoftCurrency() - before, 10 * Income());
    EXPECT_EQ(Progress().GetPersonCount(Data::PersonType::Aggression), 1);
    // The aggressive answer also completes its question, so both runs count here, while only the
    // second raises NegativeAnswerEvent.
    EXPECT_EQ(completed, 2) << "one completion per answered question, the hook raised once";
    EXPECT_EQ(offended, 1);
    QuestEventHooks::QuestionCompleteEvent.Remove(c);
    QuestionPopup::NegativeAnswerEvent.Remove(n);
}

TEST_F(ViewerPopupFlow, AConferenceRunsToItsRewardAndOneLeftByTheBackKeyLeavesTheNextWhole) {
    StartGame(3, 0);
    Progress().AddAudienceCount(Data::AudienceType::Viewers, 5000, false);
    int rewards = 0;
    std::vector<bool> active;
    const auto r = QuestEventHooks::GetConferenceRewardEvent.Add([&] { ++rewards; });
    const auto a = QuestEventHooks::ConferenceActiveEvent.Add([&](bool on) { active.push_back(on); });
    ConferencePopup* reward = nullptr;
    // The reward popup is found in the controller's list before any conference starts, because the
    // script opens it itself and hands nothing back. The same object is read after each full run
    // for the money and viewers it gave.
    for (const auto& p : UIPopupController::instance()->popup)
        if (p && p->GetPopupType() == PopupType::ConferenceReward)
            reward = dynamic_cast<ConferencePopup*>(p.get());
    ASSERT_NE(reward, nullptr);

    // The abandoned run sits between two full ones, so anything it left behind would show up in
    // the third.
    for (const char* script : {"conference-full.txt", "conference-back.txt", "conference-full.txt"}) {
        // Made a std::string so that the text is compared; two char pointers would compare
        // addresses.
        const bool full = std::string(script) == "conference-full.txt";
        const double soft = Resources().SoftCurrency();
        const double viewers = Progress().GetAudienceCount(Data::AudienceType::Viewers);
        const int before = rewards;
        ASSERT_NE(UIController::instance->OpenConferenceInvitationPopup(), nullptr) << script;
        ASSERT_TRUE(Play(script)) << script;
        EXPECT_FALSE(UIController::instance->isConferenceOpened()) << script << ": the room is back";
        EXPECT_FALSE(UIController::isPopupBlocked) << script;
        EXPECT_EQ(UIController::questionCount, 0) << script;
        if (full) {
            EXPECT_EQ(rewards, before + 1) << script;
            EXPECT_GT(reward->viewers, 0.0);
            EXPECT_GE(Resources().SoftCurrency() - soft, reward->money) << "the free reward was paid";
            EXPECT_GE(Progress().GetAudienceCount(Data::AudienceType::Viewers) - viewers, reward->viewers);
        } else {
            EXPECT_EQ(rewards, before) << "a conference left half way pays nothing";
            EXPECT_LT(Resources().SoftCurrency() - soft, 10 * Income());
        }
    }
    // Each of the three runs, the abandoned one included, must switch the conference on once and
    // off once, in that order.
    EXPECT_EQ(active, (std::vector<bool>{true, false, true, false, true, false}));
    const double now = Resources().SoftCurrency();
    EXPECT_GE(SavedSoft(), now - 0.5);
    QuestEventHooks::GetConferenceRewardEvent.Remove(r);
    QuestEventHooks::ConferenceActiveEvent.Remove(a);
}

TEST_F(ViewerPopupFlow, ALevelUpMetByAnOpenPopupWaitsAndIsPaidOnceTheWayIsFree) {
    StartGame(3, 0);
    // Adding the whole target fills the bar whatever it held before.
    Progress().AddLevelProgress(Progress().GetTargetLevelValue());
    ASSERT_TRUE(Progress().IsLevelProgressFull());
    ASSERT_NE(UIController::instance->OpenDonatePopup(), nullptr);
    // The donation popup is still open, so this call must be turned away without using up the full
    // bar. The same call succeeds below once the script has closed the donation.
    UIController::instance->OpenNewLevelPopup();
    EXPECT_EQ(Progress().Level(), 3) << "the refused popup used no level up";
    ASSERT_TRUE(Play("donate-back.txt"));
    UIController::instance->OpenNewLevelPopup();
    EXPECT_EQ(Progress().Level(), 4);
    // Read after the level has risen but before the popup closes, so the difference below is what
    // closing it pays.
    const double hard = Resources().HardCurrency();
    BackKey();
    Run(1.0);
    EXPECT_EQ(Resources().HardCurrency(), hard + Data::Constants::HardMoneyAmountForNewLevel());
    EXPECT_FALSE(Progress().IsProgressOnPause()) << "the level goes on";
}

TEST_F(ViewerPopupFlow, OffersPayWhatTheyShowAndTheVipRewardComesOncePerDay) {
    StartGame(3, 0);
    // An ad offer refused by the back key pays nothing.
    double soft = Resources().SoftCurrency();
    ASSERT_NE(UIController::instance->OpenAdOfferPopup(), nullptr);
    ASSERT_TRUE(Play("adoffer-back.txt"));
    EXPECT_LT(Resources().SoftCurrency() - soft, 10 * Income());

    // A challenge accepted starts its quest; its close ends the offer's vote as every close does. This one
    // asks for nothing, so it completes at once; its slot collects it, the quest controller pays it and the
    // reward popup shows it, once.
    auto quest = std::make_shared<BaseQuestData>();
    quest->name = "quest_name_1";
    quest->info = "quest_info_1";
    quest->rewardValue = 12345;
    int accepted = 0, cancelled = 0;
    const auto a =
        ChellangeOfferPopup::StartNewQuestEvent.Add([&](std::shared_ptr<BaseQuestData>) { ++accepted; });
    const auto c = ChellangeOfferPopup::CancelQuestEvent.Add([&] { ++cancelled; });
    // Taken before the offer opens and kept through both scripts, so the bounds below cover
    // accepting the quest and collecting it together.
    soft = Resources().SoftCurrency();
    QuestEventHooks::OpenChellangeOfferEvent.Invoke(quest);
    ASSERT_TRUE(Play("chellange-accept.txt"));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(cancelled, 1);
    ChellangeOfferPopup::StartNewQuestEvent.Remove(a);
    ChellangeOfferPopup::CancelQuestEvent.Remove(c);
    ASSERT_TRUE(Play("chellange-reward.txt"));
    EXPECT_GE(Resources().SoftCurrency() - soft, 12345.0);
    EXPECT_LT(Resources().SoftCurrency() - soft, 12345.0 + 10 * Income()) << "paid once";

    // The VIP reward: due on trusted time on a new VIP day, paid once.
    EXPECT_EQ(UIController::instance->OpenDailyVipRewardPopup(), nullptr) << "not a VIP";
    PlayerData::PlayerSettingsWrapper()->IsSubscriptionActive(true);
    // Puts the saved day one behind the current one, so today counts as new: if the current day is
    // 7, the save says 6.
    Progress().SavedVipPlayDay(Progress().GetCurrentVipPlayDay() - 1);
    TimeSyncer::IsDeviceUsingRealTime = true;
    const double hard = Resources().HardCurrency();
    ASSERT_NE(UIController::instance->OpenDailyVipRewardPopup(), nullptr);
    ASSERT_TRUE(Play("vip-take.txt"));
    // An exact match works here, unlike for soft currency, because the ticks add no hard currency.
    EXPECT_EQ(Resources().HardCurrency(), hard + 30);
    EXPECT_EQ(UIController::instance->OpenDailyVipRewardPopup(), nullptr) << "the same day pays once";
    // Called for its save and restart; the sum itself hardly matters. The hard currency checked
    // next is then the reloaded one.
    EXPECT_GE(SavedSoft(), 0.0);
    EXPECT_EQ(Resources().HardCurrency(), hard + 30) << "in the save";
    // The flag is static and would carry over into later tests in the same process.
    TimeSyncer::IsDeviceUsingRealTime = false;
}

}  // namespace
