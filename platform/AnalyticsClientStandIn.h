#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// The desktop stand-in for an analytics vendor's client ("amplitude", "firebase", "adjust", "facebook"):
// every call it would send leaves as one JSON line appended to "<data folder>/analytics/<vendor>.jsonl",
// so a player or tester sees exactly what would leave the machine. The lines are written by one
// background thread; the game's frame only hands the record over.
class AnalyticsClientStandIn {
  public:
    static AnalyticsClientStandIn& Get(const std::string& vendor);

    // Queues one line: {"call": call, ...fields}. Nothing is written while the client is disabled.
    void Send(const std::string& call, nlohmann::ordered_json fields);
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    // The client's own id for this device, made once and kept in its file beside the log.
    [[nodiscard]] std::string getDeviceId();
    // Whether the client itself reports session starts and ends; the choice is written as a line too.
    void trackSessionEvents(bool track);

    // The file this vendor writes to.
    [[nodiscard]] std::string LogPath() const;

    // Blocks until every queued line is on disk (tests, tools and quitting).
    static void Flush();
    // Forgets the clients and their ids (tests); lines already queued are written first.
    static void ResetAll();

  private:
    explicit AnalyticsClientStandIn(std::string vendor) : vendor_(std::move(vendor)) {}
    std::string vendor_;
    std::string deviceId_;
    bool enabled_ = true;
    bool trackSessionEvents_ = true;
};

}  // namespace platform
