#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace engine {

// The device's wall clock: the current instant (UTC) and the local zone's offset, daylight saving
// included, from the C library's zone data. Tests can pin the instant and pick the zone.
class DeviceClock {
  public:
    using Clock = std::chrono::system_clock;
    using TimePoint = std::chrono::time_point<Clock, std::chrono::microseconds>;

    // The current instant, as the device's clock shows it.
    static TimePoint UtcNow();
    // The true instant, as a time server knows it: the device's reading without the error set on it.
    static TimePoint TrueUtcNow();
    // The local wall-clock reading now, expressed as the instant whose UTC fields show it
    // (UtcNow() + LocalOffsetAt(UtcNow())).
    static TimePoint LocalNow();
    // The local zone's offset from UTC in force at the instant.
    static std::chrono::seconds LocalOffsetAt(TimePoint utc);
    // The instant when the local clock reads localWall (the earlier one when it reads it twice).
    static TimePoint LocalToUtc(TimePoint localWall);

    // Pins the device's clock at this instant. With advanceWithFrames, each frame moves it on by the
    // frame's unscaled delta, so a headless run sees time pass.
    static void SetForTests(TimePoint utcNow, bool advanceWithFrames = false);
    static void AdvanceForTests(std::chrono::microseconds delta);
    // Time passes for everyone (a script's absence): the device's clock and the true time move on together.
    static void PassTime(std::chrono::seconds delta);
    // The device's clock is set wrong by a further delta (a wrong date); the true time stays.
    static void MoveDeviceClock(std::chrono::seconds delta);
    // What PassTime and MoveDeviceClock have added up to.
    static std::chrono::seconds passedTime();
    static std::chrono::seconds deviceError();
    // Back to the system clock, with no time passed and no error.
    static void UseSystemClock();
    // Uses this zone ("Europe/Berlin", "UTC", a POSIX TZ string) for local time.
    static void SetTimeZoneForTests(const std::string& zone);

    // Scripted and headless runs: the clock stops following the system's and from here on moves only with
    // the frames (and what a script lets pass), so a run plays the same game however fast the machine plays
    // it. Starts at `from`, else at the system's reading now in whole seconds; a clock already pinned
    // keeps its reading. True when this call pinned it.
    static bool FollowFrames(std::optional<TimePoint> from = std::nullopt);
    // Back to the system's clock after FollowFrames, keeping what has passed and the device's error.
    static void StopFollowingFrames();
    // The pinned reading without passed time or error (what FollowFrames takes to go on from it), or
    // nullopt while the system's clock is read.
    static std::optional<TimePoint> PinnedBase();
    // Seconds on a clock that only moves forward, for measuring intervals: the system's steady clock, or,
    // while the clock is pinned, one that moves with the frames and AdvanceForTests (from the steady
    // reading at the moment it was pinned, so an interval across the change stays sane).
    static double MonotonicSeconds();

    // The runtime calls this once per frame.
    static void OnFrame(double unscaledDelta);
};

// Holds the device's clock to the frames while it lives (DeviceClock::FollowFrames), and lets it go back to
// the system's clock at the end only if it was this holder that pinned it.
class ClockFollowsFrames {
  public:
    // With follow false nothing changes (the clock stays as it is).
    explicit ClockFollowsFrames(std::optional<DeviceClock::TimePoint> from = std::nullopt, bool follow = true)
        : pinned_(follow && DeviceClock::FollowFrames(from)) {}
    ~ClockFollowsFrames() {
        if (pinned_) DeviceClock::StopFollowingFrames();
    }
    ClockFollowsFrames(const ClockFollowsFrames&) = delete;
    ClockFollowsFrames& operator=(const ClockFollowsFrames&) = delete;

  private:
    bool pinned_;
};

}  // namespace engine
