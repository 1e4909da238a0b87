/*
 * Drives a slot machine frame by frame and checks its reel geometry, its landing and its refusals.
 * The fixture subscribes to the machine's events and writes what they report into a journal, a
 * result list and centre counters, so a test can judge the order of events as well as the outcome.
 * A machine must be laid out with Init before Spin accepts a list. After that a test has to step
 * the runtime itself, and RunUntilResult does so until the result event arrives.
 */
#include "progression/slots/SlotMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace Kestrova::SlotMachine;

namespace {

// Cells of 90 with a gap of 10 give a pitch of 100, on which the border and position numbers in
// the tests rest. The symbol ids run from 0 to 4, so the combinations that are meant to land name
// only those.
SlotMachineInfo Layout(std::vector<SlotInfo> reels) {
    SlotMachineInfo info;
    info.cellsSettings_.CellSize = {90, 90};
    info.cellsSettings_.Spacing = 10;
    info.cellsSettings_.VisibleCellsCount = 3;
    info.cellsSettings_.UseDeform = true;
    info.cellsSettings_.ease = Ease::EaseInSine;
    for (int id = 0; id < 5; ++id)
        info.cellsSettings_.SpriteKit.push_back({id, "symbol_" + std::to_string(id)});
    info.slotsInfo_ = std::move(reels);
    return info;
}

class SlotMachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes whatever the spin draws from the engine's generator repeat from run
        // to run.
        engine::Random::Seed(7);
        object = engine::GameObject::Create("Machine");
        machine = object->AddComponent<SlotMachine>();
        machine->OnSlotStartSpinEvent.Add(
            [this](int id) { journal.push_back("start " + std::to_string(id)); });
        machine->OnSlotStopEvent.Add([this](int id) { journal.push_back("stop " + std::to_string(id)); });
        machine->OnResultEvent.Add([this](const std::vector<int>& rewards, bool premium) {
            journal.push_back("result");
            results.push_back(rewards);
            lastPremium = premium;
        });
        machine->OnSlotPositionCenteredEvent.Add([this](int id) { ++centred[static_cast<std::size_t>(id)]; });
    }
    void TearDown() override { engine::DestroyImmediate(object); }

    // Runs frames until the result or the time runs out; true when a result came.
    bool RunUntilResult(double seconds = 20.0) {
        // Compares against the count at entry instead of clearing the list, so it can be called
        // once per spin within the same test. The limit is simulated time: 20 seconds are about
        // 1200 steps.
        const std::size_t before = results.size();
        for (double t = 0; t < seconds && results.size() == before; t += 1.0 / 60.0)
            engine::Runtime::Step(1.0 / 60.0);
        return results.size() > before;
    }

    engine::GameObject* object = nullptr;
    SlotMachine* machine = nullptr;
    std::vector<std::string> journal;
    std::vector<std::vector<int>> results;
    bool lastPremium = false;
    // Indexed by reel id, so a layout used with this fixture may flag reels 0 to 2 only.
    int centred[3] = {0, 0, 0};
};

}  // namespace

TEST_F(SlotMachineTest, ReelLayoutFollowsTheDirection) {
    for (const auto direction : {SpinDirection::Down, SpinDirection::Up}) {
        machine->Init(Layout({SlotInfo{}}), 10.0f, direction);
        // Fetched again after each Init, because a new layout may replace the reels.
        const Slot* reel = machine->slots().front().get();
        ASSERT_EQ(reel->cellCount(), 4);
        EXPECT_FLOAT_EQ(reel->topBorderY(), 200.0f);
        EXPECT_FLOAT_EQ(reel->bottomBorderY(), -200.0f);
        std::vector<float> ys;
        for (const auto& cell : reel->cells()) ys.push_back(cell->GetPositionY());
        // Three visible cells need a fourth to fill the gap while moving. It waits on the side the
        // reel comes from: at 200 when turning down, at -200 when turning up.
        const std::vector<float> expected = direction == SpinDirection::Down
                                                ? std::vector<float>{200, 100, 0, -100}
                                                : std::vector<float>{100, 0, -100, -200};
        EXPECT_EQ(ys, expected);
    }
}

