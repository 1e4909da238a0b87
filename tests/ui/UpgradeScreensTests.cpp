#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Metronome.h"
#include "data/SaveTestEnvironment.h"
#include "data/config/MyTimer.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Instantiate.h"
#include "engine/Template.h"
#include "engine/ui/EventSystem.h"
#include "ui/PopupTestScene.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "ui/popups/NewVisualPopup.h"
#include "ui/popups/PrestigePopup.h"
#include "ui/widgets/UIPrestigeElement.h"

namespace {

// Every screen and row template builds: a reference to a part of the wrong kind builds nothing at all.
TEST_F(PopupScene, EveryUpgradeScreenAndRowTemplateBuilds) {
    for (const char* name : {"Popups/AllImprovementsPopup", "Popups/EquipmentRow", "Popups/VisualRow",
                             "Popups/ImprovementRow", "Popups/LocationsPopup", "Popups/LocationRow",
                             "Popups/PrestigePopup", "Popups/PrestigeRow", "Popups/PrestigeConfirmPopup",
                             "Popups/NewEquipmentPopup", "Popups/NewVisualPopup", "LocationPreloader"}) {
        std::string error;
        const auto data = engine::Templates::Load(name, &error);
        ASSERT_NE(data, nullptr) << name << ": " << error;
        EXPECT_NE(engine::Instantiate(*data, registry->parent->transform(), &error), nullptr)
            << name << ": " << error;
    }
}

// The announcement tells the room once, after it has closed, however often it is asked to close.
TEST_F(PopupScene, AnAnnouncementRaisesItsEventOnceAfterItClosesAndTheShadeTakesTheItemLikeTheButton) {
    // The scene's layer holds only the tests' samples: the announcements are added as the game ships them.
    for (const char* shipped : {"Popups/NewEquipmentPopup", "Popups/NewVisualPopup"})
        ASSERT_NE(engine::Instantiate(shipped, registry->parent->transform()), nullptr) << shipped;
    InitRegistry();
    std::vector<std::pair<Data::EquipmentType, int>> announced;
    const auto token = NewEquipmentPopup::NewEquipmentEvent.Add(
        [&](Data::EquipmentType type, int level) { announced.emplace_back(type, level); });
    auto* popup = dynamic_cast<NewEquipmentPopup*>(
        registry->ShowPopupByType(PopupType::NewEquipment, {Data::EquipmentType::Monitor, 10}));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->equipmentLevel->text, "Level 10");
    EXPECT_EQ(NewEquipmentPopup::NameKey(Data::EquipmentType::Monitor, 10), "equipment_7_2");
    engine::Runtime::Run(1.0);
    popup->Install();
    popup->Install();
    popup->OnEscapeButtonClick();
    EXPECT_TRUE(announced.empty()) << "not before the closing animation ends";
    engine::Runtime::Run(1.0);
    EXPECT_EQ(announced,
              (std::vector<std::pair<Data::EquipmentType, int>>{{Data::EquipmentType::Monitor, 10}}));
    NewEquipmentPopup::NewEquipmentEvent.Remove(token);

    int taken = 0, closed = 0;
    const auto take = NewVisualPopup::TakeNewVisualEvent.Add([&](engine::Vector3, std::string) { ++taken; });
    const auto close = NewVisualPopup::NewVisualEvent.Add([&](Data::VisualType, int) { ++closed; });
    auto* visual = dynamic_cast<NewVisualPopup*>(
        registry->ShowPopupByType(PopupType::NewVisual, {Data::VisualType::Hair, 3}));
    ASSERT_NE(visual, nullptr);
    engine::Runtime::Run(1.5);
    visual->OnShadeClickHandler();
    engine::Runtime::Run(1.0);
    EXPECT_EQ(taken, 1) << "the shade takes the item, flying icon included";
    EXPECT_EQ(closed, 1);
    NewVisualPopup::TakeNewVisualEvent.Remove(take);
    NewVisualPopup::NewVisualEvent.Remove(close);
}

// A closed ladder's rows show, when it opens again, what they would show had they been drawn on every half
// tick meanwhile: the countdown's divider keeps its beat, and a block that ended while closed is gone.
TEST_F(PopupScene, AReopenedPrestigeLadderShowsItsRowsAsIfDrawnAllAlong) {
    PlayerStateTest::InstallStandardTables();  // steps at levels 0, 20 and 40; a block of 600 s
    auto& progress = *PlayerData::ProgressWrapper();
    progress.AddLevel(30 - progress.Level());
    progress.Prestige().SetPrestige(1);
    progress.Prestige().AddPrestige(1);
    MyTimer::HardStartCustomeTimer("BlockPrestige");
    ASSERT_NE(engine::Instantiate("Popups/PrestigePopup", registry->parent->transform()), nullptr);
    InitRegistry();
    auto* metronome = engine::GameObject::Create("Metronome")->AddComponent<Metronome>();
    metronome->Activate();

    const auto open = [&] {
        auto* ladder =
            dynamic_cast<PrestigePopup*>(registry->ShowPopupByType(PopupType::IncreasePrestigePopup, {}));
        EXPECT_NE(ladder, nullptr);
        return ladder;
    };
    const auto close = [&](PrestigePopup* ladder) {
        ladder->Hide();
        Run(1.0);
        EXPECT_FALSE(ladder->gameObject()->activeSelf());
    };
    PrestigePopup* ladder = open();
    ASSERT_NE(ladder, nullptr);
    ASSERT_GE(ladder->prestigeElement.size(), 2u);
    UIPrestigeElement* row = ladder->prestigeElement[1].get();  // step 2: offered, blocked
    ASSERT_TRUE(row && row->timeLabel);
    ASSERT_TRUE(row->timeLabel->gameObject()->activeSelf());
    ASSERT_EQ(row->timeLabel->text.size(), 8u);
    const char first = row->timeLabel->text[2];
    ASSERT_TRUE(first == ' ' || first == ':');
    const char other = first == ' ' ? ':' : ' ';
    // Each drawing flips the divider: the half ticks since, and the opening after them, decide its look.
    int halfTicks = 0;
    const auto token = Metronome::HalfTactPassedEvent.Add([&] { ++halfTicks; });
    int openings = 0;
    for (double closedFor : {1.5, 2.0, 3.25}) {
        Run(0.75);
        close(ladder);
        Run(closedFor);
        const int before = halfTicks;
        ladder = open();
        ASSERT_NE(ladder, nullptr);
        EXPECT_EQ(halfTicks, before) << "the opening is no tick";
        // Flips since the first drawing: every half tick and each drawing at an opening.
        ++openings;
        EXPECT_EQ(row->timeLabel->text[2], (halfTicks + openings) % 2 == 0 ? first : other)
            << "after " << halfTicks << " half ticks";
    }
    Metronome::HalfTactPassedEvent.Remove(token);

    // The block ends while the ladder is closed: opened again, the row offers its button without a countdown.
    close(ladder);
    MyTimer::StopCustomeTimer("BlockPrestige");
    Run(1.0);
    ladder = open();
    ASSERT_NE(ladder, nullptr);
    EXPECT_FALSE(row->timeLabel->gameObject()->activeSelf());
    ASSERT_TRUE(row->buttonShine);
    EXPECT_TRUE(row->buttonShine->activeSelf());
}

}  // namespace
