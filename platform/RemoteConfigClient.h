#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// The desktop stand-in for the remote-configuration service: a fetch reads the remote values from
// "remote_config.json" in the data folder (when present), an activation makes them current. Both answer
// asynchronously: their callbacks run from Poll (once a frame), never inside the call that asked.
class RemoteConfigClient {
  public:
    using Done = std::function<void(bool ok, const std::string& error)>;
    static constexpr const char* FileName = "remote_config.json";

    static RemoteConfigClient& DefaultInstance();

    // Fetches the file's values unless the last fetch is younger than minimumCacheAgeSeconds.
    // A file that is present but does not parse (or is over 1 MiB) makes the fetch fail.
    void FetchAsync(int minimumCacheAgeSeconds, Done done);
    // Makes the fetched values the active ones.
    void ActivateAsync(Done done);
    // Runs the callbacks of finished requests, in the order they were asked.
    void Poll();
    bool HasPending() const { return !pending_.empty(); }

    // Keys of the active values, sorted.
    std::vector<std::string> Keys() const;
    std::optional<int64_t> GetInt64(const std::string& key) const;
    std::optional<bool> GetBool(const std::string& key) const;
    std::optional<double> GetDouble(const std::string& key) const;
    std::optional<std::string> GetString(const std::string& key) const;

    // Tests: make the next fetch fail with this error, or forget every value.
    void FailNextFetchForTests(const std::string& error) { failNext_ = error; }
    void ResetForTests();

  private:
    const nlohmann::json* Active(const std::string& key) const;

    std::map<std::string, nlohmann::json> fetched_;
    std::map<std::string, nlohmann::json> active_;
    std::vector<std::function<void()>> pending_;
    std::optional<std::string> failNext_;
    bool everFetched_ = false;
    int64_t lastFetchMs_ = 0;
};

}  // namespace platform
