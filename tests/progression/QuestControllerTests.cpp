/*
 * Plays the quest system against a real save: a controller is started on a scene object, game
 * events are raised by hand, and the tests compare quest records, currency and statistics. The
 * same quest is seen from two sides, the list inside the saved progress and the store that reads
 * its records from that list, and several tests check that the two agree after changes and
 * reloads. Multipliers and targets come from the constant rows below, so a changed row has to be
 * matched in the expectations.
 */
#include "progression/quests/QuestController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ProgressionTestEnvironment.h"
#include "core/CameraController.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "progression/quests/QuestCalculator.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/quests/QuestStore.h"
#include "progression/quests/QuestTasks.h"
#include "ui/popups/QuestPopups.h"
#include "ui/widgets/QuestViews.h"

namespace {

// Challenge rows: activation at level 3, appear every 10 s for 5 s, rewards x2 (quests) and x3 (challenges),
// money targets 5 x income, taps 5..10 x 10, every other count 2.
const std::vector<GeneralRow> kRows = {
    {112, "10"}, {113, "10"}, {114, "2"}, {115, "2"}, {116, "3"}, {117, "3"}, {118, "3"}, {119, "5"},
    {120, "5"},  {121, "5"},  {122, "2"}, {123, "2"}, {124, "2"}, {125, "2"}, {126, "2"}, {127, "2"},
    {128, "2"},  {129, "2"},  {130, "2"}, {131, "2"}, {132, "2"}, {133, "2"}, {134, "5"}, {135, "10"},
};

class QuestControllerTest : public ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        // The base set-up has installed tables without these rows and computed the income from
        // them, so the swap comes after it and the income is computed again.
        Install(kRows);
        Resources().Economics().RecalculateIncome();
        // The event outlives the test and the lambda holds this, so the token is kept for TearDown
        // to remove it.
        passToken = QuestBase::PassQuestEvent.Add([this](std::shared_ptr<BaseQuestData>) { ++passes; });
    }
    void TearDown() override {
        QuestBase::PassQuestEvent.Remove(passToken);
        ProgressionTest::TearDown();
    }

    // Attaches the controller to an object made through Make, so the base TearDown destroys it.
    // Init runs before PostInit; once both are done, a fresh save holds the level's main quest.
    QuestController* StartController() {
        controller = Make("Quests")->AddComponent<QuestController>();
        controller->Init();
        controller->PostInit();
        return controller;
    }
    // Simulates closing and reopening the game: the controller is destroyed, the store forgets its
    // records and the save is loaded again, so callers save first. Records taken earlier belong to
    // the old run and have to be looked up again by id.
    void Restart() {
        engine::DestroyImmediate(controller->gameObject());
        Frames(1);
        QuestStore::Reset();
        ASSERT_TRUE(PlayerData::Load());
        StartController();
    }
    // Clears the pause flag before each level-up, so a loop of calls gains one level per call:
    // nine calls take level 1 to 10.
    static void LevelUp() {
        Progress().IsProgressOnPause(false);
        Progress().LevelUp();
    }
    // Gives the live list inside the loaded progress, not a copy. Tests that need a record after a
    // reload or removal copy the element first, since a load replaces the progress it lives in.
    static std::vector<BaseQuestData>& Saved() { return Progress().QuestList(); }

    QuestController* controller = nullptr;
    int passes = 0;
    engine::Event<std::shared_ptr<BaseQuestData>>::Token passToken = 0;
};

}  // namespace

TEST_F(QuestControllerTest, QuestsAndTheirProgressLiveInTheSaveAndSurviveARestart) {
    StartController();
    ASSERT_EQ(Saved().size(), 1u) << "the level's main quest is given at scene start";
    const BaseQuestData main = Saved()[0];
    EXPECT_EQ(main.generalType, QuestGeneralType::Main);
    EXPECT_EQ(main.taskType, QuestTaskType::GetRank);
    EXPECT_EQ(main.targetValue, 1.0);
    EXPECT_EQ(main.rewardValue, static_cast<int64_t>(2 * std::trunc(QuestCalculator::Income())));

    // A partly filled level counts for 0.9 of a step at most: 100 of 200 points is 0.5, times 0.9
    // times the target 1 gives 0.45.
    Progress().AddLevelProgress(100);  // half of the next level's 200
    EXPECT_NEAR(Saved()[0].progressValue, 0.45, 1e-6) << "the saved record follows the level's progress";
    controller->AddChellangeButtonClick();
    ASSERT_EQ(Saved().size(), 2u);
    const BaseQuestData challenge = Saved()[1];
    ASSERT_TRUE(PlayerData::Save());

    Restart();
    ASSERT_EQ(Saved().size(), 2u) << "no second main quest for the same level";
    EXPECT_EQ(Saved()[0].id, main.id);
    EXPECT_NEAR(Saved()[0].progressValue, 0.45, 1e-6);
    EXPECT_EQ(Saved()[1], challenge);
    EXPECT_EQ(controller->questList.size(), 2u) << "both quests count again";
    ASSERT_NE(QuestStore::Find(challenge.id), nullptr);
}

