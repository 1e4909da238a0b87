/*
 * Runs an HTTP server inside the test process and answers from a table of routes that tests may
 * change while it runs. A catch-all pattern for GET, POST, PUT and DELETE sends requests to
 * State::Serve, which records the request, looks up its handler by exact method and path, and
 * turns the handler's Response into the library's. One mutex guards the routes, the recorded
 * requests and the stop flag, since tests and server threads share them. The destructor wakes
 * delayed answers before it stops the server and joins the thread.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>

namespace testsupport {

namespace {

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

struct LocalHttpServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<Request> seen;

    void Serve(const httplib::Request& in, httplib::Response& out) {
        Request request;
        request.method = in.method;
        request.path = in.path;
        request.body = in.body;
        // A name sent more than once keeps only its last value, because each assignment overwrites
        // the one before. Header names that differ only in case fall together the same way.
        for (const auto& [name, value] : in.params) request.params[name] = value;
        for (const auto& [name, value] : in.headers) request.headers[Lower(name)] = value;
        // The handler is copied out under the lock and called after it is released. It can
        // therefore call Route or Requests on this server without deadlock, and replacing its
        // route meanwhile does not disturb the running call.
        Handler handler;
        {
            const std::lock_guard lock(mutex);
            seen.push_back(request);
            const auto it = routes.find({in.method, in.path});
            if (it != routes.end()) handler = it->second;
        }
        Response response;
        if (handler) {
            response = handler(request);
        } else {
            response.status = 404;
            response.body = "not found";
        }
        if (response.delaySeconds > 0) {
            std::unique_lock lock(mutex);
            // The wait gives up the mutex, so other requests and Route go on during the delay.
            // When the stop flag ends it early, the response is left unfilled.
            stopping.wait_for(lock, std::chrono::duration<double>(response.delaySeconds),
                              [this] { return stopped; });
            if (stopped) return;
        }
        out.status = response.status;
        for (const auto& [name, value] : response.headers) out.set_header(name, value);
        if (response.chunked) {
            // The provider runs after Serve has returned, so it shares ownership of a copy of the
            // body instead of pointing at the local response.
            auto body = std::make_shared<std::string>(response.body);
            out.set_chunked_content_provider(
                response.contentType, [body](size_t offset, httplib::DataSink& sink) {
                    constexpr size_t kPiece = 64 * 1024;
                    // Each call sends at most 65536 bytes from offset. A body of 150000 bytes goes
                    // out as 65536, 65536 and 18928, and the call at offset 150000 ends the
                    // stream; an empty body ends at once.
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    return sink.write(body->data() + offset, std::min(kPiece, body->size() - offset));
                });
        } else {
            out.set_content(response.body, response.contentType);
        }
    }
};

std::string LocalHttpServer::Request::Header(const std::string& name) const {
    const auto it = headers.find(Lower(name));
    return it == headers.end() ? std::string() : it->second;
}

LocalHttpServer::LocalHttpServer() : state_(std::make_unique<State>()) {
    State& s = *state_;
    const auto serve = [&s](const httplib::Request& in, httplib::Response& out) { s.Serve(in, out); };
    s.server.Get(".*", serve);
    s.server.Post(".*", serve);
    s.server.Put(".*", serve);
    s.server.Delete(".*", serve);
    // One request per connection: an idle kept-alive connection would hold a worker and delay stopping.
    s.server.set_keep_alive_max_count(1);
    s.port = s.server.bind_to_any_port("127.0.0.1");
    if (s.port <= 0) throw std::runtime_error("LocalHttpServer: cannot bind 127.0.0.1");
    // The port is bound and stored before this thread starts, so Url needs no lock. The
    // constructor then waits until the server runs, so a test may connect right away.
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Setting the flag under the mutex keeps a delayed answer from missing the wake-up between
        // checking the flag and going to sleep.
        const std::lock_guard lock(state_->mutex);
        state_->stopped = true;
    }
    state_->stopping.notify_all();
    state_->server.stop();
    if (state_->thread.joinable()) state_->thread.join();
}

void LocalHttpServer::Route(const std::string& method, const std::string& path, Handler handler) {
    const std::lock_guard lock(state_->mutex);
    state_->routes[{method, path}] = std::move(handler);
}

void LocalHttpServer::Route(const std::string& method, const std::string& path, Response fixed) {
    Route(method, path, [fixed](const Request&) { return fixed; });
}

int LocalHttpServer::port() const {
    return state_->port;
}

std::string LocalHttpServer::Url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + pathAndQuery;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->seen;
}

std::string LocalHttpServer::RefusedUrl(const std::string& pathAndQuery) {
    // A bound socket that never listens refuses every connection, and no one else can take its port.
    static const int port = [] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one; getsockname then reads back which it was.
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("LocalHttpServer: cannot reserve a closed port");
        }
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return "http://127.0.0.1:" + std::to_string(port) + pathAndQuery;
}

}  // namespace testsupport
