#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// The desktop's own time server, standing in for the publisher's: answers GET "/timestamp.php" on
// 127.0.0.1 with the current Unix time in whole seconds as decimal digits (the true time of
// engine::DeviceClock, so time a script lets pass reaches it too), from a thread of its own that keeps
// connections open between requests; every other path is 404. Nothing a frame does waits on it.
class TimeService {
  public:
    TimeService();
    ~TimeService();  // stops it
    TimeService(const TimeService&) = delete;
    TimeService& operator=(const TimeService&) = delete;

    // Binds 127.0.0.1 on the port (0: a free one the system picks) and starts serving. False, with why in
    // *error, when the port cannot be had; a second start while running changes nothing.
    [[nodiscard]] bool Start(int port = 0, std::string* error = nullptr);
    // Stops serving and waits for its threads; the port is free again afterwards.
    void Stop();
    bool running() const;
    int port() const;
    // "http://127.0.0.1:PORT", as the SDK settings take a time server; empty while not running.
    std::string url() const;
    // The status and body it answers a GET of the target (a path, perhaps with a query) with.
    static std::pair<int, std::string> Reply(std::string_view target);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