// The store reads its records again after every load of the saved game, whatever address the new record
// takes: several loads in a row with nothing asking for quests between them let a later record reuse the
// memory of the one the records were first read from.
TEST_F(QuestControllerTest, AReloadedSaveBringsItsOwnQuestsAndNoneOfTheOneBefore) {
    StartController();
    ASSERT_EQ(QuestStore::Records().size(), 1u);
    const BaseQuestData main = Saved()[0];
    engine::DestroyImmediate(controller->gameObject());
    Frames(1);

    // The record on disk holds no quest (another game's save); the store still holds the old one. The
    // record is dropped before the next load, so the new one may well take its memory.
    Saved().clear();
    ASSERT_TRUE(PlayerData::Save());
    PlayerData::ResetForTests();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayerData::Load());
    EXPECT_TRUE(QuestStore::Records().empty()) << "no quest of the save before the reload";
    EXPECT_EQ(QuestStore::Find(main.id), nullptr);

    // And the reverse: a save holding a quest brings it.
    Saved().push_back(main);
    ASSERT_TRUE(PlayerData::Save());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayerData::Load());
    ASSERT_EQ(QuestStore::Records().size(), 1u);
    EXPECT_EQ(*QuestStore::Records().front(), main);
}

TEST_F(QuestControllerTest, APassedQuestWaitsForItsCollectionAndIsPaidOnceTheRewardItPromised) {
    StartController();
    const BaseQuestData main = Saved()[0];
    const double soft = Resources().SoftCurrency();
    // The main quest of level 1 has target 1, so going to level 2 completes it.
    LevelUp();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(Resources().SoftCurrency(), soft) << "nothing is paid before the player collects it";
    // This shared pointer keeps the record alive after the store drops it, so the same record can
    // be offered for collection a second time below.
    const auto record = QuestStore::Find(main.id);
    ASSERT_NE(record, nullptr) << "the completed quest waits in the save";
    EXPECT_EQ(PlayerData::StatisticWrapper()->QuestCompleteCount(), 0);

    // Collected from the slot: paid once, gone from the save, the next main quest given.
    SlotController::OnQuestCompletedEvent.Invoke(record);
    EXPECT_EQ(Resources().SoftCurrency(), soft + static_cast<double>(main.rewardValue));
    EXPECT_EQ(QuestStore::Find(main.id), nullptr);
    EXPECT_EQ(PlayerData::StatisticWrapper()->QuestCompleteCount(), 1);
    ASSERT_EQ(Saved().size(), 1u) << "level 2 gives the next main quest";
    EXPECT_EQ(Saved()[0].targetValue, 2.0);
    QuestListPopup::OnQuestCompletedEvent.Invoke(record);
    EXPECT_EQ(Resources().SoftCurrency(), soft + static_cast<double>(main.rewardValue)) << "collected once";

    // A quest still running cannot be collected.
    const auto running = QuestStore::Find(Saved()[0].id);
    QuestListPopup::OnQuestCompletedEvent.Invoke(running);
    EXPECT_NE(QuestStore::Find(running->id), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "is not complete; nothing collected"));

    // A saved challenge that had reached its target already completes on loading, never counts on, and is
    // still offered for collection: paid once when collected.
    auto done = std::make_shared<BaseQuestData>(QuestStore::NewQuestId(), QuestGeneralType::Challenge,
                                                QuestTaskType::GetTapCount, "n", "i", 60, 50, 777);
    ASSERT_TRUE(QuestStore::AddQuest(done));
    ASSERT_TRUE(PlayerData::Save());
    const double before = Resources().SoftCurrency();
    passes = 0;
    Restart();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(Resources().SoftCurrency(), before);
    // The restart built new records, so the one to collect is looked up by id rather than taken
    // from done.
    const auto kept = QuestStore::Find(done->id);
    ASSERT_NE(kept, nullptr);
    // A tap would raise a running tap challenge to 61; a finished one must keep 60 and not pass a
    // second time.
    CameraController::OnClickEvent.Invoke({});
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(kept->progressValue, 60);
    SlotController::OnQuestCompletedEvent.Invoke(kept);
    EXPECT_EQ(Resources().SoftCurrency(), before + 777);
    EXPECT_EQ(QuestStore::Find(done->id), nullptr);
    EXPECT_FALSE(Logged(engine::LogType::Error, "questObject not found"));
}

