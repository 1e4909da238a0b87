/*
 * Checks the wrapper that adds, removes and reads the currency balances of a save record, on
 * records built in the tests and on the one the test environment supplies. The fixture turns the
 * wrapper's change events into lines of text, so comparing one list covers which events fired,
 * with what values and in what order. The later tests follow the balances into the record itself,
 * through a reset, and through a save and load.
 */
#include "data/save/ResourcesDataWrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/SaveTestEnvironment.h"
#include "data/config/Constants.h"

using Data::CurrencyType;
using PlayerSaveData::ResourcesDataWrapper;

namespace {

class ResourcesDataWrapperTest : public PlayerStateTest {
  protected:
    // The callbacks capture the fixture, so the wrapper must not raise events once the test object
    // is gone. Whatever is raised before this call is not recorded.
    void Listen(ResourcesDataWrapper& r) {
        r.OnCurrencyAddedEvent.Add(
            [this](CurrencyType t, double n) { events.push_back("added " + Text(t, n)); });
        r.OnCurrencyRemovedEvent.Add(
            [this](CurrencyType t, double n) { events.push_back("removed " + Text(t, n)); });
        r.OnSoftCurrencyChangedEvent.Add([this] { events.push_back("soft"); });
    }
    // The cast drops any fraction and is undefined for NaN or infinity, so it relies on refused
    // amounts raising no event.
    static std::string Text(CurrencyType t, double n) {
        return std::to_string(static_cast<int>(t)) + " " + std::to_string(static_cast<long long>(n));
    }
    std::vector<std::string> events;
};

}  // namespace

TEST_F(ResourcesDataWrapperTest, ChangeEvents) {
    struct Case {
        const char* name;
        bool add;
        CurrencyType type;
        double amount;
        bool accepted;
        std::vector<std::string> events;
        double soft, hard;
    };
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Soft raises a second event, which comes before the added or removed one. Removing 4 from an
    // empty Soft balance is accepted and leaves -4, so removal does not check for sufficiency.
    // Currency 3 is accepted and announced but changes neither Soft nor Hard.
    const std::vector<Case> cases = {
        {"soft added", true, CurrencyType::Soft, 10, true, {"soft", "added 0 10"}, 10, 0},
        {"hard added", true, CurrencyType::Hard, 5, true, {"added 1 5"}, 0, 5},
        {"spin added", true, CurrencyType::Spin, 2, true, {"added 2 2"}, 0, 0},
        {"unknown currency", true, static_cast<CurrencyType>(3), 7, true, {"added 3 7"}, 0, 0},
        {"soft removed below zero", false, CurrencyType::Soft, 4, true, {"soft", "removed 0 4"}, -4, 0},
        {"hard removed", false, CurrencyType::Hard, 1, true, {"removed 1 1"}, 0, -1},
        {"negative add refused", true, CurrencyType::Soft, -10, false, {}, 0, 0},
        {"not-a-number refused", true, CurrencyType::Hard, nan, false, {}, 0, 0},
        {"infinity refused", true, CurrencyType::Soft, inf, false, {}, 0, 0},
        {"negative removal refused", false, CurrencyType::Soft, -3, false, {}, 0, 0},
    };
    for (const auto& c : cases) {
        auto data = PlayerSaveData::SaveData::ResourcesData{};
        ResourcesDataWrapper wrapper(data);
        wrapper.ClearSpinCurrency();
        events.clear();
        Listen(wrapper);
        const bool accepted =
            c.add ? wrapper.AddCurrency(c.type, c.amount) : wrapper.RemoveCurrency(c.type, c.amount);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(wrapper.SoftCurrency(), c.soft) << c.name;
        EXPECT_EQ(wrapper.HardCurrency(), c.hard) << c.name;
    }
    EXPECT_TRUE(Logged(engine::LogType::Error, "AddCurrency refused"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "RemoveCurrency refused"));
}

TEST_F(ResourcesDataWrapperTest, ARecordWithoutSpinsGetsOne) {
    PlayerSaveData::SaveData::ResourcesData data;
    // The default list ends with Spin, so this leaves only Soft and Hard.
    data.playerResources.pop_back();
    data.playerResources[0].count = 12;
    ResourcesDataWrapper wrapper(data);
    ASSERT_EQ(data.playerResources.size(), 3u);
    EXPECT_EQ(data.playerResources[2].resourceType, CurrencyType::Spin);
    EXPECT_EQ(wrapper.SpinCurrency(), 1);
    EXPECT_EQ(wrapper.SoftCurrency(), 12);
    wrapper.AddCurrency(CurrencyType::Soft, 3);
    EXPECT_EQ(data.playerResources[0].count, 15) << "the wrapper changes the saved entries";
}

TEST_F(ResourcesDataWrapperTest, ResetStrengthsAndSufficiency) {
    auto& r = Resources();
    r.AddCurrency(CurrencyType::Soft, 50);
    // Negative amounts are refused, so this reaches 30 only while the Hard balance starts at or
    // below 30.
    r.AddCurrency(CurrencyType::Hard, 30 - r.HardCurrency());
    r.AddCurrency(CurrencyType::Spin, 1);
    EXPECT_TRUE(r.IsEnoughCurrency(CurrencyType::Soft, 50));
    EXPECT_FALSE(r.IsEnoughCurrency(CurrencyType::Soft, 50.5));
    EXPECT_FALSE(r.IsEnoughCurrency(static_cast<CurrencyType>(3), 0));
    events.clear();
    Listen(r);
    // The weak reset zeroes Soft, announced as an addition of 0, and keeps Hard at 30 and Spin at
    // 2. The strong one below also returns Hard to its starting amount and Spin to 1.
    r.SetDefault(false);
    EXPECT_EQ(events, (std::vector<std::string>{"soft", "added 0 0"}));
    EXPECT_EQ(r.SoftCurrency(), 0);
    EXPECT_EQ(r.HardCurrency(), 30);
    EXPECT_EQ(r.SpinCurrency(), 2);
    r.SetDefault(true);
    EXPECT_EQ(r.HardCurrency(), Data::Constants::HardMoneyStartAmount());
    EXPECT_EQ(r.SpinCurrency(), 1);
}

TEST_F(ResourcesDataWrapperTest, BalancesSaturateAndStaySavable) {
    auto& r = Resources();
    r.SetMaximumSoftCurrency();
    // Maximum plus maximum is infinity in plain double arithmetic, and JSON has no number for
    // that, so the balance has to stop at the largest finite value.
    EXPECT_TRUE(r.AddCurrency(CurrencyType::Soft, std::numeric_limits<double>::max()));
    EXPECT_EQ(r.SoftCurrency(), std::numeric_limits<double>::max());
    ASSERT_TRUE(PlayerData::Save());
    auto stored = SaveController::LoadPrefData<PlayerSaveData::SaveData::SaveData>("Data");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ResourcesData.playerResources[0].count, std::numeric_limits<double>::max());
}
