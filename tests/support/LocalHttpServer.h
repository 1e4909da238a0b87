#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A real HTTP server on 127.0.0.1 at a free port, for tests of code that talks to servers.
// It starts listening in its constructor and stops (joining its thread) in its destructor.
//
//   testsupport::LocalHttpServer server;
//   server.Route("GET", "/timestamp.php", {.status = 200, .body = "1700000000"});
//   auto request = engine::WebRequest::Get(server.Url("/timestamp.php"));
//
// Routes may be added or replaced at any time; an unknown path answers 404.
class LocalHttpServer {
  public:
    struct Request {
        std::string method;
        std::string path;  // without the query
        std::string body;
        std::map<std::string, std::string> params;          // query and form fields, decoded
        std::map<std::string, std::string> headers;         // names in lower case
        std::string Header(const std::string& name) const;  // "" when absent; any case
    };

    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        double delaySeconds = 0;  // wait before answering (cut short when the server stops)
        std::map<std::string, std::string> headers = {};  // extra response headers ("Location" for redirects)
        bool chunked = false;                             // send the body without a Content-Length
    };

    using Handler = std::function<Response(const Request&)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Route(const std::string& method, const std::string& path, Handler handler);
    void Route(const std::string& method, const std::string& path, Response fixed);

    int port() const;
    std::string Url(const std::string& pathAndQuery = "/") const;  // "http://127.0.0.1:<port><path>"
    std::vector<Request> Requests() const;                         // every request answered so far, in order

    // A URL on 127.0.0.1 whose port refuses connections (held bound, never listening, for the process).
    static std::string RefusedUrl(const std::string& pathAndQuery = "/");

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace testsupport