TEST_F(QuestControllerTest, QuestIdsAreUnique) {
    StartController();
    std::set<int> ids;
    for (const auto& q : QuestStore::Records()) ids.insert(q->id);
    // Each draw is compared with the ids in use; drawn ids are not stored, so two equal draws
    // would not fail here.
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(ids.count(QuestStore::NewQuestId()));
    const int used = QuestStore::Records().front()->id;
    auto twin = std::make_shared<BaseQuestData>(used, QuestGeneralType::Challenge, QuestTaskType::GetDonate,
                                                "n", "i", 0, 2, 1);
    EXPECT_FALSE(QuestStore::AddQuest(twin));
    EXPECT_EQ(Saved().size(), 1u);

    // Two saved records of one id (an older save): only the first is kept.
    Saved().push_back(Saved()[0]);
    QuestStore::Reset();
    EXPECT_EQ(QuestStore::Records().size(), 1u);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "a second saved quest with id"));
}

TEST_F(QuestControllerTest, TheChallengeCapHoldsHoweverAChallengeArrives) {
    StartController();
    controller->AddChellangeButtonClick();
    controller->AddChellangeButtonClick();
    ASSERT_EQ(controller->ChellangeCount(), 2);
    controller->AddChellangeButtonClick();
    EXPECT_TRUE(Logged(engine::LogType::Error, "Cant create chellange, cause count is maximum"));
    controller->StartVote();
    EXPECT_FALSE(controller->IsChellangeVoting());
    EXPECT_TRUE(Logged(engine::LogType::Error, "Cant offer new chellange, cause count is maximum"));
    // Built by hand because a vote is refused at the cap; the event below stands for an offer
    // accepted after the places filled up.
    auto offered = std::make_shared<BaseQuestData>(QuestStore::NewQuestId(), QuestGeneralType::Challenge,
                                                   QuestTaskType::GetDonate, "n", "i", 0, 2, 5);
    ChellangeOfferPopup::StartNewQuestEvent.Invoke(offered);
    EXPECT_EQ(controller->ChellangeCount(), 2) << "an accepted offer does not pass the cap";
    EXPECT_EQ(QuestStore::Find(offered->id), nullptr);

    // Giving one up frees a place; the offer is then taken.
    QuestListPopup::OnQuestCancelledEvent.Invoke(QuestStore::GetAllChellangeQuests().front());
    EXPECT_EQ(PlayerData::StatisticWrapper()->ChallengeCancelledCount(), 1);
    ChellangeOfferPopup::StartNewQuestEvent.Invoke(offered);
    EXPECT_EQ(controller->ChellangeCount(), 2);
    EXPECT_NE(QuestStore::Find(offered->id), nullptr);
}

TEST_F(QuestControllerTest, VotesDrawOnlyFromFreeTaskTypes) {
    StartController();
    EXPECT_EQ(controller->FreeChellangesList.size(), 12u) << "no rating-game tasks before level 10";
    controller->StartVote();
    ASSERT_TRUE(controller->IsChellangeVoting());
    const auto drawn = controller->VoteData();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(QuestStore::Find(drawn->id), nullptr) << "a vote's challenge is not saved until accepted";
    ChellangeOfferPopup::CancelQuestEvent.Invoke();
    EXPECT_FALSE(controller->IsChellangeVoting());

    controller->FreeChellangesList.clear();
    controller->StartVote();
    EXPECT_FALSE(controller->IsChellangeVoting()) << "nothing to draw: no vote";
    controller->AddChellangeButtonClick();
    EXPECT_EQ(controller->ChellangeCount(), 0);

    for (int i = 1; i < 10; ++i) LevelUp();
    ASSERT_EQ(Progress().Level(), 10);
    // The list was emptied above and has to be built again. From level 10 the build already
    // includes the rating types, so adding them once more must change nothing.
    controller->InitFreeChellanges();
    EXPECT_EQ(controller->FreeChellangesList.size(), 15u);
    controller->AddRateGameTypes();
    EXPECT_EQ(controller->FreeChellangesList.size(), 15u) << "never listed twice";
}

