/*
 * Checks how the room's objects follow the saved progress through two scene components: one shows
 * a stage of each piece of desk equipment, the other shows the improvements already bought. Both
 * settle the scene at once in Init and then react to later purchases after a delay, set to half a
 * second here. The desk hears of a purchase from the announcement event, which the tests raise by
 * hand, while the improvements follow the purchase in the saved progress itself.
 */
#include "progression/upgrades/EquipmentSceneSetup.h"

#include <gtest/gtest.h>

#include <string>

#include "core/MainController.h"
#include "data/SaveTestEnvironment.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "progression/upgrades/ImprovementSceneSetup.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "progression/upgrades/SceneImprovement.h"

using Data::EquipmentType;
using Data::ImprovementsType;

namespace {

// A desk built from the equipment catalogue: per kind a start object and one object per stage, stages
// every fifth level from 0.
class RoomInstallerTest : public PlayerStateTest {
  protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        desk = engine::GameObject::Create("Desk")->AddComponent<EquipmentSceneSetup>();
        desk->delay = 0.5f;
    }
    void TearDown() override {
        engine::Destroy(desk->gameObject());
        // Steps a frame so the removal is carried out while the player state still exists.
        engine::Runtime::Step(1.0 / 60.0);
        PlayerStateTest::TearDown();
    }
    // Reads the object's own active flag, not its parents'. A path that does not exist also counts
    // as not shown, so a mistyped path would pass an EXPECT_FALSE.
    bool Shown(const std::string& path) const {
        engine::Transform* t = desk->transform()->Find(path);
        return t != nullptr && t->gameObject()->activeSelf();
    }
    // Buys the item if needed and raises it to the level; an item already higher stays as it is.
    static void Own(EquipmentType type, int level) {
        auto& equipments = PlayerData::ProgressWrapper()->Equipments();
        if (!equipments.IsEquipmentBought(type)) {
            ASSERT_TRUE(equipments.AddEquipment(type));
        }
        while (equipments.GetEquipmentLevel(type) < level) equipments.IncEquipmentLevel(type);
    }
    static void Run(double seconds) { engine::Runtime::Run(seconds, 1.0 / 60.0); }

    EquipmentSceneSetup* desk = nullptr;
};

TEST_F(RoomInstallerTest, TheDeskShowsTheLastStageAtOrBelowTheOwnedLevel) {
    // Stages sit at 0, 5, 10 and so on: level 7 falls back to 5, while level 10 has its own.
    Own(EquipmentType::Mouse, 7);
    Own(EquipmentType::Chair, 10);
    desk->Init();
    EXPECT_TRUE(Shown("Mouse/stage 5"));
    EXPECT_FALSE(Shown("Mouse/stage 0"));
    EXPECT_FALSE(Shown("Mouse/stage 10"));
    EXPECT_FALSE(Shown("Mouse/start"));
    EXPECT_TRUE(Shown("Chair/stage 10"));
    EXPECT_TRUE(Shown("Monitor/start")) << "not owned";
    EXPECT_FALSE(Shown("Monitor/stage 0"));
}

TEST_F(RoomInstallerTest,
       AClosedAnnouncementSwitchesTheStageAfterTheDelayAndALevelWithoutAStageKeepsTheOneBelow) {
    desk->Init();
    desk->Activate();
    Own(EquipmentType::Mouse, 1);
    NewEquipmentPopup::NewEquipmentEvent.Invoke(EquipmentType::Mouse, 1);
    // The delay is 0.5 s: at 0.3 s the start object is still there, and 0.4 s more makes 0.7 s,
    // past the switch.
    Run(0.3);
    EXPECT_TRUE(Shown("Mouse/start")) << "not before the delay";
    Run(0.4);
    EXPECT_TRUE(Shown("Mouse/stage 0"));
    EXPECT_FALSE(Shown("Mouse/start"));
    EXPECT_EQ(desk->effectsPlayed(), 1);
    // Level 7 has no stage of its own: the desk keeps the stage of level 5 rather than showing nothing.
    Own(EquipmentType::Mouse, 7);
    NewEquipmentPopup::NewEquipmentEvent.Invoke(EquipmentType::Mouse, 7);
    Run(1.0);
    EXPECT_TRUE(Shown("Mouse/stage 5"));
    EXPECT_FALSE(Shown("Mouse/stage 0"));
    // A scene change stops the desk listening.
    MainController::PreloadSceneEvent.Invoke();
    EXPECT_FALSE(desk->isSubscribed());
    NewEquipmentPopup::NewEquipmentEvent.Invoke(EquipmentType::Mouse, 10);
    Run(1.0);
    EXPECT_TRUE(Shown("Mouse/stage 5"));
}

TEST_F(RoomInstallerTest, OnlyActiveImprovementObjectsAreManagedAndABoughtOneAppearsAfterTheDelay) {
    engine::GameObject* room = engine::GameObject::Create("Room");
    room->AddComponent<SceneImprovementContainer>();
    const auto add = [room](const char* name, ImprovementsType type) {
        engine::GameObject* object = engine::GameObject::Create(name, room->transform());
        object->AddComponent<SceneImprovement>()->data = Improvements{name, type, {}};
        return object;
    };
    engine::GameObject* poster = add("Poster", ImprovementsType::Poster);
    engine::GameObject* lamp = add("Lamp", ImprovementsType::Lamp);
    engine::GameObject* grib = add("Grib", ImprovementsType::Grib);
    // Hidden before Init, which collects the objects to manage; buying it later must not bring it
    // up.
    grib->SetActive(false);
    // Bought before Init, so it is shown without delay and without an effect; the count of 1 below
    // belongs to the poster alone.
    ASSERT_TRUE(PlayerData::ProgressWrapper()->Improvements().AddImprovement(ImprovementsType::Lamp));
    auto* installer = engine::GameObject::Create("Installer")->AddComponent<ImprovementSceneSetup>();
    installer->delay = 0.5f;
    installer->Init();
    ASSERT_EQ(installer->ImprovementsList.size(), 2u) << "the inactive one is left out";
    EXPECT_FALSE(poster->activeSelf());
    EXPECT_TRUE(lamp->activeSelf());
    ASSERT_TRUE(PlayerData::ProgressWrapper()->Improvements().AddImprovement(ImprovementsType::Poster));
    Run(0.3);
    EXPECT_FALSE(poster->activeSelf());
    Run(0.4);
    EXPECT_TRUE(poster->activeSelf());
    EXPECT_EQ(installer->effectsPlayed(), 1);
    ASSERT_TRUE(PlayerData::ProgressWrapper()->Improvements().AddImprovement(ImprovementsType::Grib));
    Run(1.0);
    EXPECT_FALSE(grib->activeSelf()) << "not managed";
    // TearDown removes only the desk, so these two are destroyed here, with a frame to carry it
    // out.
    engine::Destroy(installer->gameObject());
    engine::Destroy(room);
    engine::Runtime::Step(1.0 / 60.0);
}

}  // namespace
