/*
 * Checks the wrapper over the player's progress: level and audience growth, traits, ranks, resets,
 * prestige, stream time, the free spin lock and VIP days. Level and rank cases build a wrapper
 * over a copy of the record, while the others change the shared player state. Events are recorded
 * as short texts, so a single comparison covers which were raised and in what order. Tests that
 * depend on time pin the device clock, move it by hand and hand it back to the system at the end.
 */
#include "data/save/ProgressDataWrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/SaveTestEnvironment.h"
#include "data/config/Constants.h"
#include "data/catalogues/SlotMachineResultInfo.h"
#include "core/TimeSyncer.h"
#include "engine/DeviceClock.h"

#include <chrono>

using Data::AudienceType;
using Data::PersonType;
using PlayerSaveData::ProgressDataWrapper;

namespace {

// Holds the event record next to the shared player state; the handlers capture the fixture, so the
// list they write to outlives a wrapper built inside a test.
class ProgressDataWrapperTest : public PlayerStateTest {
  protected:
    // Records the wrapper's events as short texts, in the order raised.
    void Listen(ProgressDataWrapper& p) {
        p.OnLevelProgressChangedEvent.Add([this] { events.push_back("progress"); });
        p.NewLevelAvailableEvent.Add(
            [this](int level) { events.push_back("available " + std::to_string(level)); });
        p.NewLevelEvent.Add([this] { events.push_back("level"); });
        p.AddAudienceCountEvent.Add(
            [this](AudienceType t) { events.push_back("audience " + std::to_string(int(t))); });
        p.OnResetedEvent.Add([this] { events.push_back("reset"); });
        p.OnLocationChangedEvent.Add([this] { events.push_back("location"); });
        p.Prestige().OnPrestigeChangedEvent.Add(
            [this](int level) { events.push_back("prestige " + std::to_string(level)); });
    }
    // Cleared before the steps of a case where several share one test, or else earlier events
    // would count towards the next comparison.
    std::vector<std::string> events;
};

}  // namespace

// Level 1: the target of level 2 is 200.
TEST_F(ProgressDataWrapperTest, LevelProgressEvents) {
    // The stored progress is in the record before the wrapper exists, as after a restart; the
    // other progress value is what must remain after the steps.
    struct Case {
        const char* name;
        double storedProgress;
        std::function<void(ProgressDataWrapper&)> steps;
        std::vector<std::string> events;
        double progress;
        bool paused;
    };
    // Reaching the target pauses progress. In the first case 190 + 20 = 210 passes 200, so the
    // target is announced and the following 5 is dropped. The pause itself does not come from the
    // stored progress: a restart at 250 still takes 5 more, then pauses at 255 without a second
    // announcement. The last case shows that exactly 200 counts as reached.
    const std::vector<Case> cases = {
        {"crossing the target",
         190,
         [](auto& p) {
             p.AddLevelProgress(20);
             p.AddLevelProgress(5);
         },
         {"progress", "available 2"},
         210,
         true},
        {"below the target",
         0,
         [](auto& p) {
             p.AddLevelProgress(50);
             p.AddLevelProgress(60);
         },
         {"progress", "progress"},
         110,
         false},
        {"zero, negative and not-a-number refused",
         10,
         [](auto& p) {
             p.AddLevelProgress(0);
             p.AddLevelProgress(-4);
             // Comparisons with not-a-number are false, so a test for negative or zero amounts
             // alone would let it through and spoil the total.
             p.AddLevelProgress(std::nan(""));
         },
         {},
         10,
         false},
        {"restart already at the target",
         250,
         [](auto& p) { p.AddLevelProgress(5); },
         {"progress"},
         255,
         true},
        {"level up keeps the pause",
         190,
         [](auto& p) {
             p.AddLevelProgress(20);
             // Levelling up sets the progress to 0 but leaves the pause on, so the 1 added next is
             // refused and neither changes the total nor raises an event.
             p.LevelUp();
             p.AddLevelProgress(1);
         },
         {"progress", "available 2", "progress", "level"},
         0,
         true},
        {"writing the progress checks it",
         0,
         [](auto& p) { p.LevelProgress(200); },
         {"progress", "available 2"},
         200,
         true},
    };
    for (const auto& c : cases) {
        // A copy of the record, so that the cases do not alter the shared progress or each other's
        // starting point.
        auto record = PlayerData::CashSaveData().ProgressData;
        record.CurrentLevelProgress = c.storedProgress;
        ProgressDataWrapper wrapper(record);
        events.clear();
        Listen(wrapper);
        c.steps(wrapper);
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(wrapper.LevelProgress(), c.progress) << c.name;
        EXPECT_EQ(wrapper.IsProgressOnPause(), c.paused) << c.name;
    }
    // The message comes from the case with the refused amounts; the log is not cleared between
    // cases.
    EXPECT_TRUE(Logged(engine::LogType::Warning, "DataWrapper: AddLevelProgress argument is negative"));
}

