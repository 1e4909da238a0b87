/*
 * Holds the analytics back end that only writes log lines, and the bookkeeping that real back ends
 * share. The routines keep their state in Preferences under keys the caller supplies, so back ends
 * with different keys count separately. StampFirstOpen has to run before CheckRetentionDay1 can
 * succeed.
 */
#include "sdk/Analytics/AbstractAnalytics.h"

#include <algorithm>

#include <charconv>
#include <chrono>
#include <optional>

#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/Preferences.h"

namespace Kestrova::Analytics {

void DummyAnalytics::SetUserProperties(const AnalyticsDictionary&) {
    engine::Debug::Log("Analytics SetUserProperties");
}
void DummyAnalytics::SetUserProperty(const std::string&, const nlohmann::ordered_json&) {
    engine::Debug::Log("Analytics SetUserProperty");
}
void DummyAnalytics::SetCustomerUserID(const std::string&) {
    engine::Debug::Log("Analytics SetCustomerUserID");
}
void DummyAnalytics::SendEvent(const std::string& name) {
    engine::Debug::Log("Analytics sendEvent " + name);
}
void DummyAnalytics::SendEvent(const std::string& name, const AnalyticsDictionary&) {
    engine::Debug::Log("Analytics sendEvent " + name);
}

namespace Routines {

namespace {
constexpr int64_t k2010 = 1262304000;  // 2010-01-01 00:00:00 UTC in Unix seconds

// The whole text must be a number: an empty string or "12x" gives nullopt.
std::optional<int64_t> ParseInt(const std::string& text) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

int32_t SecondsSince2010() {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(engine::DeviceClock::UtcNow().time_since_epoch());
    // The offset from 2010 fits 32 bits for about 68 years.
    return static_cast<int32_t>(now.count() - k2010);
}

void StampFirstOpen(const std::string& firstOpenKey) {
    if (!engine::Preferences::GetString(firstOpenKey).empty()) return;
    engine::Preferences::SetString(firstOpenKey, std::to_string(SecondsSince2010()));
}

bool CheckRetentionDay1(const std::string& firstOpenKey, const std::string& retentionFlagKey) {
    if (engine::Preferences::GetInt(retentionFlagKey, 0) != 0) return false;
    const auto firstOpen = ParseInt(engine::Preferences::GetString(firstOpenKey));
    if (!firstOpen || *firstOpen <= 0) return false;
    const int64_t elapsed = SecondsSince2010() - *firstOpen;
    // Counts elapsed time, not calendar days: with a first open at 1000, the check passes from
    // 87400 up to 173799. The flag is written only on success, so it answers true once.
    if (elapsed < 86400 || elapsed >= 172800) return false;
    engine::Preferences::SetInt(retentionFlagKey, 1);
    return true;
}

int CountRewardedView(const std::string& counterKey, const std::string& title) {
    // The 0 for other kinds matches no entry of kRewardedTiers, so they cannot set off a tier
    // event.
    if (title != "af_rewarded") return 0;
    const int count = engine::Preferences::GetInt(counterKey, 0) + 1;
    engine::Preferences::SetInt(counterKey, count);
    return count;
}

bool IsTier(int count, std::span<const int> tiers) {
    // Matches exactly: a count of 3 is a tier, 4 is not, so a rising count hits each tier once.
    return std::find(tiers.begin(), tiers.end(), count) != tiers.end();
}

}  // namespace Routines

}  // namespace Kestrova::Analytics
