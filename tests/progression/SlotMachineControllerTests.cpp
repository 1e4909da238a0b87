/*
 * Drives a slot machine controller through simulated frames and checks what a spin costs, what it
 * grants and when. The usual path is a small result table, StartController, TrySpin at the lever,
 * then frames until the reward is taken, with currency compared before and after. Table, saved
 * progress, preferences and events are shared state outside the controller, so each test sets what
 * it needs before pulling the lever. A won result is kept as pending until it is granted, which
 * lets it outlive an unconfirmed clock or a killed process.
 */
#include "progression/slots/SlotMachineController.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProgressionTestEnvironment.h"
#include "data/config/MyTimer.h"
#include "data/config/RemoteConfig.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Preferences.h"
#include "progression/slots/SlotMachineRewards.h"

namespace {

// Hard currency 3 a spin, so a grant is easy to count; the gift box is the table's last result.
constexpr const char* kTable = R"({"SlotMachineResultList": [
    {"name": "Bitz", "id": 2, "Type": 2, "Probability": 1, "RewardValue": 3, "combination": [-1, -1, 3, -1, -1]},
    {"name": "GiftBox", "id": 11, "Type": 4, "Probability": 1, "RewardValue": 1, "combination": [-1, -1, -1, -1, 3]}
]})";

class SlotMachineControllerTest : public ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        UseTable(kTable);
        // A machine not yet used offers the gift box alone, so without this the spins would not
        // pay the expected 3 hard currency.
        Progress().IsSlotMachineUsed(true);
    }
    void TearDown() override {
        // The screens' requests had listeners of this test only.
        SlotMachineController::OnPremiumSpinPopupRequestEvent.Clear();
        // These events are static and the tests' lambdas capture locals by reference. A listener
        // left here would write to variables that no longer exist when a later test raises the
        // event.
        SlotMachineController::OnBuySpinPopupRequestEvent.Clear();
        SlotMachineController::OnSlotMachineViewChangedEvent.Clear();
        ProgressionTest::TearDown();
    }

    static void UseTable(const char* text) {
        Data::SlotMachineResultInfo::SetInstance(Data::SlotMachineResultInfo::FromJson(text));
    }
    static void Mode(int mode) { engine::Preferences::SetInt("roulette_spin_mode", mode); }
    // Sets the balance to exactly count: AddCurrency adds to what is there, so the old tokens are
    // cleared first, and zero simply stays cleared.
    static void Tokens(double count) {
        Resources().ClearSpinCurrency();
        if (count > 0) (void)Resources().AddCurrency(Data::CurrencyType::Spin, count);
    }

    // CheckAccessable follows Init because it is the step that takes in the clock and the daily
    // lock. Tests that change either one later call it again.
    SlotMachineController* StartController() {
        controller = Make("SlotMachine")->AddComponent<SlotMachineController>();
        controller->Init();
        controller->CheckAccessable();
        return controller;
    }
    // Steps frames until the spin's reward has been taken (or the time is up).
    void RunUntilRewarded(double seconds = 15.0) {
        // At most 15 * 60 = 900 frames. Running out of time fails nothing here; the caller's next
        // expectation shows it. The loop ends at once if the flag is still set, so a spin or a
        // pending reward must already be under way.
        for (double t = 0; t < seconds && !controller->IsRewardIssued(); t += 1.0 / 60.0) Frames(1);
    }

    // Belongs to the game object made in StartController, not to the fixture; once that object is
    // destroyed the pointer is stale until the next StartController.
    SlotMachineController* controller = nullptr;
};

}  // namespace

