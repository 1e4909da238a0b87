/*
 * Checks named timers whose start is kept as text in the preferences and whose elapsed time is
 * worked out at each reading. The device clock and time zone are replaced, so the tests move time
 * by hand and the results do not depend on the machine. A start is encoded as a signed tick count
 * in which local times come out negative. Readings clamp to the int range, and a missing or
 * unreadable start counts as zero.
 */
#include "data/config/MyTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/DeviceClock.h"
#include "engine/Preferences.h"

namespace {

constexpr int64_t kSecond = MyTimer::TicksPerSecond;

// Ticks of a UTC calendar instant.
int64_t UtcTicks(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, whatever zone is set; mktime would apply the local one.
    return MyTimer::UnixEpochTicks + static_cast<int64_t>(timegm(&tm)) * kSecond;
}

// Each test starts without timers, in UTC, at 15:00 on 10 June 2026.
class MyTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetZone("UTC0");
        engine::Preferences::DeleteAll();
        SetNow(UtcTicks(2026, 6, 10, 15, 0, 0));
    }
    // The clock is global, so later tests would otherwise keep running on the frozen time.
    void TearDown() override { engine::DeviceClock::UseSystemClock(); }
    static void SetZone(const char* zone) { engine::DeviceClock::SetTimeZoneForTests(zone); }
    static void SetNow(int64_t utcTicks) {
        // Ten ticks make a microsecond, so the division turns ticks since the Unix epoch into the
        // unit of the clock.
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(
            std::chrono::microseconds((utcTicks - MyTimer::UnixEpochTicks) / 10)));
    }
    static void Advance(int64_t seconds) {
        engine::DeviceClock::AdvanceForTests(std::chrono::seconds(seconds));
    }
};

}  // namespace

TEST_F(MyTimerTest, StartingARunningTimerKeepsTheFirstStart) {
    MyTimer::StartCustomeTimer("t", false);
    Advance(100);
    // A plain start leaves a running timer alone, so the count goes on to 100 + 20 = 120. The hard
    // start below replaces the start and counts from 0 again.
    MyTimer::StartCustomeTimer("t", false);
    Advance(20);
    EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("t"), 120);
    MyTimer::HardStartCustomeTimer("t");
    Advance(3);
    EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("t"), 3);
    EXPECT_EQ(MyTimer::GetCustomeTimeInMilliseconds("t"), 3000);
}

TEST_F(MyTimerTest, TodayStartsAtLocalMidnight) {
    SetZone("CET-1CEST,M3.5.0,M10.5.0/3");  // 15:00 UTC in June is 17:00 local
    MyTimer::StartCustomeTimer("today", true);
    // With true the timer starts at local midnight, not now: 17 hours are 61200 seconds.
    EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("today"), 17 * 3600);
    EXPECT_EQ(MyTimer::GetCustomeTimeString("today"), "17:00:00");
}

TEST_F(MyTimerTest, EarliestDateTimeReadsAsTheLargestCount) {
    MyTimer::StartCustomeTimerWithDateTime("showads", MyTimer::DateTime::MinValue());
    // The earliest time is tick 0, stored as "0". Over 2000 years are more than 60 billion
    // seconds, which clamp to the largest int, while the number of days still fits.
    EXPECT_EQ(engine::Preferences::GetString("showads"), "0");
    EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("showads"), 2147483647);
    EXPECT_EQ(MyTimer::GetCustomeTimeInMilliseconds("showads"), 2147483647);
    EXPECT_GT(MyTimer::GetCustomeTimeInDays("showads"), 700000);
}

TEST_F(MyTimerTest, SpansReadAsCountsAndClockText) {
    struct Case {
        int64_t startOffsetSeconds;  // start relative to now
        int seconds;
        int days;
        const char* text;
    };
    const Case cases[] = {
        {-(86400 + 2 * 3600 + 3 * 60 + 4), 93784, 1, "02:03:04"},
        {30, -30, 0, "00:00:-30"},
        {0, 0, 0, "00:00:00"},
    };
    for (const Case& c : cases) {
        engine::Preferences::DeleteAll();
        MyTimer::StartCustomeTimerWithDateTime(
            "span", MyTimer::Now().AddSeconds(static_cast<double>(c.startOffsetSeconds)));
        EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("span"), c.seconds) << c.startOffsetSeconds;
        EXPECT_EQ(MyTimer::GetCustomeTimeInDays("span"), c.days) << c.startOffsetSeconds;
        EXPECT_EQ(MyTimer::GetCustomeTimeString("span"), c.text) << c.startOffsetSeconds;
    }
}

TEST_F(MyTimerTest, LocalStartsAreStoredNegativeAndMeasureWallClockAcrossDaylightSaving) {
    SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
    SetNow(UtcTicks(2026, 3, 29, 0, 0, 0));  // 01:00 local, one hour before clocks go forward
    MyTimer::StartCustomeTimer("dst", false);
    // The minus sign marks a local time, so reading it back needs no separate field for the kind.
    EXPECT_EQ(engine::Preferences::GetString("dst").front(), '-');
    Advance(2 * 3600);  // 02:00 UTC is 04:00 local
    // The local clock goes from 01:00 to 04:00 and reads three hours, although two have passed.
    EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("dst"), 3 * 3600);
}

