/*
 * Tests the game of rating chat comments, from the sum it pays to the button that opens it.
 * RateGameResult::Decide turns the answers into a kind and an amount. The fixture then plays whole
 * games through the panel: Open waits for a comment, Answer presses like or dislike and waits for
 * the bar, and the outcome arrives on the static OnResultEvent. A finished game leaves a result
 * that TakeResult pays once, after which the next game has to be earned in the chat.
 */
#include "core/chat/CommentRateController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/InputController.h"
#include "core/StreamsTestEnvironment.h"
#include "core/chat/ChatMessageContainer.h"
#include "data/config/Constants.h"
#include "engine/Preferences.h"

namespace {

using Data::Constants;
using Data::TypeMessageSense;
using Kind = RateGameResult::Kind;

TEST(RateGameResult, ScoresDecideTheResultAndTheSumNeverDividesByZero) {
    struct Case {
        int scores, correct, incorrect, all;
        Kind kind;
        double amount;  // for an income of 100
    };
    const double perfect = 100.0 * Constants::RateGamePerfectCoef();
    // Full scores win. A mixed game pays by its share of correct answers, here 9 of 10, and not by
    // its 8 scores. With no scores, one wrong answer separates a lost game from one not played.
    const Case cases[] = {
        {10, 10, 0, 10, Kind::Win, perfect},
        {8, 9, 1, 10, Kind::Reward, std::floor(100.0 * 0.9 * Constants::RateGameOrdinaryCoef())},
        {0, 0, 0, 10, Kind::NoAction, 0},
        {0, 0, 1, 10, Kind::Lose, 0},
        {1, 1, 0, 0, Kind::Reward, 0},  // a game of no comments pays nothing
    };
    for (const Case& c : cases) {
        const RateGameResult r = RateGameResult::Decide(c.scores, c.correct, c.incorrect, c.all, 100.0);
        EXPECT_EQ(r.kind, c.kind) << c.scores << "/" << c.all;
        EXPECT_DOUBLE_EQ(r.amount, c.amount) << c.scores << "/" << c.all;
    }
    RateGameResult three;
    three.amount = 300;
    // The free share is 0.33 and not an exact third: 300 gives 99, where a third would be 100.
    EXPECT_DOUBLE_EQ(three.FreeAmount(), 99.0);
    three.amount = 1000;
    EXPECT_DOUBLE_EQ(three.FreeAmount(), 330.0);
    // A perfect game on a negative income pays 0 and takes nothing away.
    EXPECT_DOUBLE_EQ(RateGameResult::Decide(10, 10, 0, 10, -5.0).amount, 0.0);
}

class CommentRateControllerTest : public StreamsTestEnvironment {
  protected:
    void SetUp() override {
        StreamsTestEnvironment::SetUp();
        Progress()->AddLevel(Constants::RateGameStartLevel());
        // The progress is static and outlives a test, so it is set back before the scene is built.
        CommentRateController::progressForStart = 0;
        Build();
        resultToken = CommentRateController::OnResultEvent.Add(
            [this](const RateGameResult& r) { results.push_back(r); });
    }
    void TearDown() override {
        CommentRateController::OnResultEvent.Remove(resultToken);
        StreamsTestEnvironment::TearDown();
    }

    // Opens a game and waits for its first comment.
    void Open() {
        ASSERT_TRUE(rate->IsAvailableNow());
        rate->OnButtonClick();
        ASSERT_TRUE(rate->IsActive());
        // The first comment does not show at once, and Answer reads its sense, so one must be
        // there.
        Run(1.2);
        ASSERT_TRUE(panel->hasMessage());
    }
    // Answers the comment on show, right or wrong, and waits for the bar.
    void Answer(bool right) {
        const bool friendly = panel->currentMessage().sense == TypeMessageSense::Good;
        // Like is the right answer to a friendly comment and the wrong one to a rude comment, so
        // it is pressed when both flags agree. A rude comment answered rightly gives false and
        // true, which leads to dislike.
        if (friendly == right) {
            panel->OnLikeButtonClick();
        } else {
            panel->OnDislikeButtonClick();
        }
        // The panel ignores answers while the bar moves, so a shorter wait would lose the next
        // one.
        Run(0.7);
    }

    std::vector<RateGameResult> results;
    engine::Event<const RateGameResult&>::Token resultToken = 0;
};

TEST_F(CommentRateControllerTest, APerfectGameIsWonAndItsSumIsPaidOnce) {
    Open();
    EXPECT_FALSE(chat->IsActive()) << "the chat pauses during the game";
    for (int i = 0; i < 10; ++i) Answer(true);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, Kind::Win);
    EXPECT_EQ(results[0].correct, 10);
    EXPECT_FALSE(rate->IsActive());
    EXPECT_TRUE(chat->IsActive());
    EXPECT_EQ(PlayerData::StatisticWrapper()->RateGameWinCount(), 0)
        << "the won game is counted by its popup as it opens, and there is no popup here";
    const double income = Resources()->Economics().CurrentActiveIncome();
    EXPECT_DOUBLE_EQ(results[0].amount, std::floor(income * Constants::RateGamePerfectCoef()));

