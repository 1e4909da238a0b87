/*
 * Checks the lookups of the slot machine results by index, id and type, and how unusable JSON is
 * answered. A miss gives null, or -1 where an id is returned, and logs an error that the test
 * looks for.
 */
#include "data/SlotMachineResultInfo.h"

#include <gtest/gtest.h>

#include "SaveTestEnvironment.h"

using Data::SlotMachineResultInfo;
using Data::SlotMachineRewardType;
using SlotMachineResultInfoTest = SaveTestEnvironment;

TEST_F(SlotMachineResultInfoTest, LookupsAndTheirMisses) {
    auto* info = SlotMachineResultInfo::Instance();
    ASSERT_NE(info, nullptr) << "the shipped catalogue loads";
    const int count = static_cast<int>(info->SlotMachineResultList.size());
    // The expected value is one less than the list size, so a list of 8 would give 7.
    EXPECT_EQ(info->DefaultRewardCount(), count - 1);
    ASSERT_NE(info->GetResultIdByType(SlotMachineRewardType::Stream), nullptr);
    EXPECT_EQ(info->GetResultIdByType(SlotMachineRewardType::Stream)->Type, SlotMachineRewardType::Stream);
    EXPECT_EQ(info->GetResultIdByIndex(0), info->SlotMachineResultList[0].id);

    EXPECT_EQ(info->GetResultByIndex(count), nullptr);
    EXPECT_EQ(info->GetResultByIndex(-1), nullptr);
    EXPECT_EQ(info->GetResultIdByIndex(count), -1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Error: incorrect index"));
    EXPECT_EQ(info->GetResultById(9999), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Not found SlotMachineResult by Id"));
}

TEST_F(SlotMachineResultInfoTest, MalformedCatalogueIsRefused) {
    EXPECT_EQ(SlotMachineResultInfo::FromJson("{\"SlotMachineResultList\": [{\"id\": \"x\"}]}"), nullptr);
    // Ten thousand nested arrays have to come back as null rather than exhaust the stack.
    EXPECT_EQ(SlotMachineResultInfo::FromJson(std::string(10000, '[')), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "SlotMachineResultInfo"));
}
