/*
 * Builds the readings from one mutex-guarded state: a base instant, live from the system or
 * pinned, plus the time passed, plus the device's error where the device's own view is wanted.
 * While pinned, the base stands still until a frame or a test moves it, and a separate monotonic
 * count moves by the same steps. Local time is worked out from these readings with the C library's
 * zone rules, outside the lock. The mutex isn't recursive, so code that holds it must not call a
 * method that locks it again.
 */
#include "engine/DeviceClock.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

struct ClockState {
    std::mutex mutex;
    bool pinned = false;
    bool advanceWithFrames = false;
    DeviceClock::TimePoint now{};
    std::chrono::seconds passed{0};
    std::chrono::seconds error{0};
    // The monotonic reading while pinned: the steady clock's at the moment of pinning, plus what frames and
    // tests have moved the clock on by since.
    std::chrono::microseconds monotonic{0};

    // Takes the steady reading only on the first pin, so pinning again leaves the monotonic count
    // where it was. The caller holds the mutex.
    void Pin() {
        if (!pinned) monotonic = SteadyNow();
        pinned = true;
    }
    static std::chrono::microseconds SteadyNow() {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }

    DeviceClock::TimePoint Base() const {
        if (pinned) return now;
        return std::chrono::time_point_cast<std::chrono::microseconds>(DeviceClock::Clock::now());
    }
};

// Allocated once and never freed, so destructors of other statics can still read the clock at
// exit.
ClockState& C() {
    static ClockState* state = new ClockState();
    return *state;
}

}  // namespace

DeviceClock::TimePoint DeviceClock::UtcNow() {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.Base() + c.passed + c.error;
}

DeviceClock::TimePoint DeviceClock::TrueUtcNow() {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.Base() + c.passed;
}

void DeviceClock::PassTime(std::chrono::seconds delta) {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Only wall readings shift: MonotonicSeconds doesn't include passed, so measured intervals
    // don't see the jump.
    c.passed += delta;
}

void DeviceClock::MoveDeviceClock(std::chrono::seconds delta) {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.error += delta;
}

std::chrono::seconds DeviceClock::passedTime() {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.passed;
}

std::chrono::seconds DeviceClock::deviceError() {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.error;
}

DeviceClock::TimePoint DeviceClock::LocalNow() {
    // One reading serves both the sum and the offset, so the two can't fall on different sides of
    // a zone change.
    const TimePoint utc = UtcNow();
    return utc + LocalOffsetAt(utc);
}

std::chrono::seconds DeviceClock::LocalOffsetAt(TimePoint utc) {
    // Floor keeps fractions before 1970 in the right second: -0.5 s becomes -1, where a cast would
    // give 0.
    const auto secs = std::chrono::floor<std::chrono::seconds>(utc.time_since_epoch()).count();
    const auto t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::chrono::seconds(0);
    return std::chrono::seconds(local.tm_gmtoff);
}

DeviceClock::TimePoint DeviceClock::LocalToUtc(TimePoint localWall) {
    using std::chrono::hours;
    // The offset in force is one of those half a day either side; keep the candidates that map back.
    const TimePoint a = localWall - LocalOffsetAt(localWall - hours(12));
    // In Berlin's autumn change 02:30 occurs twice: a uses +2 h and gives 00:30 UTC, b uses +1 h
    // and gives 01:30 UTC. Both map back, so the earlier 00:30 is returned.
    const TimePoint b = localWall - LocalOffsetAt(localWall + hours(12));
    const bool aOk = a + LocalOffsetAt(a) == localWall;
    const bool bOk = b + LocalOffsetAt(b) == localWall;
    if (aOk && bOk) return a < b ? a : b;
    if (aOk) return a;
    if (bOk) return b;
    return a;  // a wall time skipped by a forward change: read it with the offset before the change
}

void DeviceClock::SetForTests(TimePoint utcNow, bool advanceWithFrames) {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.Pin();
    c.advanceWithFrames = advanceWithFrames;
    // Takes off what the readings add back, so UtcNow gives exactly utcNow: with 1 h passed and an
    // error of -1 min, 12:00 is stored as 11:01.
    c.now = utcNow - c.passed - c.error;
}

void DeviceClock::AdvanceForTests(std::chrono::microseconds delta) {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.pinned) return;
    c.now += delta;
    c.monotonic += delta;
}

bool DeviceClock::FollowFrames(std::optional<TimePoint> from) {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.pinned) {
        if (from) c.now = *from;
        c.advanceWithFrames = true;
        return false;
    }
    c.now = from ? *from
                 : std::chrono::time_point_cast<std::chrono::microseconds>(
                       std::chrono::floor<std::chrono::seconds>(Clock::now()));
    c.Pin();
    c.advanceWithFrames = true;
    return true;
}

void DeviceClock::StopFollowingFrames() {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.pinned = false;
    c.advanceWithFrames = false;
}

std::optional<DeviceClock::TimePoint> DeviceClock::PinnedBase() {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.pinned) return std::nullopt;
    return c.now;
}

double DeviceClock::MonotonicSeconds() {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    const std::chrono::microseconds t = c.pinned ? c.monotonic : ClockState::SteadyNow();
    return std::chrono::duration<double>(t).count();
}

void DeviceClock::UseSystemClock() {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    // The old now and monotonic may stay: they are read only while pinned, and pinning from here
    // sets both anew.
    c.pinned = false;
    c.advanceWithFrames = false;
    c.passed = std::chrono::seconds(0);
    c.error = std::chrono::seconds(0);
}

void DeviceClock::SetTimeZoneForTests(const std::string& zone) {
    setenv("TZ", zone.c_str(), 1);
    // localtime_r need not look at TZ again by itself, so the new zone is loaded here.
    tzset();
}

void DeviceClock::OnFrame(double unscaledDelta) {
    ClockState& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.pinned && c.advanceWithFrames) {
        // Rounded to whole microseconds, so a frame of 1/60 s adds 16667. Both counts take the
        // same rounded step and stay together.
        const std::chrono::microseconds delta(std::llround(unscaledDelta * 1e6));
        c.now += delta;
        c.monotonic += delta;
    }
}

}  // namespace engine
