// Rules of the quest views, the slot reward texts and the clothes wheel that the flows do not reach.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/catalogues/SlotMachineResultInfo.h"
#include "data/localization/Localizator.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "progression/quests/QuestController.h"
#include "data/helpers/Extensions.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "progression/quests/QuestBase.h"
#include "progression/quests/QuestStore.h"
#include "ui/PopupTestScene.h"
#include "ui/popups/RoulettePopup.h"
#include "ui/popups/SlotMachinePopup.h"
#include "ui/widgets/QuestViews.h"

namespace {

class GamesViews : public PopupScene {
  protected:
    void SetUp() override {
        PopupScene::SetUp();
        QuestStore::Reset();
    }
    static std::shared_ptr<BaseQuestData> Challenge(QuestTaskType type, double target) {
        auto record = std::make_shared<BaseQuestData>(QuestStore::NewQuestId(), QuestGeneralType::Challenge,
                                                      type, "quest_taps", "quest_taps_info", 0.0, target, 50);
        EXPECT_TRUE(QuestStore::AddQuest(record));
        return record;
    }
};

TEST_F(GamesViews, TheQuestSlotShowsAPlaceholderPerMissingChallengeAndFollowsProgress) {
    auto first = Challenge(QuestTaskType::GetTapCount, 40);
    engine::GameObject* slot = engine::Instantiate("QuestSlot", layer->transform());
    ASSERT_NE(slot, nullptr);
    engine::Runtime::Step(1.0 / 60.0);
    auto* controller = slot->GetComponent<SlotController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->ChallengeSlotCount(), 1);
    EXPECT_FALSE(controller->dummy1->activeSelf()) << "one challenge: only the second placeholder";
    EXPECT_TRUE(controller->dummy2->activeSelf());

    // A second challenge arrives through the controller's event; both placeholders go.
    auto second = Challenge(QuestTaskType::GetDonate, 3);
    QuestController::QuestAddedEvent.Invoke(second);
    QuestController::QuestAddedEvent.Invoke(second);
    EXPECT_EQ(controller->ChallengeSlotCount(), 2) << "a quest announced twice gets one slot";
    EXPECT_FALSE(controller->dummy2->activeSelf());

    // Progress redraws the bar of its own slot only; the title carries the target.
    first->progressValue = 10;
    QuestBase::ChangeProgressQuestEvent.Invoke(first);
    auto* label = slot->transform()->Find("Slot/Challenges/QuestSlotElement/Info/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject()->GetComponent<engine::ui::Text>()->text,
              "Tap " + Default::Extensions::Formatted(40.0) + " times");
    EXPECT_EQ(label->gameObject()->GetComponent<engine::ui::Text>()->color, (engine::Color{0, 0, 0, 1}))
        << "a challenge's title is black";

    // The first reaches its target: the get-reward button takes the bar's place and the slot stops
    // following progress.
    UIQuestSlot* done = nullptr;
    for (auto* s : slot->GetComponentsInChildren<UIQuestSlot>())
        if (s->Id() == first->id) done = s;
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->buttonGetReward->gameObject()->activeSelf());
    const std::size_t following = QuestBase::ChangeProgressQuestEvent.Count();
    first->progressValue = 40;
    QuestBase::ChangeProgressQuestEvent.Invoke(first);
    EXPECT_TRUE(done->IsCompleted());
    EXPECT_TRUE(done->buttonGetReward->gameObject()->activeSelf());
    EXPECT_FALSE(done->InfoBlock->activeSelf());
    EXPECT_EQ(QuestBase::ChangeProgressQuestEvent.Count(), following - 1);

    // Its button hands the record on once the slot has gone.
    std::shared_ptr<BaseQuestData> collected;
    const auto token = SlotController::OnQuestCompletedEvent.Add(
        [&](std::shared_ptr<BaseQuestData> record) { collected = std::move(record); });
    done->OnGetButtonClick();
    SlotController::OnQuestCompletedEvent.Remove(token);
    EXPECT_EQ(collected, first);
    EXPECT_EQ(controller->ChallengeSlotCount(), 1);
    EXPECT_FALSE(controller->dummy1->activeSelf());
    EXPECT_TRUE(controller->dummy2->activeSelf());

    // The other leaves; a destroyed slot no longer hears the language change.
    const std::size_t progressListeners = QuestBase::ChangeProgressQuestEvent.Count();
    const std::size_t listeners = Kestrova::Localization::Localizator::OnLanguageChanged.Count();
    QuestStore::RemoveQuest(second->id);
    QuestController::QuestRemovedEvent.Invoke(second, false);
    EXPECT_EQ(controller->ChallengeSlotCount(), 0);
    EXPECT_TRUE(controller->dummy1->activeSelf());
    EXPECT_EQ(QuestBase::ChangeProgressQuestEvent.Count(), progressListeners - 1);
    // One slot title left the language event; the placeholder text that came back joined it.
    EXPECT_EQ(Kestrova::Localization::Localizator::OnLanguageChanged.Count(), listeners - 1 + 1);
    Kestrova::Localization::Localizator::OnLanguageChanged.Invoke();
    engine::DestroyImmediate(slot);
    QuestController::QuestAddedEvent.Clear();
    QuestController::QuestRemovedEvent.Clear();
}