TEST_F(MyTimerTest, AbsentOrForeignValuesReadAsZeroAndCanBeRestarted) {
    // Nothing, trailing letters, an exponent, a leading space and a number too large for 64 bits:
    // the whole text has to be a plain integer in range.
    for (const char* stored : {"", "12ab", "1e5", " 42", "99999999999999999999"}) {
        engine::Preferences::SetString("bad", stored);
        EXPECT_FALSE(MyTimer::HasCustomeTimer("bad")) << stored;
        EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("bad"), 0) << stored;
        EXPECT_EQ(MyTimer::GetCustomeTimeString("bad"), "") << stored;
    }
    // An unreadable value does not count as a running timer, so even the plain start overwrites
    // it.
    MyTimer::StartCustomeTimer("bad", false);
    Advance(5);
    EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("bad"), 5);
    MyTimer::StopCustomeTimer("bad");
    EXPECT_FALSE(MyTimer::HasCustomeTimer("bad"));
    EXPECT_EQ(MyTimer::GetCustomeTimeInDays("missing"), 0);
}

// A timer is read many times a frame and keeps what it read until the preferences change: a start
// written, replaced or removed by any path is seen at the very next reading.
TEST_F(MyTimerTest, EveryChangeOfTheStoredStartIsSeenAtTheNextReading) {
    std::string dir = (std::filesystem::temp_directory_path() / "tapcast-timer-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/prefs.sqlite";
    // Evaluated when a step runs, so the start is relative to the clock of that moment and not to
    // the beginning of the test.
    const auto startedAgo = [](int seconds) {
        return std::to_string(MyTimer::Encode(MyTimer::Now().AddSeconds(-seconds)));
    };
    const struct {
        const char* name;
        std::function<void()> change;
        std::optional<int> seconds;  // nullopt: no timer
    } steps[] = {
        {"started by the timer", [] { MyTimer::StartCustomeTimer("t", false); }, 0},
        {"written straight into the preferences",
         [&] { engine::Preferences::SetString("t", startedAgo(50)); }, 50},
        {"an unreadable value", [] { engine::Preferences::SetString("t", "soon"); }, std::nullopt},
        {"a readable value again", [&] { engine::Preferences::SetString("t", startedAgo(7)); }, 7},
        {"a number of another kind", [] { engine::Preferences::SetInt("t", 7); }, std::nullopt},
        {"a start again", [&] { engine::Preferences::SetString("t", startedAgo(9)); }, 9},
        {"deleted", [] { engine::Preferences::DeleteKey("t"); }, std::nullopt},
        {"started and saved",
         [&] {
             // Opened first, so that the start written next belongs to this file and is there
             // again when it is reopened.
             ASSERT_TRUE(engine::Preferences::Open(path));
             engine::Preferences::SetString("t", startedAgo(30));
             ASSERT_TRUE(engine::Preferences::Save());
         },
         30},
        {"the store closed", [] { engine::Preferences::Close(); }, std::nullopt},
        // The start saved 30 seconds back, two steps (of a second each) ago.
        {"the store opened again", [&] { ASSERT_TRUE(engine::Preferences::Open(path)); }, 32},
        {"everything deleted", [] { engine::Preferences::DeleteAll(); }, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Read before the change too, so the change has to replace what was read.
        (void)MyTimer::HasCustomeTimer("t");
        (void)MyTimer::GetCustomeTimeInSeconds("t");
        // An ASSERT inside a step returns from that lambda alone; the checks below still run.
        step.change();
        EXPECT_EQ(MyTimer::HasCustomeTimer("t"), step.seconds.has_value());
        EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("t"), step.seconds.value_or(0));
        Advance(1);
        // The clock moved but the preferences did not: the start may be remembered, the elapsed
        // time may not.
        EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("t"), step.seconds ? *step.seconds + 1 : 0);
    }
    // The store has to let go of its file before the folder is deleted.
    engine::Preferences::Close();
    std::filesystem::remove_all(dir);
}

TEST(MyTimerCode, CodesRoundTripForEveryKind) {
    // In UTC, local and UTC ticks are equal, so all kinds can be compared with the same number.
    engine::DeviceClock::SetTimeZoneForTests("UTC0");
    const int64_t ticks = 638000000000000000;
    EXPECT_EQ(MyTimer::Encode({ticks, MyTimer::DateTime::Kind::Unspecified}), ticks);
    EXPECT_EQ(MyTimer::DecodeToLocalTicks(MyTimer::Encode({ticks, MyTimer::DateTime::Kind::Utc})), ticks);
    const int64_t local = MyTimer::Encode({ticks, MyTimer::DateTime::Kind::Local});
    // The sign keeps the local kind apart from the unspecified one, which is stored as the plain
    // ticks.
    EXPECT_LT(local, 0);
    EXPECT_EQ(MyTimer::DecodeToLocalTicks(local), ticks);
}
