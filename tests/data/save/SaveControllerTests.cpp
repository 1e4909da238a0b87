/*
 * Checks the controller that stores whole records and single values under named keys and joins the
 * saved texts into bytes. Records go through the JSON text of the save data, and both records and
 * values end up in SPlayerPrefs.
 */
#include "data/save/SaveController.h"

#include <gtest/gtest.h>

#include <string>

#include "data/SaveTestEnvironment.h"
#include "data/save/SaveDataJson.h"

using SaveControllerTest = SaveTestEnvironment;
using PlayerSaveData::SaveData::SaveData;

TEST_F(SaveControllerTest, RecordsRoundTripAndAbsenceIsNoError) {
    // The old text must be cleared, because an empty result with an empty error is how a caller
    // tells an absent record from an unreadable one.
    std::string error = "stale";
    EXPECT_FALSE(SaveController::LoadPrefData<SaveData>("Data", &error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(SaveController::HasSaveGame("Data"));

    ASSERT_TRUE(SaveController::SavePrefData("Data", FullyPopulatedRecord()));
    EXPECT_TRUE(SaveController::HasSaveGame("Data"));
    auto read = SaveController::LoadPrefData<SaveData>("Data", &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, FullyPopulatedRecord());

    SaveController::DeleteSaveGame();
    EXPECT_FALSE(SaveController::HasSaveGame("Data"));
}

TEST_F(SaveControllerTest, ValuesByKindAndUnsupportedKindsLogged) {
    EXPECT_EQ(SaveController::GetValue<int>("n", 9), 9);
    SaveController::SetValue<int>("n", -3);
    SaveController::SetValue<bool>("b", true);
    SaveController::SetValue<float>("f", 1.5f);
    SaveController::SetValue<std::string>("s", "text");
    EXPECT_EQ(SaveController::GetValue<int>("n", 9), -3);
    EXPECT_TRUE(SaveController::GetValue<bool>("b", false));
    EXPECT_EQ(SaveController::GetValue<float>("f", 0), 1.5f);
    EXPECT_EQ(SaveController::GetValue<std::string>("s", ""), "text");
    // "s" does hold a value, but double is not a supported kind, so the default comes back and an
    // error is logged.
    EXPECT_EQ(SaveController::GetValue<double>("s", 2.5), 2.5);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Can't get value "));
    SaveController::SetValue<double>("d", 1.0);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Can't set value "));
}

TEST_F(SaveControllerTest, SaveBytesJoinTheSaveAndTheHistory) {
    const auto empty = SaveController::GetSaveBytes();
    EXPECT_EQ(std::string(empty.begin(), empty.end()), "\n\n");
    SPlayerPrefs::SetString("Data", "{}");
    SPlayerPrefs::SetString("PlayersHistoryData", "h");
    // The bytes carry the plain texts, not their stored form, with two line feeds between them.
    // The separator stays when both texts are absent.
    const auto bytes = SaveController::GetSaveBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "{}\n\nh");
}