TEST_F(SlotMachineControllerTest, TheLeverFollowsTheSpinMode) {
    int premiumOffers = 0, shops = 0;
    bool offerFlag = false;
    SlotMachineController::OnPremiumSpinPopupRequestEvent.Add([&](bool open, bool flag) {
        // The comma keeps both assignments under the if, so a request to close neither counts nor
        // overwrites the flag.
        if (open) ++premiumOffers, offerFlag = flag;
    });
    SlotMachineController::OnBuySpinPopupRequestEvent.Add([&] { ++shops; });
    StartController();
    ASSERT_TRUE(controller->IsFree());

    // Mode 0: the free spin, then the premium offer while the day's spin is locked.
    Mode(0);
    const double hard = Resources().HardCurrency();
    controller->TrySpin();
    EXPECT_FALSE(controller->IsFree());
    // A pull while the reels turn is refused, not queued: the balance below rises by 3, not 6.
    controller->TrySpin();
    EXPECT_TRUE(Logged(engine::LogType::Error, "SlotMachine is not ready"));
    RunUntilRewarded();
    EXPECT_EQ(Resources().HardCurrency(), hard + 3);
    EXPECT_FALSE(Progress().IsFreeSpinAvailable()) << "the result locked the day's free spin";
    EXPECT_TRUE(controller->IsPremiumSpin());
    EXPECT_EQ(controller->currentView(), SlotMachineView::Premium);
    controller->TrySpin();
    EXPECT_EQ(premiumOffers, 1);
    EXPECT_EQ(offerFlag, controller->HasUnlockedGiftBox());
    EXPECT_TRUE(controller->IsFree()) << "the offer spins nothing by itself";

    // Mode 1: a token a spin; none left opens the shop and charges nothing.
    Mode(1);
    Tokens(2);
    controller->TrySpin();
    // Read before any frame runs: the token goes when the lever is pulled, 2 - 1 = 1, not when the
    // reels stop.
    EXPECT_EQ(Resources().SpinCurrency(), 1);
    RunUntilRewarded();
    Tokens(0);
    controller->TrySpin();
    EXPECT_EQ(shops, 1);
    EXPECT_EQ(Resources().SpinCurrency(), 0);
    EXPECT_TRUE(controller->IsFree());

    // A premium spin bought at the machine starts at once, five-fold.
    Mode(0);
    // Read again here so the mode 1 spin's reward is not counted; the premium spin then adds 3 * 5
    // = 15.
    const double before = Resources().HardCurrency();
    controller->OpenSlotMachinePopup();
    controller->OnPremiumSpinBoughtHandler();
    EXPECT_FALSE(controller->IsFree());
    RunUntilRewarded();
    EXPECT_EQ(Resources().HardCurrency(), before + 15);
}

TEST_F(SlotMachineControllerTest, ARefusedSpinChargesNothingAndLeavesTheMachineFree) {
    // Neither ordinary result fits three reels: one wants four symbols, one lacks fillers.
    UseTable(R"({"SlotMachineResultList": [
        {"name": "Four", "id": 0, "Type": 2, "Probability": 1, "RewardValue": 3, "combination": [4]},
        {"name": "Short", "id": 1, "Type": 2, "Probability": 1, "RewardValue": 3, "combination": [2, -1, -1]},
        {"name": "GiftBox", "id": 11, "Type": 4, "Probability": 1, "RewardValue": 1, "combination": [-1, -1, -1, -1, 3]}
    ]})");
    Mode(1);
    Tokens(1);
    StartController();
    EXPECT_TRUE(Logged(engine::LogType::Error, "result 0 (Four) cannot be shown on 3 reels"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "result 1 (Short) cannot be shown on 3 reels"));
    EXPECT_EQ(controller->unplayableResults(), (std::vector<int>{0, 1}));
    // The gift box would fit the reels, but the table's last result stays out of ordinary spins,
    // so nothing is left to show.
    controller->TrySpin();
    EXPECT_EQ(Resources().SpinCurrency(), 1) << "no token was taken";
    EXPECT_TRUE(controller->IsFree());
    // A reward left pending here would be paid out at a later start for a spin that never turned.
    EXPECT_FALSE(SlotMachineRewards::HasPending());
    EXPECT_TRUE(Logged(engine::LogType::Error, "nothing was charged"));
}