TEST_F(SlotMachineTest, EveryReelStopsOnItsSymbolAndTheResultComesOnceAfterTheLast) {
    // The third reel starts long after the first has stopped: the count of turning reels is set before any
    // reel starts, so the first stop cannot end the spin.
    machine->Init(Layout({{0.3f, 0.0f, -12.0f, true}, {0.3f, 0.2f, 0.0f, false}, {0.3f, 2.5f, 12.0f, false}}),
                  10.0f, SpinDirection::Down);
    // With one combination in the list the outcome is fixed: reel 0 must land on 3, reel 1 on 1
    // and reel 2 on 4, and the result must carry the rewards 7 and 11.
    const std::vector<CombinationInfo> list = {{7, 1.0f, {3, 1, 4}, {7, 11}, true}};
    ASSERT_TRUE(machine->Spin(list));
    EXPECT_FALSE(machine->IsReady());
    EXPECT_FALSE(machine->Spin(list)) << "a second spin while turning is refused";
    ASSERT_TRUE(RunUntilResult());
    EXPECT_TRUE(machine->IsReady());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::vector<int>{7, 11}));
    EXPECT_TRUE(lastPremium);
    EXPECT_EQ(journal.back(), "result");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "stop 0"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "stop 2"), 1);
    const auto firstStop = std::find(journal.begin(), journal.end(), "stop 0");
    const auto lastStart = std::find(journal.begin(), journal.end(), "start 2");
    EXPECT_LT(firstStop, lastStart) << "the first reel was at rest before the last started";

    const std::vector<int> symbols = {3, 1, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        const Slot* reel = machine->slots()[i].get();
        ASSERT_NE(reel->targetCell(), nullptr);
        EXPECT_EQ(reel->targetCell()->currentId, symbols[i]) << "reel " << i;
        // The target cell must rest on the centre line at 0, within one hundredth of the top
        // border: 0.01 x 200 allows 2 units.
        EXPECT_LT(std::fabs(reel->targetCell()->GetPositionY()), 0.01f * reel->topBorderY()) << "reel " << i;
    }
    EXPECT_GT(centred[0], 0);
    EXPECT_EQ(centred[1], 0) << "only flagged reels report their centre crossings";
    EXPECT_EQ(centred[2], 0);

    // The next spin starts from where the reels rest and lands again.
    ASSERT_TRUE(machine->Spin({{1, 1.0f, {0, 0, 2}, {1}, false}}));
    ASSERT_TRUE(RunUntilResult());
    EXPECT_EQ(machine->slots()[2]->targetCell()->currentId, 2);
}

TEST_F(SlotMachineTest, InvalidCombinationsStartNothing) {
    machine->Init(Layout({SlotInfo{}, SlotInfo{}}), 10.0f, SpinDirection::Up);
    // One bad entry refuses the whole list: in the second list the first combination fits the two
    // reels, but the other names one symbol. The third names three symbols for two reels.
    const std::vector<std::vector<CombinationInfo>> refused = {
        {},
        {{1, 1.0f, {0, 1}, {1}, false}, {2, 1.0f, {0}, {2}, false}},
        {{1, 1.0f, {0, 1, 2}, {1}, false}},
    };
    for (const auto& list : refused) {
        EXPECT_FALSE(machine->Spin(list));
        EXPECT_TRUE(machine->IsReady());
    }
    // One frame is run so that a start put off to the next step would show up in the journal too.
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(journal.empty());

    auto* other = engine::GameObject::Create("Unlaid");
    // The combination has no symbols and the machine no reels, so the counts agree at zero; the
    // refusal has to come from the missing layout.
    EXPECT_FALSE(other->AddComponent<SlotMachine>()->Spin({{1, 1.0f, {}, {1}, false}}))
        << "a machine that was never laid out is not ready";
    engine::DestroyImmediate(other);
}
