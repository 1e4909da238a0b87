// A premium spin bought from the store is owed to the slot machine in the saved game from the save that
// records its grant until the save that keeps the spin's rewards: it turns once, whether it was bought with
// the machine on screen, delivered by the store at start-up, or the game died on the way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "ProgressionTestEnvironment.h"
#include "core/MainController.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Preferences.h"
#include "platform/StoreStandIn.h"
#include "progression/slots/SlotMachineController.h"
#include "progression/slots/SlotMachineRewards.h"
#include "services/store/StorePurchases.h"

namespace {

// Hard currency 3 a spin (15 for a premium one), so a grant is easy to count; the gift box is last.
constexpr const char* kTable = R"({"SlotMachineResultList": [
    {"name": "Bitz", "id": 2, "Type": 2, "Probability": 1, "RewardValue": 3, "combination": [-1, -1, 3, -1, -1]},
    {"name": "GiftBox", "id": 11, "Type": 4, "Probability": 1, "RewardValue": 1, "combination": [-1, -1, -1, -1, 3]}
]})";
constexpr double kPremiumBitz = 15;

class PremiumSpinTest : public ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        Data::SlotMachineResultInfo::SetInstance(Data::SlotMachineResultInfo::FromJson(kTable));
        engine::Preferences::SetInt("roulette_spin_mode", 0);
        Progress().IsSlotMachineUsed(true);
        ASSERT_TRUE(PlayerData::Save());
    }
    void TearDown() override {
        if (offerClosedToken != 0) StorePurchases::OnPremiumSpinBoughtEvent.Remove(offerClosedToken);
        platform::StoreStandIn::SetNextOutcome("");
        ProgressionTest::TearDown();
    }

    // As the main screen does once the offer has closed: the machine is told to turn the bought spin. A
    // process that started the game's screens already has that link (it lives for the process).
    void SpinWhenTheOfferCloses() {
        if (!StorePurchases::OnPremiumSpinBoughtEvent.Empty()) return;
        offerClosedToken = StorePurchases::OnPremiumSpinBoughtEvent.Add(
            [] { MainController::OnPremiumSpinBoughtEvent.Invoke(); });
    }
    SlotMachineController* StartController() {
        controller = Make("SlotMachine")->AddComponent<SlotMachineController>();
        controller->Init();
        controller->CheckAccessable();
        return controller;
    }
    // Frames of the game: the main controller drives the machine's update once a frame.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (controller != nullptr) controller->CustomeUpdate();
        }
    }
    // Frames until a spin has turned and its reward was taken (or the time is up).
    void RunUntilRewarded(double seconds = 15.0) {
        Play(2);
        for (double t = 0; t < seconds && !controller->IsRewardIssued(); t += 1.0 / 60.0) Play(1);
    }
    static int Owed() { return PlayerData::StoreLedger()->PendingPremiumSpins; }
    static std::size_t SuperSpinGrants() {
        std::size_t n = 0;
        for (const auto& g : PlayerData::StoreLedger()->Grants)
            if (g.ProductKey == "super_spin") ++n;
        return n;
    }
    // A restart of the game: the record read again from disk, owed purchases delivered, the machine anew.
    void Restart() {
        if (controller != nullptr) engine::DestroyImmediate(controller->gameObject());
        controller = nullptr;
        ASSERT_TRUE(PlayerData::Load());
        (void)StorePurchases::DeliverOwed();
    }

    SlotMachineController* controller = nullptr;
    std::size_t offerClosedToken = 0;
};

}  // namespace

TEST_F(PremiumSpinTest, ASpinBoughtWithNoMachineWaitsInTheSaveAndTurnsOncePremiumOnScreen) {
    ASSERT_TRUE(Progress().IsFreeSpinAvailable());
    const double hard = Resources().HardCurrency();

    // Bought while no machine runs (the store delivers it as the game starts): owed, on disk, with its line.
    ASSERT_EQ(StorePurchases::Buy("super_spin"), StorePurchases::Result::Success);
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_EQ(SuperSpinGrants(), 1u);
    EXPECT_EQ(Owed(), 1);

    // The machine starts; it waits for its screen, then turns the spin premium though the day's free spin
    // is still there, and the owed spin is taken off with the spin's rewards kept.
    StartController();
    Play(120);
    EXPECT_FALSE(controller->slotMachine->IsSpinning()) << "not while its screen is closed";
    EXPECT_EQ(Owed(), 1);
    controller->OpenSlotMachinePopup();
    Play(1);
    ASSERT_TRUE(controller->slotMachine->IsSpinning());
    EXPECT_TRUE(controller->slotMachine->TargetCombination()->IsPremium);
    EXPECT_EQ(Owed(), 0);
    EXPECT_TRUE(SlotMachineRewards::IsPendingPremium());
    RunUntilRewarded();
    EXPECT_EQ(Resources().HardCurrency(), hard + kPremiumBitz);
    EXPECT_TRUE(Progress().IsFreeSpinAvailable()) << "a bought spin leaves the day's free spin alone";

    // Nothing more turns, now or after a restart.
    Play(240);
    EXPECT_FALSE(controller->slotMachine->IsSpinning());
    Restart();
    StartController();
    controller->OpenSlotMachinePopup();
    Play(240);
    EXPECT_FALSE(controller->slotMachine->IsSpinning());
    EXPECT_EQ(Resources().HardCurrency(), hard + kPremiumBitz);
    EXPECT_EQ(Owed(), 0);
}