TEST_F(SlotMachineControllerTest, OutcomesOfTheFirstSpinOfPremiumSpinsAndTheirSymbols) {
    StartController();
    // Changed after the start on purpose: the outcome list follows the flag as it is at the call.
    Progress().IsSlotMachineUsed(false);
    ASSERT_TRUE(controller->HasUnlockedGiftBox());
    auto first = controller->GetCombinationInfoList(false);
    ASSERT_EQ(first.size(), 1u) << "the first spin can only win the gift box";
    EXPECT_EQ(first[0].RewardIdList, (std::vector<int>{11}));
    // The gift box's combination has 3 at index 4: the index is the symbol and the value is how
    // many reels show it.
    EXPECT_EQ(first[0].Values, (std::vector<int>{4, 4, 4}));

    Progress().IsSlotMachineUsed(true);
    auto ordinary = controller->GetCombinationInfoList(true);
    ASSERT_EQ(ordinary.size(), 1u) << "the last result stays out of ordinary spins";
    EXPECT_EQ(ordinary[0].RewardIdList, (std::vector<int>{2, 11})) << "a premium spin adds the gift box";
    EXPECT_TRUE(ordinary[0].IsPremium);

    Data::SlotMachineResult three{"a", 0, Data::SlotMachineRewardType::Money, 1, 1, {3, 0, 0, -1}};
    EXPECT_EQ(controller->GetFullCombination(three), (std::vector<int>{0, 0, 0}));
    // Two reels show symbol 0 and one needs a filler. An entry of 0 lets symbols 1 and 2 fill it,
    // while -1 keeps symbol 3 out.
    Data::SlotMachineResult two{"b", 0, Data::SlotMachineRewardType::Money, 1, 1, {2, 0, 0, -1}};
    // The filler and its reel may differ from call to call, hence the repeats. Sorting puts the
    // two zeros first and leaves the filler at index 2.
    for (int i = 0; i < 20; ++i) {
        auto symbols = *controller->GetFullCombination(two);
        std::sort(symbols.begin(), symbols.end());
        EXPECT_EQ(std::count(symbols.begin(), symbols.end(), 0), 2);
        EXPECT_TRUE(symbols[2] == 1 || symbols[2] == 2);
    }
}

TEST_F(SlotMachineControllerTest, AResultWaitsForServerTimeAndIsThenGrantedOnce) {
    StartController();
    const double hard = Resources().HardCurrency();
    controller->TrySpin();
    // The clock stops being confirmed before the reels stop.
    TimeSyncer::IsDeviceUsingRealTime = false;
    controller->CheckAccessable();
    // 480 frames, 8 seconds at 60 a second, pass with the clock unconfirmed.
    Frames(60 * 8);
    EXPECT_FALSE(controller->IsRewardIssued());
    EXPECT_EQ(Resources().HardCurrency(), hard) << "held, not granted";
    EXPECT_EQ(SlotMachineRewards::Pending(), (std::vector<int>{2})) << "and not dropped";

    TimeSyncer::IsDeviceUsingRealTime = true;
    controller->CheckAccessable();
    // The second call is deliberate: confirming the time twice must still grant 3, not 6.
    controller->CheckAccessable();
    RunUntilRewarded();
    EXPECT_EQ(Resources().HardCurrency(), hard + 3);
    EXPECT_FALSE(SlotMachineRewards::HasPending());
    Frames(120);
    EXPECT_EQ(Resources().HardCurrency(), hard + 3);
}

