/*
 * Serves configuration values from a local JSON file through two stages: a fetch fills fetched_,
 * and an activation copies it to active_, which is what the typed getters read. The work itself
 * happens inside the asking call; only the callback is queued in pending_ and run by a later Poll.
 * Nothing here is locked, so calls belong on the thread that polls. The getters convert between
 * JSON types where the meaning is clear and return nullopt otherwise.
 */
#include "platform/RemoteConfigClient.h"

#include <cmath>
#include <limits>

#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/Json.h"
#include "engine/Runtime.h"

namespace platform {

namespace {
// The limit is inclusive: a file of exactly 1,048,576 bytes is still accepted.
constexpr std::size_t kMaxFileBytes = 1024u * 1024u;

// Uses the monotonic clock, so cache age does not depend on the calendar time.
int64_t NowMs() {
    return static_cast<int64_t>(engine::DeviceClock::MonotonicSeconds() * 1000.0);
}
}  // namespace

RemoteConfigClient& RemoteConfigClient::DefaultInstance() {
    static RemoteConfigClient client;
    // Answers arrive once a frame, on the main thread.
    static const engine::Runtime::SystemToken token =
        engine::Runtime::AddSystem(engine::FramePhase::AfterUpdate, [] { client.Poll(); });
    (void)token;
    return client;
}

void RemoteConfigClient::ResetForTests() {
    fetched_.clear();
    active_.clear();
    pending_.clear();
    failNext_.reset();
    everFetched_ = false;
    lastFetchMs_ = 0;
}

// An injected failure is used up first, even when the cache is still young. With a minimum age of
// 60, a fetch 59,999 ms after the last good one reuses its values and reports success; at 60,000
// ms the file is read again.
void RemoteConfigClient::FetchAsync(int minimumCacheAgeSeconds, Done done) {
    bool ok = true;
    std::string error;
    if (failNext_) {
        ok = false;
        error = *failNext_;
        failNext_.reset();
    } else if (everFetched_ && NowMs() - lastFetchMs_ < static_cast<int64_t>(minimumCacheAgeSeconds) * 1000) {
        // Young enough: the values fetched last time stand.
    } else {
        const std::string path = engine::Files::Join(engine::Application::persistentDataPath(), FileName);
        // Filled separately so that a failed read or parse leaves fetched_ untouched. A missing
        // file is not a failure: the empty map replaces the earlier values.
        std::map<std::string, nlohmann::json> values;
        if (engine::Files::Exists(path)) {
            std::string text;
            std::string readError;
            if (!engine::Files::Read(path, text, &readError)) {
                ok = false;
                error = "cannot read " + path + ": " + readError;
            } else if (text.size() > kMaxFileBytes) {
                ok = false;
                error = path + " is larger than 1 MiB";
            } else {
                std::string parseError;
                const std::optional<engine::Json> json =
                    engine::ParseJson(engine::WithoutTrailingCommas(text), &parseError, 16);
                if (!json || !json->is_object()) {
                    ok = false;
                    error = path + " is not a JSON object: " + parseError;
                } else {
                    for (const auto& [key, value] : json->items()) values[key] = nlohmann::json(value);
                }
            }
        }
        // The time is stamped on success only, so a failed fetch does not make the cache look
        // fresh.
        if (ok) {
            fetched_ = std::move(values);
            everFetched_ = true;
            lastFetchMs_ = NowMs();
        }
    }
    // The outcome is captured by value because the callback runs after this call has returned.
    pending_.push_back([done = std::move(done), ok, error] {
        if (done) done(ok, error);
    });
}

void RemoteConfigClient::ActivateAsync(Done done) {
    // Copies at once, not when the callback runs, so values from a fetch made just before are
    // included even if its callback is still waiting. fetched_ is kept and can be activated again.
    active_ = fetched_;
    pending_.push_back([done = std::move(done)] {
        if (done) done(true, "");
    });
}

void RemoteConfigClient::Poll() {
    // Callbacks may ask again; those wait for the next poll.
    std::vector<std::function<void()>> ready;
    // The swap also keeps the loop valid: a callback that pushed into the vector being walked
    // could reallocate it.
    ready.swap(pending_);
    for (auto& callback : ready) callback();
}

std::vector<std::string> RemoteConfigClient::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : active_) keys.push_back(key);
    return keys;
}

// The pointer refers into active_, so use it before the next activation or reset.
const nlohmann::json* RemoteConfigClient::Active(const std::string& key) const {
    const auto it = active_.find(key);
    return it == active_.end() ? nullptr : &it->second;
}

std::optional<int64_t> RemoteConfigClient::GetInt64(const std::string& key) const {
    const nlohmann::json* v = Active(key);
    if (v == nullptr) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_unsigned()) {
        const auto u = v->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(u);
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Converting a double outside the int64_t range is undefined, so NaN and infinity are
        // refused and values from 9.2e18 outwards, just short of the real limit, are clamped. The
        // rest is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(d)) return std::nullopt;
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    if (v->is_string()) {
        try {
            std::size_t used = 0;
            const std::string& s = v->get_ref<const std::string&>();
            const long long parsed = std::stoll(s, &used);
            // The whole string must be a number: "12" gives 12, but "12.5" stops after two of its
            // four characters and gives nullopt. Text that stoll throws on ends the same way.
            if (used == s.size()) return parsed;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

std::optional<bool> RemoteConfigClient::GetBool(const std::string& key) const {
    const nlohmann::json* v = Active(key);
    if (v == nullptr) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    // Any non-zero number is true, including 0.5.
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) {
        // Matching is exact and case-sensitive, so "True" or "yes" gives nullopt instead of a
        // guess.
        const std::string& s = v->get_ref<const std::string&>();
        if (s == "true" || s == "1") return true;
        if (s == "false" || s == "0") return false;
    }
    return std::nullopt;
}

std::optional<double> RemoteConfigClient::GetDouble(const std::string& key) const {
    const nlohmann::json* v = Active(key);
    if (v == nullptr) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) {
        try {
            std::size_t used = 0;
            const std::string& s = v->get_ref<const std::string&>();
            const double parsed = std::stod(s, &used);
            // As in GetInt64, trailing text is refused: "1.5" parses, "1.5x" does not.
            if (used == s.size()) return parsed;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

std::optional<std::string> RemoteConfigClient::GetString(const std::string& key) const {
    const nlohmann::json* v = Active(key);
    if (v == nullptr) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // Other types come back as JSON text: 5 gives "5", and an object its serialised form.
    return v->dump();
}

}  // namespace platform
