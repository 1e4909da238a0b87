#include "platform/TimeService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/DeviceClock.h"

namespace platform {

namespace {

// A request head larger than this is no time request: the connection is closed.
constexpr std::size_t kMaxHeadBytes = 8192;
// Connections kept open at once; a client past them is closed at once (the game itself keeps one or two).
constexpr std::size_t kMaxConnections = 64;

struct Connection {
    int fd = -1;
    std::string in;
    std::string out;
    bool closeAfterWrite = false;
    bool peerClosed = false;
};

bool NonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view TrimmedValue(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

std::string Response(int status, std::string_view reason, const std::string& body, bool close) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    out += "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    out += body;
    return out;
}

// Answers one whole request head (up to its blank line). False when the head is not HTTP at all.
bool Answer(std::string_view head, Connection& c) {
    const std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const std::size_t firstBlank = requestLine.find(' ');
    const std::size_t secondBlank = requestLine.rfind(' ');
    if (firstBlank == std::string_view::npos || secondBlank == firstBlank) return false;
    const std::string_view method = requestLine.substr(0, firstBlank);
    const std::string_view target = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    const std::string_view version = requestLine.substr(secondBlank + 1);
    if (version.substr(0, 5) != "HTTP/") return false;
    bool close = version == "HTTP/1.0";
    bool hasBody = false;
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view{} : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = TrimmedValue(line.substr(colon + 1));
        if (SameWord(name, "connection")) {
            if (SameWord(value, "close")) close = true;
            if (SameWord(value, "keep-alive")) close = false;
        } else if ((SameWord(name, "content-length") && value != "0") ||
                   SameWord(name, "transfer-encoding")) {
            hasBody = true;
        }
    }
    // A request with a body is none the time service takes; its body is not read, so the connection ends.
    if (hasBody) close = true;
    if (method != "GET" && method != "HEAD") {
        c.out += Response(405, "Method Not Allowed", "", true);
        c.closeAfterWrite = true;
        return true;
    }
    auto [status, body] = TimeService::Reply(target);
    std::string response = Response(status, status == 200 ? "OK" : "Not Found", body, close);
    if (method == "HEAD") response.resize(response.size() - body.size());
    c.out += response;
    if (close) c.closeAfterWrite = true;
    return true;
}

// Reads what the connection has; false when it is to be closed now. A client that has sent its last request
// and shut its side still gets its answers.
bool ReadFrom(Connection& c) {
    char buffer[4096];
    while (true) {
        const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            c.in.append(buffer, static_cast<std::size_t>(got));
            if (c.in.size() > kMaxHeadBytes * 2) return false;
            continue;
        }
        if (got == 0) {
            c.peerClosed = true;
            return true;
        }
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Answers every whole request read so far (a client may send the next before reading this answer).
bool AnswerWhatCame(Connection& c) {
    while (!c.closeAfterWrite) {
        const std::size_t end = c.in.find("\r\n\r\n");
        if (end == std::string::npos) return c.in.size() <= kMaxHeadBytes;
        if (!Answer(std::string_view(c.in).substr(0, end), c)) return false;
        c.in.erase(0, end + 4);
    }
    return true;
}

// Writes what is waiting; false when the connection is to be closed now.
bool WriteTo(Connection& c) {
    while (!c.out.empty()) {
        const ssize_t sent = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            c.out.erase(0, static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return !c.closeAfterWrite;
}

}  // namespace

// One thread waits on the listening socket, the open connections and a wake-up handle together; it runs only
// when a request comes (connections are kept open between requests, so a request a second costs one read and
// one write) and ends at once when asked to stop.
struct TimeService::State {
    std::thread thread;
    int listenFd = -1;
    int wakeFd = -1;
    int port = 0;

    void Serve() {
        std::vector<Connection> connections;
        std::vector<pollfd> watched;
        while (true) {
            watched.clear();
            watched.push_back({wakeFd, POLLIN, 0});
            watched.push_back({listenFd, POLLIN, 0});
            for (const Connection& c : connections)
                watched.push_back({c.fd, static_cast<short>(c.out.empty() ? POLLIN : POLLIN | POLLOUT), 0});
            if (poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (watched[0].revents != 0) break;  // asked to stop
            // Connections first: the list grows below, and its entries line up with watched[2...] only until
            // then.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& c = connections[i];
                const short events = watched[i + 2].revents;
                bool open = true;
                if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    open = ReadFrom(c) && AnswerWhatCame(c);
                    if (c.peerClosed) c.closeAfterWrite = true;
                }
                if (open && !c.out.empty())
                    open = WriteTo(c);
                else if (open && c.closeAfterWrite)
                    open = false;
                if (!open) {
                    close(c.fd);
                    continue;
                }
                if (kept != i) connections[kept] = std::move(c);
                ++kept;
            }
            connections.resize(kept);
            if ((watched[1].revents & POLLIN) != 0) Accept(connections);
        }
        for (const Connection& c : connections) close(c.fd);
    }

    void Accept(std::vector<Connection>& connections) {
        while (true) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR) continue;
                return;  // none waiting (or out of descriptors: the client's request fails as a network
                         // error)
            }
            if (connections.size() >= kMaxConnections) {
                close(fd);
                continue;
            }
            // Every answer is one small write, sent at once: no waiting for the client's acknowledgement.
            int yes = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            Connection c;
            c.fd = fd;
            connections.push_back(std::move(c));
        }
    }
};