// The count under a quest's bar says what the bar shows: a one-step target (the next level counts the level
// bar's share) as a percentage, a count target as "done / target".
TEST(QuestProgressTexts, TheCountReadsWhatTheBarShows) {
    const struct {
        double progress, target;
        const char* text;
    } cases[] = {
        {0.45, 1, "45%"},
        {0, 1, "0%"},
        {1, 1, "100%"},
        {3, 1, "100%"},
        {3, 10, "3 / 10"},
        {12, 10, "10 / 10"},
        {2500, 4000, "2.5K / 4K"},
    };
    for (const auto& c : cases) {
        const BaseQuestData quest(1, QuestGeneralType::Main, QuestTaskType::GetRank, "n", "i", c.progress,
                                  c.target, 1);
        EXPECT_EQ(QuestProgressText(quest), c.text) << c.progress << " of " << c.target;
    }
}

TEST_F(GamesViews, SlotRewardTextsFillTheIconTagAndTheAmountAPremiumSpinPaysFiveFold) {
    Data::SlotMachineResultInfo::SetInstance(
        Data::SlotMachineResultInfo::FromJson(R"({"SlotMachineResultList": [
        {"name": "Bitz", "id": 2, "Type": 2, "Probability": 1, "RewardValue": 3, "combination": [-1, -1, 3]},
        {"name": "Stream", "id": 3, "Type": 3, "Probability": 1, "RewardValue": 1, "combination": [3, -1, -1]}]})"));
    const struct {
        int id;
        bool premium;
        std::string text;
    } cases[] = {
        {2, false, "<sprite=1> 3"},
        {2, true, "<sprite=1> 15"},
        {3, true, Kestrova::Localization::Localizator::localized("slot_reward_stream")},
        {99, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlotMachineRewardPopup::RewardText(c.id, c.premium), c.text)
            << c.id << " premium " << c.premium;
    Data::SlotMachineResultInfo::SetInstance(nullptr);
}

// The strip runs at full speed for its drawn time, slows down step by step to its crawl, and stops with
// the cell that then crosses the mark on it; that cell is the winner, whatever the frame rate.
TEST_F(GamesViews, TheWheelStopsOnTheCellThatCrossesTheMarkAtItsSlowestSpeed) {
    for (const double frame : {1.0 / 60.0, 1.0 / 24.0}) {
        engine::GameObject* popup =
            engine::Instantiate("Popups/RoulettePopup", registry->parent->transform());
        ASSERT_NE(popup, nullptr);
        auto* strip = popup->GetComponentInChildren<Roulette>(true);
        ASSERT_NE(strip, nullptr);
        popup->SetActive(true);
        std::vector<Roulette::Item> items;
        for (int id = 10; id < 15; ++id) items.push_back({id, "", std::to_string(id)});
        strip->Init(items);
        // The moving cells take the wheel's items in turn.
        std::vector<int> shown;
        for (auto* cell : strip->itemsParent->GetComponentsInChildren<UIVisualItem>(true))
            shown.push_back(cell->Id());
        EXPECT_EQ(std::vector<int>(shown.begin() + 1, shown.end()),
                  (std::vector<int>{10, 11, 12, 13, 14, 10}));
        int stopped = -1, stops = 0;
        const auto token = Roulette::OnStopSpinningEvent.Add([&](int id) {
            stopped = id;
            ++stops;
        });
        strip->Run();
        ASSERT_TRUE(strip->IsRolling());
        double t = 0.0;
        float last = strip->CurrentSpeed();
        bool slowed = false;
        for (int i = 0; i < 2000 && strip->IsRolling(); ++i) {
            engine::Runtime::Step(frame);
            t += frame;
            if (t < strip->SpinTime() - 0.05) {
                EXPECT_FLOAT_EQ(strip->CurrentSpeed(), strip->startSpeed) << t;
            }
            EXPECT_LE(strip->CurrentSpeed(), last + 1e-6f) << "never faster again";
            slowed = slowed || strip->CurrentSpeed() < strip->startSpeed;
            last = strip->CurrentSpeed();
        }
        Roulette::OnStopSpinningEvent.Remove(token);
        EXPECT_TRUE(slowed);
        EXPECT_FALSE(strip->IsRolling());
        EXPECT_TRUE(strip->IsMaxSlow());
        EXPECT_FLOAT_EQ(strip->CurrentSpeed(), strip->minSlowValue) << "stopped at its slowest";
        EXPECT_EQ(stops, 1);
        ASSERT_NE(strip->CenterCell(), nullptr);
        EXPECT_EQ(stopped, strip->CenteredId()) << "the winner is the cell on the mark";
        EXPECT_LE(strip->CenterCell()->transform()->localPosition().x, 0.0f) << "just past the mark";
        EXPECT_GT(strip->CenterCell()->transform()->localPosition().x,
                  -strip->minSlowValue * strip->unitsPerSpeed * static_cast<float>(frame) - 0.01f);
        engine::DestroyImmediate(popup);
    }
}

}  // namespace