// Raising the level also carries the new level into the statistics, a separate part of the saved
// data.
TEST_F(ProgressDataWrapperTest, LevelUpRaisesMaxLevel) {
    Progress().LevelUp();
    Progress().LevelUp();
    EXPECT_EQ(Progress().Level(), 3);
    EXPECT_EQ(PlayerData::StatisticWrapper()->MaxLevel(), 3);
}

TEST_F(ProgressDataWrapperTest, AudienceEvents) {
    struct Case {
        const char* name;
        bool vip;
        AudienceType type;
        double amount;
        bool useMultiply;
        double added;
        bool raised;
    };
    // Doubling by VIP does not depend on the multiplier flag, while the prestige multiplier of 3
    // applies on request: 10 becomes 20 in the VIP row and 30 in the prestige row. Zero is a valid
    // amount and still raises the event. An unknown type raises it too, though no counter changes,
    // so a handler cannot take the event as proof of growth.
    const Case cases[] = {
        {"plain", false, AudienceType::Viewers, 10, false, 10, true},
        {"zero is accepted", false, AudienceType::Sponsors, 0, false, 0, true},
        {"VIP doubles", true, AudienceType::Subscribers, 10, false, 20, true},
        {"prestige multiplier", false, AudienceType::Viewers, 10, true, 30, true},
        {"negative refused", false, AudienceType::Viewers, -1, false, 0, false},
        {"infinite refused", false, AudienceType::Viewers, INFINITY, false, 0, false},
        {"unknown type adds nothing", false, static_cast<AudienceType>(7), 5, false, 0, true},
    };
    // The prestige is set without a reset, and the plain row then shows that its multiplier is
    // left out unless asked for.
    Progress().SetPrestige(2, false);  // multiplier 3
    for (const auto& c : cases) {
        PlayerData::PlayerSettingsWrapper()->IsSubscriptionActive(c.vip);
        // Summing the three counters also catches an amount that lands in a counter other than the
        // one named.
        const double before = Progress().GetAudienceCount(AudienceType::Viewers) +
                              Progress().GetAudienceCount(AudienceType::Subscribers) +
                              Progress().GetAudienceCount(AudienceType::Sponsors);
        events.clear();
        Listen(Progress());
        Progress().AddAudienceCount(c.type, c.amount, c.useMultiply);
        // Removes the handler of this row, since the next one registers it again and a single
        // addition would then be recorded more than once.
        Progress().AddAudienceCountEvent.Clear();
        const double after = Progress().GetAudienceCount(AudienceType::Viewers) +
                             Progress().GetAudienceCount(AudienceType::Subscribers) +
                             Progress().GetAudienceCount(AudienceType::Sponsors);
        // Audience carries over from row to row, so the growth is compared and not the total.
        EXPECT_EQ(after - before, c.added) << c.name;
        EXPECT_EQ(!events.empty(), c.raised) << c.name;
    }
    EXPECT_TRUE(Logged(engine::LogType::Error, "DataWrapper: AddAudienceCount argument is negative"));
    EXPECT_EQ(Progress().GetAudienceCount(static_cast<AudienceType>(7)), 0);
    EXPECT_TRUE(Logged(engine::LogType::Error, "ProgressDataWrapper: AudienceType not found"));
}

