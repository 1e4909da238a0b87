/*
 * Keeps named timers that survive a restart by saving only their start time; nothing runs in
 * between. Starting a timer packs a date and its kind into one 64-bit code and writes it as
 * decimal text to the preferences under the timer's name. Reading goes the other way: StoredCode
 * fetches the code, DecodeToLocalTicks turns it into local time, and ElapsedTicks subtracts that
 * from now. The getters only convert the result to their unit.
 */
#include "data/config/MyTimer.h"

#include <charconv>
#include <chrono>
#include <limits>
#include <unordered_map>

#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/Preferences.h"

namespace {

// A code holds the ticks in its low 62 bits and the kind in the top two.
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kLocalBit = uint64_t{1} << 63;
constexpr uint64_t kUtcBit = uint64_t{1} << 62;
constexpr int64_t kTwo62 = int64_t{1} << 62;

// Clamps instead of wrapping. Milliseconds need it soonest: an int is full after about 24.8 days.
int SaturateToInt(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Rounds down where plain division rounds towards zero: -7 / 2 gives -3 with a remainder, the
// signs differ, so the result is -4. Dates before 1970 need this.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::string TwoDigits(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// What StoredCode read of a timer, with the preferences' change count it was read at. The game asks for
// the same few timers many times a frame; the preferences change far less often.
struct ReadCode {
    uint64_t changeCount = 0;
    std::optional<int64_t> code;
};

// The timers' names are few and differ in length and letters: a look at both ends and the middle tells
// them apart well enough, for a fraction of a full hash of every character.
struct NameHash {
    // Only picks the bucket. The map still compares whole names, so two names with the same hash
    // cost time but are never confused.
    size_t operator()(const std::string& name) const noexcept {
        size_t hash = name.size();
        if (!name.empty()) {
            hash = hash * 131 + static_cast<unsigned char>(name.front());
            hash = hash * 131 + static_cast<unsigned char>(name[name.size() / 2]);
            hash = hash * 131 + static_cast<unsigned char>(name.back());
        }
        return hash;
    }
};

void LogNotFound(const std::string& key) {
    engine::Debug::Log("Timer with key" + key + " not found!");
}

}  // namespace

MyTimer::DateTime MyTimer::DateTime::AddSeconds(double seconds) const {
    DateTime result = *this;
    result.ticks += static_cast<int64_t>(seconds * static_cast<double>(TicksPerSecond));
    return result;
}

int64_t MyTimer::UtcNowTicks() {
    const auto now = engine::DeviceClock::UtcNow().time_since_epoch();
    // A microsecond is ten ticks, so a tick is 100 nanoseconds.
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
}

int64_t MyTimer::LocalOffsetTicksAtUtc(int64_t utcTicks) {
    const auto micros = std::chrono::microseconds(FloorDiv(utcTicks - UnixEpochTicks, 10));
    const engine::DeviceClock::TimePoint instant{micros};
    return static_cast<int64_t>(engine::DeviceClock::LocalOffsetAt(instant).count()) * TicksPerSecond;
}

MyTimer::DateTime MyTimer::Now() {
    const int64_t utc = UtcNowTicks();
    return DateTime{utc + LocalOffsetTicksAtUtc(utc), DateTime::Kind::Local};
}

MyTimer::DateTime MyTimer::Today() {
    DateTime now = Now();
    // Cuts back to local midnight and keeps the kind, so Encode still treats the result as local
    // time.
    now.ticks = FloorDiv(now.ticks, TicksPerDay) * TicksPerDay;
    return now;
}

int64_t MyTimer::Encode(DateTime dateTime) {
    switch (dateTime.kind) {
        case DateTime::Kind::Local: {
            // The offset in force at that wall-clock time: first guess from the wall time read as UTC.
            const int64_t guess = dateTime.ticks - LocalOffsetTicksAtUtc(dateTime.ticks);
            // Looks the offset up again at the guessed instant, because the first guess can fall
            // on the wrong side of a clock change.
            int64_t utc = dateTime.ticks - LocalOffsetTicksAtUtc(guess);
            // Midnight of 1 January of year 1 at offset +1 hour is one hour below zero in UTC.
            // Adding 2^62 fits it into the mask, and DecodeToLocalTicks undoes this.
            if (utc < 0) utc += kTwo62;
            return static_cast<int64_t>((static_cast<uint64_t>(utc) & kTicksMask) | kLocalBit);
        }
        case DateTime::Kind::Utc:
            return static_cast<int64_t>((static_cast<uint64_t>(dateTime.ticks) & kTicksMask) | kUtcBit);
        case DateTime::Kind::Unspecified:
            break;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(dateTime.ticks) & kTicksMask);
}

int64_t MyTimer::DecodeToLocalTicks(int64_t code) {
    const uint64_t bits = static_cast<uint64_t>(code);
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if ((bits & kLocalBit) == 0) return ticks;
    // Real dates stay far below 2^62, so a value within a day of it can only be a wrapped
    // negative.
    if (ticks > kTwo62 - TicksPerDay) ticks -= kTwo62;
    return ticks + LocalOffsetTicksAtUtc(ticks);
}

// Accepts a number only if it fills the whole text: "", "12a" and values too large for 64 bits
// give nothing. Negative numbers are normal, since the local bit is the sign bit.
std::optional<int64_t> MyTimer::ParseCode(const std::string& text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin == end) return std::nullopt;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::optional<int64_t> MyTimer::StoredCode(const std::string& key) {
    // One per thread, so no lock is needed.
    thread_local std::unordered_map<std::string, ReadCode, NameHash> read;
    // Taken before the reading: a change made meanwhile moves the count on, and the next call reads again.
    const uint64_t changeCount = engine::Preferences::ChangeCount();
    auto found = read.find(key);
    if (found == read.end()) {
        // A new entry goes straight on to the reading below without comparing counts, so its
        // initial 0 can't pass for a valid reading.
        found = read.emplace(key, ReadCode{}).first;
    } else if (found->second.changeCount == changeCount) {
        return found->second.code;
    }
    ReadCode& entry = found->second;
    entry.changeCount = changeCount;
    // Clearing first means that a deleted or unreadable timer is remembered as absent, instead of
    // keeping its old code.
    entry.code.reset();
    if (engine::Preferences::HasKey(key)) entry.code = ParseCode(engine::Preferences::GetString(key));
    return entry.code;
}

bool MyTimer::HasCustomeTimer(const std::string& key) {
    // A value this game never writes (changed from outside) counts as no timer, so it gets restarted.
    return StoredCode(key).has_value();
}

void MyTimer::Store(const std::string& key, int64_t code) {
    engine::Preferences::SetString(key, std::to_string(code));
}

void MyTimer::StartCustomeTimer(const std::string& key, bool isToday) {
    // Started at 15:00 and read at 01:00 the next day, a timer shows one day with isToday but only
    // ten hours without it.
    StartCustomeTimerWithDateTime(key, isToday ? Today() : Now());
}

void MyTimer::StartCustomeTimerWithDateTime(const std::string& key, DateTime dateTime) {
    if (HasCustomeTimer(key)) {
        engine::Debug::Log("Timer with key " + key + " already exist!");
        return;
    }
    Store(key, Encode(dateTime));
}

void MyTimer::HardStartCustomeTimer(const std::string& key) {
    // Overwrites a running timer, which StartCustomeTimer leaves alone.
    Store(key, Encode(Now()));
}

void MyTimer::RestartCustomeTimer(const std::string& key) {
    HardStartCustomeTimer(key);
}

void MyTimer::StopCustomeTimer(const std::string& key) {
    // Asks for the key and not for a readable code, so a damaged value can be deleted too.
    if (!engine::Preferences::HasKey(key)) {
        engine::Debug::Log("Timer with key " + key + " not found!");
        return;
    }
    engine::Preferences::DeleteKey(key);
}

// Negative when the stored start lies later than now.
std::optional<int64_t> MyTimer::ElapsedTicks(const std::string& key) {
    const std::optional<int64_t> code = StoredCode(key);
    if (!code) return std::nullopt;
    const int64_t start = DecodeToLocalTicks(*code);
    const int64_t now = Now().ticks;
    // Both lie within 0001..9999 in ticks, so the difference fits in 64 bits.
    return now - start;
}

int MyTimer::GetCustomeTimeInSeconds(const std::string& key) {
    const auto elapsed = ElapsedTicks(key);
    if (!elapsed) {
        LogNotFound(key);
        // A missing timer and one just started both give 0; HasCustomeTimer tells them apart.
        return 0;
    }
    return SaturateToInt(*elapsed / TicksPerSecond);
}

int MyTimer::GetCustomeTimeInMilliseconds(const std::string& key) {
    const auto elapsed = ElapsedTicks(key);
    if (!elapsed) {
        LogNotFound(key);
        return 0;
    }
    return SaturateToInt(*elapsed / (TicksPerSecond / 1000));
}

int MyTimer::GetCustomeTimeInDays(const std::string& key) {
    const auto elapsed = ElapsedTicks(key);
    if (!elapsed) {
        LogNotFound(key);
        return 0;
    }
    return SaturateToInt(*elapsed / TicksPerDay);
}

std::string MyTimer::GetCustomeTimeString(const std::string& key) {
    const auto elapsed = ElapsedTicks(key);
    if (!elapsed) {
        LogNotFound(key);
        return "";
    }
    const int64_t totalSeconds = *elapsed / TicksPerSecond;
    // Whole days are dropped: 90061 seconds, or 25:01:01, shows as "01:01:01". Use
    // GetCustomeTimeInDays for the rest.
    const int64_t hours = (totalSeconds / 3600) % 24;
    const int64_t minutes = (totalSeconds / 60) % 60;
    const int64_t seconds = totalSeconds % 60;
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}
