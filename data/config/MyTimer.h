#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Named timers: each keeps one start instant in the plain preferences (under the timer's name, as the
// decimal text of a date-time code) and tells how long ago it was on the device's local wall clock.
class MyTimer {
  public:
    static constexpr int64_t TicksPerSecond = 10000000;
    static constexpr int64_t TicksPerDay = 86400 * TicksPerSecond;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t UnixEpochTicks = 621355968000000000;

    // An instant as 100-ns ticks since 0001-01-01, with the clock it was read on.
    struct DateTime {
        enum class Kind { Unspecified, Utc, Local };
        int64_t ticks = 0;  // for Local: local wall-clock ticks
        Kind kind = Kind::Unspecified;
        // The earliest date-time; the ad policy uses it to mean "long ago".
        static DateTime MinValue() { return DateTime{}; }
        [[nodiscard]] DateTime AddSeconds(double seconds) const;
    };

    static bool HasCustomeTimer(const std::string& key);
    // Keeps an existing start; otherwise stores today's local midnight (isToday) or now.
    static void StartCustomeTimer(const std::string& key, bool isToday);
    static void StartCustomeTimerWithDateTime(const std::string& key, DateTime dateTime);
    static void HardStartCustomeTimer(const std::string& key);
    static void RestartCustomeTimer(const std::string& key);
    static void StopCustomeTimer(const std::string& key);

    // Elapsed whole seconds, milliseconds and days (toward zero, limited to the 32-bit range);
    // 0 with a log line when the timer is absent or unreadable.
    static int GetCustomeTimeInSeconds(const std::string& key);
    static int GetCustomeTimeInMilliseconds(const std::string& key);
    static int GetCustomeTimeInDays(const std::string& key);
    // "hh:mm:ss" of the elapsed span, whole days dropped; empty when absent.
    static std::string GetCustomeTimeString(const std::string& key);

    // The device clock: local now and today's local midnight.
    static DateTime Now();
    static DateTime Today();
    // The device clock (engine::DeviceClock) as ticks since 0001-01-01 UTC.
    static int64_t UtcNowTicks();

    // The stored code of an instant, and the local wall-clock ticks a code reads back as.
    static int64_t Encode(DateTime dateTime);
    static int64_t DecodeToLocalTicks(int64_t code);
    // Strict decimal 64-bit parse of a stored value; nullopt for anything else.
    static std::optional<int64_t> ParseCode(const std::string& text);
    // The local UTC offset in force at a UTC instant, in ticks (daylight saving included).
    static int64_t LocalOffsetTicksAtUtc(int64_t utcTicks);

  private:
    // The stored code of the timer, parsed; nullopt when absent or unreadable. Kept from the last reading
    // while the preferences have not changed since.
    static std::optional<int64_t> StoredCode(const std::string& key);
    static std::optional<int64_t> ElapsedTicks(const std::string& key);
    static void Store(const std::string& key, int64_t code);
};
