/*
 * Checks the lookups of the slot machine results and how tolerant the parser is. A single bad
 * field or entry costs no more than itself, while a document that cannot be parsed gives null and
 * an error.
 */
#include "data/catalogues/SlotMachineResultInfo.h"

#include <gtest/gtest.h>

#include "data/SaveTestEnvironment.h"

using Data::SlotMachineResultInfo;
using Data::SlotMachineRewardType;
using SlotMachineResultInfoTest = SaveTestEnvironment;

TEST_F(SlotMachineResultInfoTest, LookupsAndTheirMisses) {
    auto* info = SlotMachineResultInfo::Instance();
    ASSERT_NE(info, nullptr) << "the shipped catalogue loads";
    const int count = static_cast<int>(info->SlotMachineResultList.size());
    // One less than the list size is expected.
    EXPECT_EQ(info->DefaultRewardCount(), count - 1);
    ASSERT_NE(info->GetResultIdByType(SlotMachineRewardType::Stream), nullptr);
    EXPECT_EQ(info->GetResultIdByType(SlotMachineRewardType::Stream)->Type, SlotMachineRewardType::Stream);
    EXPECT_EQ(info->GetResultIdByIndex(0), info->SlotMachineResultList[0].id);

    // The two bounds are tested just outside: count is the first index past the end, -1 the last
    // before the start.
    EXPECT_EQ(info->GetResultByIndex(count), nullptr);
    EXPECT_EQ(info->GetResultByIndex(-1), nullptr);
    EXPECT_EQ(info->GetResultIdByIndex(count), -1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Error: incorrect index"));
    EXPECT_EQ(info->GetResultById(9999), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Not found SlotMachineResult by Id"));
}

TEST_F(SlotMachineResultInfoTest, MalformedCatalogueIsRefused) {
    // A field of the wrong type keeps its default; the other fields and results still load.
    auto partial = SlotMachineResultInfo::FromJson(
        R"({"SlotMachineResultList": [{"id": "x", "name": "a", "RewardValue": 2.5, "combination": [1, "2"]},
                                       7, {"id": 4, "Probability": true}]})");
    ASSERT_NE(partial, nullptr);
    // Of the three entries the bare 7 is no object and is dropped, so the entry with id 4 moves up
    // to index 1.
    ASSERT_EQ(partial->SlotMachineResultList.size(), 2u);
    EXPECT_EQ(partial->SlotMachineResultList[0].id, 0);
    EXPECT_EQ(partial->SlotMachineResultList[0].name, "a");
    EXPECT_FLOAT_EQ(partial->SlotMachineResultList[0].RewardValue, 2.5f);
    // One bad element empties the whole list; the valid 1 before "2" is not kept.
    EXPECT_TRUE(partial->SlotMachineResultList[0].combination.empty());
    EXPECT_EQ(partial->SlotMachineResultList[1].id, 4);
    EXPECT_FLOAT_EQ(partial->SlotMachineResultList[1].Probability, 0.0f);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "\"id\""));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "\"Probability\""));
    // Nesting this deep must end in null and a logged error, not in a stack overflow.
    EXPECT_EQ(SlotMachineResultInfo::FromJson(std::string(10000, '[')), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "SlotMachineResultInfo"));
}