TEST_F(PremiumSpinTest, ASpinBoughtOnScreenTurnsAtOnceAndEveryOwedSpinTurnsOnce) {
    SpinWhenTheOfferCloses();
    StartController();
    controller->OpenSlotMachinePopup();
    const double hard = Resources().HardCurrency();

    // Bought through the offer: it turns at once and takes its owed spin off; no second turn follows.
    ASSERT_EQ(StorePurchases::Buy("super_spin"), StorePurchases::Result::Success);
    Play(1);
    ASSERT_TRUE(controller->slotMachine->IsSpinning());
    EXPECT_EQ(Owed(), 0);
    RunUntilRewarded();
    Play(240);
    EXPECT_TRUE(controller->IsRewardIssued());
    EXPECT_EQ(Resources().HardCurrency(), hard + kPremiumBitz);

    // Two spins granted while no machine runs turn one after the other at the next start.
    engine::DestroyImmediate(controller->gameObject());
    controller = nullptr;
    ASSERT_EQ(StorePurchases::Buy("super_spin"), StorePurchases::Result::Success);
    ASSERT_EQ(StorePurchases::Buy("super_spin"), StorePurchases::Result::Success);
    Restart();
    EXPECT_EQ(Owed(), 2);
    StartController();
    controller->OpenSlotMachinePopup();
    // Each turn takes one owed spin off as it starts.
    int turns = 0;
    bool wasSpinning = false;
    for (int i = 0; i < 60 * 40; ++i) {
        Play(1);
        const bool spinning = controller->slotMachine->IsSpinning();
        if (spinning && !wasSpinning) {
            ++turns;
            EXPECT_EQ(Owed(), 2 - turns);
        }
        wasSpinning = spinning;
    }
    EXPECT_EQ(turns, 2);
    EXPECT_TRUE(controller->IsRewardIssued());
    EXPECT_EQ(Resources().HardCurrency(), hard + 3 * kPremiumBitz);
    EXPECT_EQ(SuperSpinGrants(), 3u);
}

namespace {

// Where the game dies on the way from the store to the spin's reward.
enum class KillAt { StoreTookIt, AfterTheGrantsSave, MidSpin };

class PremiumSpinKillTest : public PremiumSpinTest, public ::testing::WithParamInterface<KillAt> {};

}  // namespace

TEST_P(PremiumSpinKillTest, TheBoughtSpinIsGrantedExactlyOnceAcrossAKillAndRestarts) {
    const KillAt at = GetParam();
    // The day's free spin is used: the lever offers the premium spin, as in the game.
    Progress().LockFreeSpin();
    ASSERT_FALSE(Progress().IsFreeSpinAvailable());
    ASSERT_TRUE(PlayerData::Save());
    const double hard = Resources().HardCurrency();
    engine::Preferences::Close();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The game, with the slot machine on screen and the premium offer taken.
        std::string error;
        if (!engine::Preferences::Open((dataDir / "prefs.sqlite").string(), &error) || !PlayerData::Load())
            _exit(2);
        SpinWhenTheOfferCloses();
        StartController();
        controller->OpenSlotMachinePopup();
        if (at == KillAt::StoreTookIt) platform::StoreStandIn::SetNextOutcome("interrupted");
        if (at == KillAt::AfterTheGrantsSave)
            StorePurchases::OnGrantedEvent.Add([](const std::string&) { raise(SIGKILL); });
        if (StorePurchases::Buy("super_spin") != StorePurchases::Result::Success) _exit(3);
        Play(30);
        if (!controller->slotMachine->IsSpinning()) _exit(4);
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (at == KillAt::StoreTookIt) {
        // The store stand-in ends the game itself, as a phone killing the app would.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 137) << status;
    } else {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }

    // The next start: the spin or its reward is there, once.
    OpenStore();
    SPlayerPrefs::ReloadSettings();
    Restart();
    EXPECT_EQ(SuperSpinGrants(), 1u);
    EXPECT_EQ(Resources().HardCurrency(), hard) << "nothing granted before the reward is taken";
    StartController();
    controller->OpenSlotMachinePopup();
    RunUntilRewarded();
    Play(240);
    EXPECT_TRUE(controller->IsRewardIssued());
    EXPECT_EQ(Resources().HardCurrency(), hard + kPremiumBitz);
    EXPECT_EQ(Owed(), 0);
    EXPECT_FALSE(SlotMachineRewards::HasPending());

    // And the start after that turns and grants nothing more.
    Restart();
    StartController();
    controller->OpenSlotMachinePopup();
    Play(240);
    EXPECT_FALSE(controller->slotMachine->IsSpinning());
    EXPECT_EQ(Resources().HardCurrency(), hard + kPremiumBitz);
    EXPECT_EQ(SuperSpinGrants(), 1u);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PremiumSpinKillTest,
                         ::testing::Values(KillAt::StoreTookIt, KillAt::AfterTheGrantsSave, KillAt::MidSpin),
                         [](const ::testing::TestParamInfo<KillAt>& info) {
                             switch (info.param) {
                                 case KillAt::StoreTookIt:
                                     return std::string("StoreTookIt");
                                 case KillAt::AfterTheGrantsSave:
                                     return std::string("AfterTheGrantsSave");
                                 case KillAt::MidSpin:
                                     return std::string("MidSpin");
                             }
                             return std::string("Unknown");
                         });
