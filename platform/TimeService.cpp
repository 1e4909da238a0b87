#include "platform/TimeService.h"

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <httplib.h>

#include "engine/DeviceClock.h"

namespace platform {

struct TimeService::State {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> ended{false};
    int port = 0;
};

TimeService::TimeService() : state_(std::make_unique<State>()) {}

TimeService::~TimeService() {
    Stop();
}

bool TimeService::Start(int port, std::string* error) {
    if (running()) return true;
    auto server = std::make_unique<httplib::Server>();
    server->Get("/timestamp.php", [](const httplib::Request&, httplib::Response& out) {
        const auto now = std::chrono::floor<std::chrono::seconds>(engine::DeviceClock::TrueUtcNow());
        out.set_content(std::to_string(now.time_since_epoch().count()), "text/plain");
    });
    // One request per connection and short waits: a connection the game opened but never used (a request
    // cut off by quitting) holds up stopping for a second at most, not the library's five.
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(1);
    server->set_read_timeout(2, 0);
    server->set_write_timeout(2, 0);
    // The port is ours alone: no second server may share it and answer in our place.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    int bound = 0;
    if (port == 0) {
        bound = server->bind_to_any_port("127.0.0.1");
    } else if (server->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) {
        if (error) {
            const int code = errno;
            *error = "cannot listen on 127.0.0.1" + (port == 0 ? std::string() : ":" + std::to_string(port)) +
                     (code != 0 ? std::string(": ") + std::strerror(code) : std::string());
        }
        return false;
    }
    // The socket listens from here on: requests made before the thread runs wait in its queue.
    httplib::Server* serving = server.get();
    state_->server = std::move(server);
    state_->port = bound;
    state_->ended = false;
    state_->thread = std::thread([serving, state = state_.get()] {
        serving->listen_after_bind();
        state->ended = true;
    });
    return true;
}

void TimeService::Stop() {
    if (!state_->server) return;
    // A stop before the thread has begun to listen would be lost: wait (briefly) until it listens.
    while (!state_->ended) {
        if (state_->server->is_running()) {
            state_->server->stop();
            break;
        }
        std::this_thread::yield();
    }
    if (state_->thread.joinable()) state_->thread.join();
    state_->server.reset();
    state_->port = 0;
}

bool TimeService::running() const {
    return state_->server != nullptr;
}

int TimeService::port() const {
    return state_->port;
}

std::string TimeService::url() const {
    if (!running()) return {};
    return "http://127.0.0.1:" + std::to_string(state_->port);
}

}  // namespace platform