TEST_F(ProgressDataWrapperTest, HugeAudienceSaturatesInsteadOfWrapping) {
    // Two additions of 1e308 go past the largest double, about 1.8e308, and would give infinity if
    // the sum were not limited.
    Progress().AddAudienceCount(AudienceType::Viewers, 1e308, false);
    Progress().AddAudienceCount(AudienceType::Viewers, 1e308, false);
    EXPECT_TRUE(std::isfinite(Progress().GetAudienceCount(AudienceType::Viewers)));
    // Converting a double beyond the 64-bit range is undefined in C++, so the rounded count has to
    // stop at the largest value.
    EXPECT_EQ(Progress().GetRoundAudienceCount(AudienceType::Viewers), INT64_MAX);
    // 3e9 is above 2147483647, so a 32-bit step on the way to the rounded count would show here.
    Progress().AddAudienceCount(AudienceType::Subscribers, 3e9, false);
    EXPECT_EQ(Progress().GetRoundAudienceCount(AudienceType::Subscribers), 3000000000LL);
}

// Adding 1 twice leaves 1, not 2: the amount replaces the stored one, and a negative amount is
// refused with an error and changes nothing.
TEST_F(ProgressDataWrapperTest, TraitsAreSetNotAdded) {
    Progress().AddPersonCount(PersonType::Charisma, 1);
    Progress().AddPersonCount(PersonType::Charisma, 1);
    Progress().AddPersonCount(PersonType::Charisma, -2);
    EXPECT_EQ(Progress().GetPersonCount(PersonType::Charisma), 1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "DataWrapper: AddPersonCount argument is negative"));
}

TEST_F(ProgressDataWrapperTest, RankTextsAndProgress) {
    struct Case {
        int rank;
        int level;
        // The share of the way to the next rank. For rank 1 at level 12, 7 of the 10 levels
        // between 5 and 15 are done, which gives 0.7.
        float progress;
        // Despite their names the two texts hold levels and not rank numbers: rank 1 gives 5, the
        // level of its own row, and 15, that of the next.
        std::string previousIndex;
        std::string nextIndex;
    };
    // Rank levels: rank 0 at 0, rank 1 at 5, rank 2 at 15; the table has three rows, so the last rank
    // still names a next one whose row is missing (level 0).
    const Case cases[] = {
        {0, 7, 0.4f, "0", "5"}, {1, 12, 0.7f, "5", "15"}, {2, 20, 0.5f, "15", "0"}, {3, 40, 1.0f, "0", ""}};
    for (const auto& c : cases) {
        auto record = PlayerData::CashSaveData().ProgressData;
        // Rank and level are set independently in the record, so a case can combine values that
        // ordinary play would not reach together.
        record.RankIndex = c.rank;
        record.CurrentLevel = c.level;
        ProgressDataWrapper p(record);
        EXPECT_FLOAT_EQ(p.GetNextRankProgress(), c.progress) << c.rank;
        EXPECT_EQ(p.GetPreviousRankIndex(), c.previousIndex) << c.rank;
        EXPECT_EQ(p.GetNextRankIndex(), c.nextIndex) << c.rank;
        // With rank 3, beyond the table, there is no next rank left: the name and the level text
        // are both empty and the progress counts as full.
        EXPECT_EQ(p.GetNextRankName().empty(), c.nextIndex.empty()) << c.rank;
    }
}