    // Read only now, so the difference holds nothing but the payment.
    const double soft = Resources()->SoftCurrency();
    EXPECT_TRUE(rate->TakeResult(true));
    EXPECT_FALSE(rate->TakeResult(true)) << "a second press pays nothing";
    EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft + results[0].amount);
    EXPECT_EQ(rate->Face(), CommentRateController::ButtonFace::LockedByProgress)
        << "the next game must be earned";
}

TEST_F(CommentRateControllerTest, AWrongAnswerCostsThePenaltyAndAnOrdinaryGamePaysAThirdWhenTakenFree) {
    Open();
    // The wrong answer comes first, while the scores are 0, to show that the penalty stops there.
    Answer(false);
    EXPECT_EQ(panel->currentScores(), 0) << "never below zero";
    for (int i = 0; i < 9; ++i) Answer(true);
    ASSERT_EQ(results.size(), 1u);
    // Nine right answers cannot make up for the one missed, so ten comments do not reach a win.
    EXPECT_EQ(results[0].kind, Kind::Reward);
    EXPECT_EQ(results[0].correct, 9);
    EXPECT_EQ(results[0].all, 10);
    const double soft = Resources()->SoftCurrency();
    EXPECT_TRUE(rate->TakeResult(false));
    EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft + results[0].FreeAmount());
}

TEST_F(CommentRateControllerTest, AGameLeftAfterOneWrongAnswerIsLostAndPaysNothing) {
    Open();
    Answer(false);
    const double soft = Resources()->SoftCurrency();
    // The escape key closes the game in the middle, and the answers given so far decide the
    // result.
    InputController::OnEscapeButtonPressedEvent.Invoke();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, Kind::Lose);
    EXPECT_EQ(results[0].incorrect, 1);
    // The result is accepted and used up although its amount is 0.
    EXPECT_TRUE(rate->TakeResult(false));
    EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft);
}

TEST_F(CommentRateControllerTest, LeavingBeforeAnyAnswerKeepsTheButtonAvailable) {
    int noActions = 0;
    const auto token = CommentRateController::OnCloseWithNoActionsEvent.Add([&] { ++noActions; });
    Open();
    panel->Close();
    // The second Close meets a panel that is already closed and must not raise the event again.
    panel->Close();
    EXPECT_EQ(noActions, 1);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(rate->PendingResult().has_value());
    EXPECT_TRUE(rate->IsAvailableNow());
    // The default of 1 tells a missing key from a stored 0, so the test passes only if opening the
    // game wrote the flag.
    EXPECT_EQ(engine::Preferences::GetInt(CommentRateController::IsFirstTimeAvailableKey, 1), 0);
    CommentRateController::OnCloseWithNoActionsEvent.Remove(token);
}

TEST_F(CommentRateControllerTest, AnswersWhileTheBarMovesAreIgnored) {
    Open();
    // No time passes between the three presses, so the first starts the bar and the other two fall
    // into its movement.
    panel->OnLikeButtonClick();
    panel->OnLikeButtonClick();
    panel->OnDislikeButtonClick();
    EXPECT_EQ(panel->currentCounter(), 1);
}

TEST_F(CommentRateControllerTest, AfterTheFreeFirstGameTheNextIsEarnedByFriendlyOrRudeChatMessages) {
    Open();
    for (int i = 0; i < 10; ++i) Answer(true);
    ASSERT_TRUE(rate->TakeResult(false));
    // The chat runs again after the game, and its own messages would add to the progress counted
    // below.
    chat->StopChat();
    EXPECT_FALSE(rate->IsAvailableNow());
    // Plain messages must not count. If they did, these five and the friendly ones that follow
    // would already reach the number needed.
    for (int i = 0; i < 5; ++i) ChatMessageContainer::NewMessageEvent.Invoke(TypeMessageSense::None);
    for (int i = 0; i < Constants::RateGameCountForStart() - 1; ++i)
        ChatMessageContainer::NewMessageEvent.Invoke(TypeMessageSense::Good);
    Run(1.0);
    EXPECT_FALSE(rate->IsAvailableNow());
    // The last message needed is a rude one, which shows that both senses count towards the same
    // total.
    ChatMessageContainer::NewMessageEvent.Invoke(TypeMessageSense::Bad);
    Run(1.0);
    EXPECT_TRUE(rate->IsAvailableNow());
    EXPECT_EQ(rate->Face(), CommentRateController::ButtonFace::Available);
}

}  // namespace
