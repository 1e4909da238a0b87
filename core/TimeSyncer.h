#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace engine {
class WebRequest;
}

// Once a second asks the publisher's time server for the current time and tells whether the device's
// clock agrees with it, so that features a wrong clock could abuse (free spin, daily rewards) stay
// locked while it does not. Lives for the whole process.
class TimeSyncer : public engine::Component {
  public:
    static inline engine::Event<> OnSynchronized;
    static inline engine::Event<bool> OnSynchronizeResultEvent;
    static inline engine::Event<bool> OnChangeTimeSyncState;
    static inline bool IsTimeSynced = false;
    static inline bool IsDeviceUsingRealTime = false;
    static inline bool HasInternetConnection = false;

    static constexpr int kRequestTimeoutSeconds = 5;
    // Answers (and the game clock's save stamps) outside these bounds (2020-01-01 .. 2100-01-01) are not a
    // current time.
    static constexpr int64_t kEarliestAnswer = 1577836800;
    static constexpr int64_t kLatestAnswer = 4102444800;

    int smoothSec = 10;
    // The epoch the device's time is counted from, 1970-01-01 00:00:00 UTC.
    static constexpr std::chrono::sys_seconds unixTime{};

    static bool IsTimeSyncAndReal() { return IsDeviceUsingRealTime; }
    // Some reachability and a usable answer at the last check.
    static bool HasInternetConnectionNow();
    // Whole seconds from 1970-01-01 to the device's UTC time.
    static int64_t deviceTimeSec();
    static void InitFirstSessionTimer();
    // Seconds from now to the next local midnight, in (0, 86400].
    static double CalculateFreeSpinResetTime();
    // The address asked (the time server of the SDK settings, shared with the game clock), or nullopt when
    // no time server is to be asked.
    static std::optional<std::string> TimestampUrl();
    // A decimal Unix time within the bounds, blanks around it allowed; nullopt for anything else.
    static std::optional<int64_t> ParseAnswer(std::string_view body);
    // The usable answer of a finished time request, or nullopt. The first unusable one after start-up or
    // after a usable one is logged once, with why; the game clock and this check share the record, as they
    // share the server.
    static std::optional<int64_t> ReadAnswer(const engine::WebRequest* request);
    // Whether a device time d agrees with the server's a: within smoothSec either side.
    bool IsClockTrue(int64_t serverTime, int64_t deviceTime) const;

    void Start() override;
    static void ResetForTests();

  private:
    static inline bool answerFailing_ = false;

    engine::Routine CheckRoutine();
    void Evaluate(std::optional<int64_t> answer);
};