TEST_F(SlotMachineControllerTest, AGameKilledMidSpinGrantsTheRewardOnceAtTheNextStart) {
    ASSERT_TRUE(PlayerData::Save());
    const double hard = Resources().HardCurrency();
    // An open SQLite connection must not be carried across fork, so the parent closes the store
    // and each process opens its own.
    engine::Preferences::Close();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves only by _exit or a signal; returning would run the rest of the test a
    // second time. It reports through exit codes, as a failed expectation here would not reach the
    // parent.
    if (pid == 0) {
        // The game: a spin starts, and the process dies while the reels turn.
        std::string error;
        if (!engine::Preferences::Open((dataDir / "prefs.sqlite").string(), &error) || !PlayerData::Load())
            _exit(2);
        StartController();
        controller->TrySpin();
        Frames(30);
        if (controller->IsRewardIssued() || !SlotMachineRewards::HasPending()) _exit(3);
        // SIGKILL runs no destructors and no late save, so only what the spin had already written
        // to disk survives.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // The next start.
    OpenStore();
    // The parent's memory still holds the state from before the fork, so settings and player data
    // are read again from the reopened store.
    SPlayerPrefs::ReloadSettings();
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_EQ(SlotMachineRewards::Pending(), (std::vector<int>{2})) << "the paid spin's reward was saved";
    EXPECT_EQ(Resources().HardCurrency(), hard);
    // No TrySpin follows: starting the controller is enough to take up the pending reward.
    StartController();
    RunUntilRewarded();
    EXPECT_TRUE(controller->IsFree());
    EXPECT_EQ(Resources().HardCurrency(), hard + 3);
    EXPECT_FALSE(Progress().IsFreeSpinAvailable()) << "the interrupted spin used the day's free spin";

    // And the start after that grants nothing more.
    engine::DestroyImmediate(controller->gameObject());
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_EQ(Resources().HardCurrency(), hard + 3);
    EXPECT_FALSE(SlotMachineRewards::HasPending());
    StartController();
    Frames(60 * 4);
    EXPECT_EQ(Resources().HardCurrency(), hard + 3);
}

TEST_F(SlotMachineControllerTest, SpinOffersAreCheckedBeforeAnyMoneyMoves) {
    RemoteConfig::RemoteConfig::UpdateSpinPricesRoot();
    StartController();
    (void)Resources().AddCurrency(Data::CurrencyType::Hard, 25 - Resources().HardCurrency());
    Tokens(0);
    struct Case {
        const char* id;
        int amount;
        bool bought;
        double hardAfter;
        double tokensAfter;
    };
    // The default prices: spin1 10, spin5 20, spin10 30.
    const std::vector<Case> cases = {
        {"spin7", 1, false, 25, 0},    // no such offer: no price
        {"spin1", 0, false, 25, 0},    // nothing to sell
        {"spin10", 10, false, 25, 0},  // too dear
        {"spin5", 5, true, 5, 5},
    };
    // The cases share one balance, so their order matters. The three refusals leave 25 untouched
    // (spin10 costs 30), then spin5 takes 25 - 20 = 5 and gives 5 tokens. The price goes by the
    // offer, not by the amount.
    for (const auto& c : cases) {
        EXPECT_EQ(controller->BuySpins(c.id, c.amount), c.bought) << c.id;
        EXPECT_EQ(Resources().HardCurrency(), c.hardAfter) << c.id;
        EXPECT_EQ(Resources().SpinCurrency(), c.tokensAfter) << c.id;
    }
}

TEST_F(SlotMachineControllerTest, TheDailyLockEndsWhenItsTimeHasRun) {
    std::vector<SlotMachineView> views;
    SlotMachineController::OnSlotMachineViewChangedEvent.Add([&](SlotMachineView v) { views.push_back(v); });
    StartController();
    for (const int mode : {0, 1}) {
        Mode(mode);
        Tokens(0);
        Progress().LockFreeSpin();
        ASSERT_FALSE(Progress().IsFreeSpinAvailable());
        controller->CheckAccessable();
        EXPECT_FALSE(Progress().IsFreeSpinAvailable()) << "a fresh lock holds";
        // The clock moves a day on.
        MyTimer::StopCustomeTimer("BlockFreeSpin");
        // A day is 86400 seconds; starting the timer 86401 seconds back puts its end one second in
        // the past.
        MyTimer::StartCustomeTimerWithDateTime("BlockFreeSpin", MyTimer::Now().AddSeconds(-86401));
        controller->CheckAccessable();
        EXPECT_TRUE(Progress().IsFreeSpinAvailable()) << "mode " << mode;
        EXPECT_EQ(Resources().SpinCurrency(), mode == 1 ? 1 : 0) << "mode 1 gives a token back";
    }
    // CheckAccessable has run five times, once at the start and twice per mode, yet the listener
    // heard a single change.
    EXPECT_EQ(views, (std::vector<SlotMachineView>{SlotMachineView::Default}));
}