TEST_F(ProgressDataWrapperTest, ResetStrengths) {
    // The weaker reset runs first, and what it keeps, such as hair colour 4, is still there when
    // the second pass begins.
    for (bool isClear : {false, true}) {
        auto& p = Progress();
        p.AddHairColor(4);
        // The repeated colour must not be stored twice: with the default colour the list holds two
        // entries, as the count after the weaker reset shows.
        p.AddHairColor(4);
        p.SetHairColor(4);
        // Zero differs from the default of 2, which makes it visible that the full reset alone
        // restores this count.
        p.PositivePerfomanceCount(0);
        p.AddLevel(9);
        p.AddUsedLocation(2);
        p.AddAudienceCount(AudienceType::Viewers, 50, false);
        p.IsSelectCharacterActive(false);
        p.IsFirstSession(false);
        p.SetDefault(isClear);
        EXPECT_EQ(p.Level(), 1);
        EXPECT_FALSE(p.IsLocationUsed(2));
        EXPECT_EQ(p.GetAudienceCount(AudienceType::Viewers), 0);
        EXPECT_TRUE(p.IsSelectCharacterActive());
        EXPECT_FALSE(p.IsFirstSession()) << "never reset";
        // The colour being worn stays at 4 even after the full reset has taken it off the list of
        // bought ones, so the two can disagree.
        EXPECT_EQ(p.GetCurrentHairColor(), 4) << "never reset";
        EXPECT_EQ(p.GetHairColorCount(), isClear ? 1 : 2) << isClear;
        EXPECT_EQ(p.IsHairColorBought(4), !isClear);
        EXPECT_EQ(p.PositivePerfomanceCount(), isClear ? 2 : 0);
    }
}

TEST_F(ProgressDataWrapperTest, PrestigeResetAnnouncesTheLevelReachedThenResets) {
    // Level 1 plus 24 gives 25, the number the prestige event has to carry.
    Progress().AddLevel(24);
    Resources().AddCurrency(Data::CurrencyType::Soft, 500);
    Resources().AddCurrency(Data::CurrencyType::Hard, 30);
    Progress().Equipments().AddEquipment(Data::EquipmentType::Chair);
    Listen(Progress());
    Progress().SetPrestige(2, true);
    // The prestige event goes out before the reset; in the other order its handlers would be told
    // level 1.
    EXPECT_EQ(events, (std::vector<std::string>{"prestige 25", "reset"}));
    EXPECT_EQ(Progress().Level(), 1);
    EXPECT_EQ(Progress().PrestigeIndex(), 2);
    // Equipment and soft currency go with the reset, while the new prestige index stays.
    EXPECT_TRUE(Progress().Equipments().EqipmentList().empty());
    EXPECT_EQ(Resources().SoftCurrency(), 0);
    EXPECT_EQ(Resources().HardCurrency(), 45) << "hard currency survives a prestige";
    // The income is already recalculated when SetPrestige returns, so a caller need not ask for
    // it.
    EXPECT_EQ(Economics().CurrentActiveIncome(), 30) << "base 10 times the new multiplier 3";
}

// Writing the same location again still raises the event; a handler must cope with a call that
// changes nothing.
TEST_F(ProgressDataWrapperTest, LocationWritesRaiseTheirEvent) {
    Listen(Progress());
    Progress().Location(1);
    Progress().Location(1);
    EXPECT_EQ(events, (std::vector<std::string>{"location", "location"}));
}

TEST_F(ProgressDataWrapperTest, StreamEventTimeAddsTheSlotMachineReward) {
    Progress().CurrentStreamTime(10);
    // The shipped catalogue's Stream result rewards one event length.
    EXPECT_FLOAT_EQ(Progress().GetStreamEventTime(), 10 + Data::Constants::eventInProgressTime());
    // An empty catalogue takes the Stream result away, so the same call falls back to the stored
    // time of 10 and logs an error.
    Data::SlotMachineResultInfo::SetInstance(
        Data::SlotMachineResultInfo::FromJson(R"({"SlotMachineResultList":[]})"));
    EXPECT_FLOAT_EQ(Progress().GetStreamEventTime(), 10) << "no Stream result: no reward, no crash";
    EXPECT_TRUE(Logged(engine::LogType::Error, "Not found SlotMachineResult by Type"));
}

