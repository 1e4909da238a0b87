/*
 * Checks when equipment announces itself: on construction with a type and level, and on reaching a
 * multiple of five, but not when default-constructed.
 */
#include "data/save/Eqipment.h"
#include "support/Listening.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Data::EquipmentType;
using Data::ParameterClass::Eqipment;

TEST(Eqipment, AnnouncesCreationAndEveryFifthLevel) {
    std::vector<std::pair<EquipmentType, int>> raised;
    // Has to listen before the objects below are built, because their constructors already raise
    // the event.
    const testsupport::Listening onNewEquipmentEvent(
        Eqipment::NewEquipmentEvent, [&](EquipmentType t, int level) { raised.emplace_back(t, level); });
    Eqipment chair(EquipmentType::Chair, 1);
    Eqipment monitor(EquipmentType::Monitor, 4);
    monitor.IncUpgradeProgress();  // 5
    monitor.IncUpgradeProgress();  // 6
    const std::vector<std::pair<EquipmentType, int>> expected = {
        {EquipmentType::Chair, 1}, {EquipmentType::Monitor, 4}, {EquipmentType::Monitor, 5}};
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(monitor.GetLevel(), 6);
    // Level 6 is one step past 5 out of the five to level 10, hence 1 / 5 = 0.2.
    EXPECT_FLOAT_EQ(monitor.GetCurrentUpgradeProgress(), 0.2f);
    raised.clear();
    Eqipment fromSave;  // records read from a save announce nothing
    EXPECT_TRUE(raised.empty());
}
