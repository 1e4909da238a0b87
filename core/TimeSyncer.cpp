/*
 * Fetches a server's Unix time in an endless loop, compares it with the device clock and publishes
 * the result through static flags and events. Start clears the flags and launches CheckRoutine,
 * which passes a finished request through ReadAnswer and ParseAnswer to Evaluate, where the flags
 * are set. Whatever the outcome, a pass ends by raising the result event. The flags are static, so
 * readers need no instance.
 */
#include "core/TimeSyncer.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>

#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/WebRequest.h"
#include "sdk/Scripts/KestrovaSettings.h"

// Combines live reachability with the flag of the last check: a lost link shows at once, while a
// regained one may have to wait for the next usable answer.
bool TimeSyncer::HasInternetConnectionNow() {
    return engine::Reachability::internetReachability() !=
               engine::Reachability::NetworkReachability::NotReachable &&
           HasInternetConnection;
}

int64_t TimeSyncer::deviceTimeSec() {
    return std::chrono::duration_cast<std::chrono::seconds>(engine::DeviceClock::UtcNow() - unixTime).count();
}

void TimeSyncer::InitFirstSessionTimer() {
    // Evaluate comes here on every usable answer, so without this test the timer would be started
    // anew about once a second.
    if (!MyTimer::HasCustomeTimer(Keys::TimerSinceFirstSessionStart))
        MyTimer::StartCustomeTimer(Keys::TimerSinceFirstSessionStart, false);
}

double TimeSyncer::CalculateFreeSpinResetTime() {
    using namespace std::chrono;
    const auto utcNow = engine::DeviceClock::UtcNow();
    const auto localNow = engine::DeviceClock::LocalNow();
    const auto wallMicros = localNow.time_since_epoch().count();
    constexpr int64_t kDayMicros = int64_t{86400} * 1000000;
    int64_t today = wallMicros / kDayMicros;
    // Division truncates towards zero, so a wall time before 1970 needs one day less: -1
    // microsecond gives day 0, corrected to -1, whose next midnight is 0.
    if (wallMicros % kDayMicros < 0) --today;
    const engine::DeviceClock::TimePoint nextMidnightWall{microseconds((today + 1) * kDayMicros)};
    // The gap is measured in UTC, because a difference of wall times would miss an offset change
    // before midnight.
    const auto nextMidnight = engine::DeviceClock::LocalToUtc(nextMidnightWall);
    const double seconds = duration<double>(nextMidnight - utcNow).count();
    // A day with a daylight-saving change can be an hour longer; the lock never waits over a day.
    return std::clamp(seconds, 1e-6, 86400.0);
}

std::optional<std::string> TimeSyncer::TimestampUrl() {
    return Kestrova::KestrovaSettings::Get().TimestampUrl();
}

std::optional<int64_t> TimeSyncer::ParseAnswer(std::string_view body) {
    body = engine::Trim(body);
    // Twenty characters hold the longest int64_t, a minus sign and 19 digits.
    if (body.empty() || body.size() > 20) return std::nullopt;
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // A number followed by other text fails here: for 1700000000.5 parsing stops at the point,
    // short of the end. Overflow sets ec.
    if (ec != std::errc{} || ptr != body.data() + body.size()) return std::nullopt;
    // Milliseconds are turned away too: 1700000000000 lies above kLatestAnswer.
    if (value < kEarliestAnswer || value > kLatestAnswer) return std::nullopt;
    return value;
}

std::optional<int64_t> TimeSyncer::ReadAnswer(const engine::WebRequest* request) {
    std::string why;
    // Set inside the last else-if condition, so on success no branch body runs and why stays
    // empty.
    std::optional<int64_t> answer;
    if (request == nullptr) {
        why = "no time server is set";
    } else if (request->isNetworkError()) {
        why = "no answer on the network";
    } else if (request->isHttpError()) {
        why = "HTTP status " + std::to_string(request->responseCode());
    } else if (answer = ParseAnswer(request->text()); !answer) {
        why = "an answer that is not a current Unix time in seconds";
    }
    if (answer) {
        if (answerFailing_) engine::Debug::Log("The time server answers again");
        answerFailing_ = false;
        return answer;
    }
    if (!answerFailing_)
        engine::Debug::LogWarning("The time server gave no usable answer (" + why +
                                  "); server time stays unconfirmed until it does");
    answerFailing_ = true;
    return std::nullopt;
}

bool TimeSyncer::IsClockTrue(int64_t serverTime, int64_t deviceTime) const {
    const int64_t difference = deviceTime - serverTime;
    // Both ends count: with smoothSec 10 a device 10 seconds ahead agrees, one 11 ahead does not.
    return difference >= -smoothSec && difference <= smoothSec;
}

void TimeSyncer::Start() {
    HasInternetConnection = false;
    IsDeviceUsingRealTime = false;
    IsTimeSynced = false;
    StartRoutine(CheckRoutine());
    engine::DontDestroyOnLoad(gameObject());
}

void TimeSyncer::Evaluate(std::optional<int64_t> answer) {
    if (!answer) {
        IsDeviceUsingRealTime = false;
        IsTimeSynced = false;
        HasInternetConnection = false;
        return;
    }
    const bool real = IsClockTrue(*answer, deviceTimeSec());
    IsDeviceUsingRealTime = real;
    // Raised on every usable answer, changed or not. Listeners run before IsTimeSynced and
    // HasInternetConnection are updated, so they should go by the argument.
    OnChangeTimeSyncState.Invoke(real);
    IsTimeSynced = real;
    InitFirstSessionTimer();
    HasInternetConnection = true;
}

engine::Routine TimeSyncer::CheckRoutine() {
    // Kept at the routine's top scope: locals of a block that spans a suspension are not safe with
    // every compiler we build with.
    std::shared_ptr<engine::WebRequest> request;
    std::optional<std::string> url;
    while (true) {
        url = TimestampUrl();
        if (engine::Reachability::internetReachability() ==
            engine::Reachability::NetworkReachability::NotReachable) {
            // ReadAnswer is skipped, so being offline neither logs nor alters answerFailing_.
            IsTimeSynced = false;
            IsDeviceUsingRealTime = false;
            HasInternetConnection = false;
        } else if (!url) {
            Evaluate(ReadAnswer(nullptr));
        } else {
            request = engine::WebRequest::Get(*url);
            request->timeout = kRequestTimeoutSeconds;
            request->SendWebRequest();
            // The predicate holds a plain pointer: a lambda that owns a shared_ptr inside a co_await
            // expression is destroyed twice by GCC 12.
            engine::WebRequest* pending = request.get();
            co_await engine::WaitUntil([pending] { return pending->isDone(); });
            co_await engine::NextFrame();
            Evaluate(ReadAnswer(request.get()));
        }
        // The pause starts after both events, so requests do not overlap and a slow answer
        // lengthens the cycle.
        if (IsTimeSynced) OnSynchronized.Invoke();
        OnSynchronizeResultEvent.Invoke(IsDeviceUsingRealTime);
        co_await engine::WaitForSeconds(1.0);
    }
}

void TimeSyncer::ResetForTests() {
    OnSynchronized.Clear();
    OnSynchronizeResultEvent.Clear();
    OnChangeTimeSyncState.Clear();
    IsTimeSynced = false;
    IsDeviceUsingRealTime = false;
    HasInternetConnection = false;
    answerFailing_ = false;
}