TEST_F(ProgressDataWrapperTest, FreeSpinLockFollowsTheTrustedClock) {
    // With the clock pinned, the seconds counted below come from the test's own steps and not from
    // how long it runs.
    engine::DeviceClock::SetForTests(engine::DeviceClock::UtcNow());
    auto& p = Progress();
    // The flag is static and decides whether the clock may be used for a lock at all, so it is set
    // before LockFreeSpin is called.
    TimeSyncer::IsDeviceUsingRealTime = false;
    p.LockFreeSpin();
    EXPECT_TRUE(p.IsFreeSpinAvailable()) << "an untrusted clock locks nothing";
    EXPECT_FALSE(p.IsBlockFreeSpinTimeUp());

    TimeSyncer::IsDeviceUsingRealTime = true;
    p.LockFreeSpin();
    EXPECT_FALSE(p.IsFreeSpinAvailable());
    // The length of the lock varies with the time of day, so the test gives bounds: above zero and
    // at most 90000 seconds, which is 25 hours.
    const double lock = PlayerData::CashSaveData().ProgressData.BlockFreeSpinTimeSec;
    EXPECT_GT(lock, 0);
    EXPECT_LE(lock, 90000);
    EXPECT_TRUE(p.IsTimeLeftForFreeSpinPositive());
    EXPECT_FALSE(p.IsBlockFreeSpinTimeUp());

    // Shortens the running lock to between 14 and 16 seconds: it still holds after the first step
    // of 14 and is over after the further 2.
    p.MinimizeLockTime();
    engine::DeviceClock::AdvanceForTests(std::chrono::seconds(14));
    EXPECT_FALSE(p.IsBlockFreeSpinTimeUp());
    engine::DeviceClock::AdvanceForTests(std::chrono::seconds(2));
    EXPECT_TRUE(p.IsBlockFreeSpinTimeUp());
    EXPECT_FALSE(p.IsTimeLeftForFreeSpinPositive());

    // Unlocking also sets the stored lock time back to 0, so no rest of the old lock stays in the
    // save.
    p.UnlockFreeSpin();
    EXPECT_TRUE(p.IsFreeSpinAvailable());
    EXPECT_EQ(PlayerData::CashSaveData().ProgressData.BlockFreeSpinTimeSec, 0);
    // The flag and the clock belong to the whole process, so both are put back for the tests that
    // follow.
    TimeSyncer::IsDeviceUsingRealTime = false;
    engine::DeviceClock::UseSystemClock();
}

TEST_F(ProgressDataWrapperTest, VipDaysCountFromTodaysMidnight) {
    engine::DeviceClock::SetForTests(engine::DeviceClock::UtcNow());
    auto& p = Progress();
    // Without a timer the day is 0, the same as on the first day, so HasVipPlayDayTimer is needed
    // to tell the two apart.
    EXPECT_EQ(p.GetCurrentVipPlayDay(), 0);
    p.StartVipPlayDayTimer();
    EXPECT_TRUE(p.HasVipPlayDayTimer());
    EXPECT_EQ(p.GetCurrentVipPlayDay(), 0);
    // 49 hours cross two midnights at whatever time the test starts, and a third when it starts
    // after 23:00, hence the check for at least 2.
    engine::DeviceClock::AdvanceForTests(std::chrono::hours(49));
    EXPECT_GE(p.GetCurrentVipPlayDay(), 2);
    p.ClearVipPlayDayTimer();
    EXPECT_EQ(p.GetCurrentVipPlayDay(), 0);
    engine::DeviceClock::UseSystemClock();
}
