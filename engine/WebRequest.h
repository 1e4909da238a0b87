#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

// An HTTP request on libcurl's multi interface: started at once, advanced once a frame by the runtime
// (AdvanceAll), never blocking a frame. The result tells a network error from an HTTP error.
class WebRequest {
  public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    static std::shared_ptr<WebRequest> Get(const std::string& url);
    // Form POST: fields are percent-encoded as application/x-www-form-urlencoded.
    static std::shared_ptr<WebRequest> Post(const std::string& url,
                                            const std::map<std::string, std::string>& form);
    // Raw POST with a body and a content type.
    static std::shared_ptr<WebRequest> PostRaw(const std::string& url, const std::string& body,
                                               const std::string& contentType);

    void SetRequestHeader(const std::string& name, const std::string& value);
    int timeout = 0;  // seconds; 0 means the default cap of 60 s
    // Starts the transfer (the request is kept alive by the engine until it completes).
    void SendWebRequest();
    // Called on the main thread, during AdvanceAll, when the request completes.
    std::function<void(WebRequest&)> completed;

    bool isDone() const;
    Result result() const;
    bool isNetworkError() const;  // connection refused, DNS, time-out, TLS, body over the cap
    bool isHttpError() const;     // the server answered with status >= 400
    long responseCode() const;
    const std::string& text() const;   // the body
    const std::string& error() const;  // empty on success
    const std::string& url() const;
    // The address that answered, after redirects (the requested one until the request is done).
    const std::string& effectiveUrl() const;
    // Stops the transfer: the request ends as a network error and its callback is not called.
    void Abort();

    static constexpr std::size_t kMaxBodyBytes = 8u * 1024u * 1024u;

    // Moves every running transfer forward without waiting; completes finished ones. The runtime calls it.
    // Requests are main-thread objects: create, send and read them on the thread that advances them.
    static void AdvanceAll();
    // When on, requests to any host but the local machine fail at once as network errors: tests and CI
    // runs never leave 127.0.0.1. On when the environment sets TAPCAST_LOOPBACK_ONLY (not "0").
    static bool LoopbackOnly();
    static void SetLoopbackOnly(bool value);
    // How many transfers are running now.
    static int RunningCount();
    // Blocks until a running transfer has news or the seconds pass; returns at once when none runs. Only for
    // a runner that fast-forwards game time between frames (never inside a frame): network waits then take
    // real time there too, as they would on a phone.
    static void WaitForNetwork(double seconds);
    // Blocks until no transfer is running (each has answered, failed or timed out) or maxSeconds pass; true
    // when none runs. The callbacks still come in the next AdvanceAll. Tests call it between frames, so an
    // answer arrives in the frame after its request however busy the machine is; never inside a frame.
    static bool WaitUntilIdle(double maxSeconds);
    // Blocks until every transfer to this machine (the game's own stand-in servers) has answered, failed or
    // timed out, or maxSeconds pass; true when none is left. A runner that plays in game time calls it
    // between frames, so a local answer always arrives in the frame after its request and the same script
    // plays the same game on a busy machine and an idle one. Never inside a frame.
    static bool WaitForLocalAnswers(double maxSeconds);
    // Blocks up to timeoutSeconds until this request is done (tests and tools only, never in a frame).
    bool WaitForCompletion(double timeoutSeconds);

    // A server of this very process (the game's own time service): a GET to its origin
    // ("http://127.0.0.1:PORT") is answered by the function instead of over a socket, with no system call.
    // The answer comes where a loopback answer would: once the frame of the request is over.
    struct InProcessAnswer {
        long status = 200;
        std::string body;
    };
    using InProcessServer = std::function<InProcessAnswer(const std::string& target)>;
    static void ServeInProcess(const std::string& origin, InProcessServer server);
    static void StopServingInProcess(const std::string& origin);

    struct Impl;
    explicit WebRequest(std::unique_ptr<Impl> impl);
    ~WebRequest();

  private:
    std::unique_ptr<Impl> impl_;
};

// Whether the device can reach a network (read from the system at most once a second); tests set it.
class Reachability {
  public:
    enum class NetworkReachability {
        NotReachable,
        ReachableViaCarrierDataNetwork,
        ReachableViaLocalAreaNetwork
    };
    static NetworkReachability internetReachability();
    static void SetForTests(NetworkReachability value);
    static void ClearOverride();
};

}  // namespace engine