TEST_F(QuestControllerTest, TargetsAndRewardsComeFromTheLiveIncomeWithoutWrapping) {
    // Raises the first location's income to 1000000000, where three times the income is
    // 3000000000, above the 32-bit limit of 2147483647.
    Install(kRows, "1000000000");
    Resources().Economics().RecalculateIncome();
    const double income = std::trunc(QuestCalculator::Income());
    ASSERT_GT(income * 3, 2147483647.0) << "the products leave the 32-bit range";
    EXPECT_EQ(QuestCalculator::GetRewardValue(QuestTaskType::GetDonate), static_cast<int64_t>(3 * income));
    EXPECT_EQ(QuestCalculator::GetRewardValue(QuestTaskType::GetRank), static_cast<int64_t>(2 * income));
    EXPECT_EQ(QuestCalculator::GetTargetValue(QuestTaskType::GetMoney), 5 * income);
    // The tap target is random, 5 to 10 times 10, so several draws are checked: 50 and 100 are
    // allowed, 55 is not.
    for (int i = 0; i < 20; ++i) {
        const double taps = QuestCalculator::GetTargetValue(QuestTaskType::GetTapCount);
        EXPECT_EQ(std::fmod(taps, 10.0), 0.0);
        EXPECT_GE(taps, 50.0);
        EXPECT_LE(taps, 100.0);
    }
    // Values outside the reward's range are clamped at both ends: converting 1e30 directly to a
    // 64-bit integer is undefined in C++, and a negative amount becomes 0.
    EXPECT_EQ(QuestCalculator::Saturate(1e30), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(QuestCalculator::Saturate(-4), 0);
    // The calculator has no target for a location; that one depends on the player's level and is
    // worked out when the controller sets the quest up.
    EXPECT_EQ(QuestCalculator::GetTargetValue(QuestTaskType::GetLocation), 0.0);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Quest controller: unknown MainQuest type"));
}

// Runs each task alone on its own object, without a controller, so the progress in the record
// comes from that task and not from other quests.
TEST_F(QuestControllerTest, EachTaskCountsItsLiveGameEvent) {
    struct Case {
        QuestTaskType type;
        double target;
        std::function<void()> play;
        double expected;
    };
    // The expected values show what must not count: 5 hard currency is left out of the 250, a like
    // or ban raised with false adds nothing, and a second sponsor stops at the target 1. The cases
    // share one save, so level and currency changes carry over to later ones.
    const std::vector<Case> cases = {
        {QuestTaskType::GetMoney, 1000,
         [] {
             (void)Resources().AddCurrency(Data::CurrencyType::Soft, 250);
             (void)Resources().AddCurrency(Data::CurrencyType::Hard, 5);
         },
         250},
        {QuestTaskType::GetTapCount, 50,
         [] {
             CameraController::OnClickEvent.Invoke({});
             CameraController::OnClickEvent.Invoke({});
         },
         2},
        {QuestTaskType::GetLikeInRateGame, 2,
         [] {
             QuestEventHooks::LikeEvent.Invoke(false);
             QuestEventHooks::LikeEvent.Invoke(true);
         },
         1},
        {QuestTaskType::GetBanInRateGame, 2, [] { QuestEventHooks::BanEvent.Invoke(false); }, 0},
        {QuestTaskType::GetSponsor, 1,
         [] {
             QuestEventHooks::SponsorEvent.Invoke();
             QuestEventHooks::SponsorEvent.Invoke();
         },
         1},
        {QuestTaskType::GetDonate, 2, [] { QuestEventHooks::DonateEvent.Invoke(); }, 1},
        {QuestTaskType::GetNewImprovement, 1,
         [] { Progress().Improvements().NewImprovementEvent.Invoke(Data::ImprovementsType::Lamp); }, 1},
        {QuestTaskType::GetNewLevel, 1, [] { Progress().AddLevelProgress(1000); }, 0.9},
        {QuestTaskType::GetRank, 3,
         [] {
             Progress().AddLevelProgress(50);
             LevelUp();
         },
         1},
    };
    for (const auto& c : cases) {
        auto* object = Make("task");
        QuestBase* task = AddQuestTask(*object, c.type);
        ASSERT_NE(task, nullptr);
        auto record = std::make_shared<BaseQuestData>(QuestStore::NewQuestId(), QuestGeneralType::Challenge,
                                                      c.type, "n", "i", 0, c.target, 1);
        ASSERT_TRUE(QuestStore::AddQuest(record));
        // The order matters: the record is in the store first, is then handed to the task, and
        // only after that does the task start.
        task->SetQuestData(record);
        task->StartQuest();
        c.play();
        EXPECT_NEAR(record->progressValue, c.expected, 1e-6) << "task type " << static_cast<int>(c.type);
        EXPECT_NEAR(QuestStore::Find(record->id)->progressValue, record->progressValue, 1e-9);
        // Destroyed at once rather than with the fixture, so the next case's events do not reach
        // this task.
        engine::DestroyImmediate(object);
    }
    EXPECT_EQ(CameraController::OnClickEvent.Count(), 0u) << "destroyed tasks stop listening";
}

TEST_F(QuestControllerTest, AStreamChallengeWithoutARunningEventIsCancelled) {
    StartController();
    auto stream = std::make_shared<BaseQuestData>(QuestStore::NewQuestId(), QuestGeneralType::Challenge,
                                                  QuestTaskType::GetStreamEvent, "n", "i", 0, 1, 9);
    ChellangeOfferPopup::StartNewQuestEvent.Invoke(stream);
    ASSERT_NE(QuestStore::Find(stream->id), nullptr);
    QuestController::CheckStreamChallengeEvent.Invoke();
    EXPECT_EQ(QuestStore::Find(stream->id), nullptr);
    EXPECT_EQ(PlayerData::StatisticWrapper()->ChallengeCancelledCount(), 1);
}

TEST_F(QuestControllerTest, CheatKeysDoNothingOutsideDeveloperBuilds) {
#if defined(TAPCAST_DEVELOPER_BUILD)
    GTEST_SKIP() << "a developer build has them";
#endif
    StartController();
    const double soft = Resources().SoftCurrency();
    engine::Input::QueueKeyDown(engine::KeyCode::A);
    engine::Input::QueueKeyDown(engine::KeyCode::E);
    // Queued keys become visible when a frame begins, so BeginFrame comes before the update that
    // reads them. The update is called directly, without stepping the runtime.
    engine::Input::BeginFrame();
    controller->CustomeUpdate();
    EXPECT_EQ(Resources().SoftCurrency(), soft);
    EXPECT_FALSE(controller->IsChellangeVoting());
    // Clears the pressed keys, which would otherwise carry over to the next test.
    engine::Input::Reset();
}

TEST_F(QuestControllerTest, ALocationQuestCountsTheMissingLevelsAndCompletesOnTheVisit) {
    StartController();
    for (int i = 1; i < 7; ++i) LevelUp();
    ASSERT_EQ(Progress().Level(), 7);
    // The second location opens at level 12.
    auto quest = controller->SetupGeneralQuestData(QuestTaskType::GetLocation, "n", "i", 1);
    // Opening level 12 less current level 7 leaves 5 levels to gain.
    EXPECT_EQ(quest->targetValue, 5.0);
    // The location's index, 1, is kept in the preferences under the quest's id; the default -1
    // tells a missing entry from a real index.
    EXPECT_EQ(engine::Preferences::GetInt(std::to_string(quest->id), -1), 1);
    auto* object = Make("task");
    auto* task = dynamic_cast<GetLocationQuest*>(AddQuestTask(*object, QuestTaskType::GetLocation));
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(QuestStore::AddQuest(quest));
    task->SetQuestData(quest);
    task->StartQuest();
    // Eight levels bring the player to 15, past the opening at 12, yet the fill stops at 0.9 of 5,
    // which is 4.5. The rest is given only by the visit.
    for (int i = 0; i < 8; ++i) LevelUp();
    EXPECT_NEAR(quest->progressValue, 4.5, 1e-5) << "levels fill it to 90 % at most";
    task->Check();
    EXPECT_FALSE(task->HasCompleted());
    Progress().AddUsedLocation(1);
    task->Check();
    EXPECT_TRUE(task->HasCompleted());
    EXPECT_EQ(quest->progressValue, 5.0);
}
