/*
 * Checks the wrapper over the player's personal data: which writes raise events, what a reset
 * restores and which start version counts as experimental. The wrapper works on the record passed
 * to it, so results are read straight from that record.
 */
#include "data/save/InfoDataWrapper.h"

#include <gtest/gtest.h>

using PlayerSaveData::InfoDataWrapper;

TEST(InfoDataWrapper, SexEventOnlyOnChangeSkinEventOnEveryWrite) {
    PlayerSaveData::SaveData::InfoData data;
    InfoDataWrapper info(data);
    int sexEvents = 0;
    int skinEvents = 0;
    info.OnSexChangedEvent.Add([&] { ++sexEvents; });
    info.OnSkinChangedEvent.Add([&] { ++skinEvents; });
    // The first write changes the default Male and raises the event; the second finds Female
    // already stored.
    info.Sex(Data::SexType::Female);
    info.Sex(Data::SexType::Female);
    info.Skin(Data::SkinType::tone_2);
    info.Skin(Data::SkinType::tone_2);
    EXPECT_EQ(sexEvents, 1);
    EXPECT_EQ(skinEvents, 2);
    EXPECT_EQ(data.Sex, Data::SexType::Female);
    EXPECT_EQ(data.Skin, Data::SkinType::tone_2);

    // Both reset strengths must give the same result here, the default nickname included.
    for (bool isClear : {false, true}) {
        info.Nick("Other");
        info.SetDefault(isClear);
        EXPECT_EQ(data.Sex, Data::SexType::Male);
        EXPECT_EQ(data.Skin, Data::SkinType::tone_3);
        EXPECT_EQ(data.Nick, "Streamer");
    }
    EXPECT_EQ(sexEvents, 1) << "resets raise nothing";
    EXPECT_EQ(skinEvents, 2);
}

TEST(InfoDataWrapper, ExperimentalVersionIsStartVersion114) {
    PlayerSaveData::SaveData::InfoData data;
    InfoDataWrapper info(data);
    EXPECT_FALSE(info.IsExperimentalVersion());
    info.StartVersion("1.14");
    EXPECT_TRUE(info.IsExperimentalVersion());
}
