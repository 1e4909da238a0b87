#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Instantiate.h"
#include "engine/Template.h"
#include "engine/ui/EventSystem.h"
#include "ui/PopupTestScene.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "ui/popups/NewVisualPopup.h"
#include "ui/popups/PrestigePopup.h"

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

}  // namespace