std::pair<int, std::string> TimeService::Reply(std::string_view target) {
    if (const std::size_t query = target.find('?'); query != std::string_view::npos)
        target = target.substr(0, query);
    if (target != "/timestamp.php") return {404, std::string()};
    const auto now = std::chrono::floor<std::chrono::seconds>(engine::DeviceClock::TrueUtcNow());
    return {200, std::to_string(now.time_since_epoch().count())};
}

TimeService::TimeService() : state_(std::make_unique<State>()) {}

TimeService::~TimeService() {
    Stop();
}

bool TimeService::Start(int port, std::string* error) {
    if (running()) return true;
    const auto fail = [&](const char* what) {
        const int code = errno;
        if (error) {
            *error = std::string(what) + " 127.0.0.1" +
                     (port == 0 ? std::string() : ":" + std::to_string(port)) +
                     (code != 0 ? std::string(": ") + std::strerror(code) : std::string());
        }
        if (state_->listenFd >= 0) close(state_->listenFd);
        if (state_->wakeFd >= 0) close(state_->wakeFd);
        state_->listenFd = state_->wakeFd = -1;
        return false;
    };
    if (port < 0 || port > 65535) {
        errno = EINVAL;
        return fail("cannot listen on");
    }
    state_->listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state_->listenFd < 0) return fail("cannot listen on");
    // The port is ours alone: no second server may share it and answer in our place (SO_REUSEADDR only lets
    // a port just freed be bound again).
    int yes = 1;
    setsockopt(state_->listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(state_->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(state_->listenFd, 64) != 0 || !NonBlocking(state_->listenFd))
        return fail("cannot listen on");
    socklen_t length = sizeof address;
    if (getsockname(state_->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return fail("cannot listen on");
    state_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state_->wakeFd < 0) return fail("cannot start the time service on");
    state_->port = ntohs(address.sin_port);
    // The socket listens from here on: requests made before the thread runs wait in its queue.
    state_->thread = std::thread([state = state_.get()] { state->Serve(); });
    return true;
}

void TimeService::Stop() {
    if (!running()) return;
    const uint64_t one = 1;
    while (write(state_->wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    if (state_->thread.joinable()) state_->thread.join();
    close(state_->listenFd);
    close(state_->wakeFd);
    state_->listenFd = state_->wakeFd = -1;
    state_->port = 0;
}

bool TimeService::running() const {
    return state_->listenFd >= 0;
}

int TimeService::port() const {
    return state_->port;
}

std::string TimeService::url() const {
    if (!running()) return {};
    return "http://127.0.0.1:" + std::to_string(state_->port);
}

}  // namespace platform
