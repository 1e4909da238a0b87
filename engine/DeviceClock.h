#pragma once

#include <chrono>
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

    // The runtime calls this once per frame.
    static void OnFrame(double unscaledDelta);
};

}  // namespace engine
