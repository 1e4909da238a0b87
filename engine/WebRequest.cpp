/*
 * Runs HTTP requests on one libcurl multi handle shared by the process, and tells callers whether
 * a network can be reached. Sending a request puts it in one of two lists, running curl transfers
 * or GETs answered by a function of this process, or fails it on the spot. Collecting drives both
 * lists, writes each outcome into the request and moves the request to a finished list; AdvanceAll
 * then empties that list by calling the completion callbacks. The waiting functions collect
 * without calling callbacks, except WaitForCompletion, which goes through AdvanceAll. The transfer
 * lists have no lock, so they belong to a single thread, while the reachability answer is guarded
 * by a mutex.
 */
#include "BuildPaths.h"
#include "engine/WebRequest.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include <curl/curl.h>

#include "engine/Crypto.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace engine {

// Holds all state of one request. Curl is given raw pointers to this object and to its error
// buffer, so it has to stay at one heap address from sending until Release.
struct WebRequest::Impl {
    std::string url;
    bool post = false;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    // Weak because a shared pointer to its own owner would form a cycle and the request would
    // never be freed. SendWebRequest locks it to get the reference that the lists keep.
    std::weak_ptr<WebRequest> self;  // lets a running request keep itself alive

    CURL* easy = nullptr;
    CURLM* multi = nullptr;  // set while the transfer is on the multi handle
    // Curl does not copy this list, so it has to outlive the easy handle's use of it; Release
    // frees it after the handle.
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool sent = false;
    bool done = false;
    bool overCap = false;
    bool local = false;  // to this machine (set when sent)
    Result result = Result::InProgress;
    long status = 0;
    std::string text;
    std::string error;
    std::string effectiveUrl;

    ~Impl() { Release(); }
    // Forgets the handles without freeing them, so that the Release in the destructor finds only
    // nulls and does nothing.
    void Abandon() {
        multi = nullptr;
        easy = nullptr;
        headerList = nullptr;
    }
    // The order is libcurl's rule: a handle leaves the multi handle before it is cleaned up. Each
    // pointer is nulled afterwards, so a second call, such as the destructor's after
    // CollectFinished or Abort, has no effect.
    void Release() {
        if (multi != nullptr && easy != nullptr) curl_multi_remove_handle(multi, easy);
        multi = nullptr;
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (headerList != nullptr) curl_slist_free_all(headerList);
        easy = nullptr;
        headerList = nullptr;
    }
};

namespace {

constexpr long kDefaultTimeoutSeconds = 60;
constexpr long kMaxRedirects = 5;

// Every running transfer, owned here so a request dropped by its owner still finishes cleanly.
struct Running {
    std::shared_ptr<WebRequest> request;
    WebRequest::Impl* impl;
};

// A request to a server of this process, waiting for the end of the frame it was sent in.
struct InProcess {
    std::shared_ptr<WebRequest> request;
    WebRequest::Impl* impl;
    // A raw pointer into the server's shared function object. It stays valid when the server list
    // reallocates, and StopServingInProcess takes out the waiting requests before it drops the
    // function.
    const WebRequest::InProcessServer* server;
    int64_t frame;  // the frame it was sent in; -1 when sent between frames
};

struct LocalServer {
    std::string origin;
    std::shared_ptr<WebRequest::InProcessServer> serve;
};

struct Transfers {
    CURLM* multi = nullptr;
    std::vector<Running> running;
    std::vector<InProcess> inProcess;
    std::vector<LocalServer> servers;
    std::vector<std::shared_ptr<WebRequest>> finished;  // waiting for their callback in AdvanceAll
    bool advancing = false;

    Transfers() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
    }
    // Runs at process exit. A transfer still waiting on a name lookup cannot be interrupted, and cleaning it
    // up would hold the exit until the lookup gives up; the process is ending, so running handles are left to
    // the system. Owners may outlive this: they keep no handle either way.
    ~Transfers() {
        // Read before the list is cleared, since afterwards it would be empty in every case.
        // Abandon likewise has to come before the clear, which may destroy the last reference to a
        // request and run its Release.
        const bool idle = running.empty();
        for (Running& r : running) r.impl->Abandon();
        running.clear();
        inProcess.clear();
        finished.clear();
        if (idle && multi != nullptr) curl_multi_cleanup(multi);
    }
};

Transfers& TheTransfers() {
    static Transfers transfers;
    return transfers;
}

// Curl calls this for each piece of body that arrives. A body of exactly 8388608 bytes is
// accepted; one byte more sets overCap. Returning fewer bytes than were offered makes curl fail
// with a general write error, so the flag is what lets Finish report the real cause.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* impl = static_cast<WebRequest::Impl*>(user);
    const size_t bytes = size * count;
    if (impl->text.size() + bytes > WebRequest::kMaxBodyBytes) {
        impl->overCap = true;
        return 0;  // aborts the transfer at once
    }
    impl->text.append(data, bytes);
    return bytes;
}

bool IsWebScheme(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return false;
    char* scheme = nullptr;
    bool ok = false;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme != nullptr) {
        std::string s(scheme);
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        ok = s == "http" || s == "https";
    }
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return ok;
}

// Gives the host in lower case, or an empty string when the address does not parse. An empty host
// is not a loopback host, so SendWebRequest refuses such an address while LoopbackOnly is on.
std::string HostOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return {};
    char* host = nullptr;
    std::string result;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr) {
        result = host;
        std::transform(result.begin(), result.end(), result.begin(),
                       [](unsigned char c) { return std::tolower(c); });
    }
    curl_free(host);
    curl_url_cleanup(parsed);
    return result;
}

// Curl's parser returns an IPv6 host in its brackets, which is why "[::1]" is listed beside the
// bare form.
bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host == "::1" || host.rfind("127.", 0) == 0;
}

// -1 leaves the choice to the environment, 0 is off and 1 is on.
std::atomic<int> loopbackOnlyOverride{-1};

// Loopback never goes through a proxy, whatever the environment says for other hosts.
std::string NoProxyList() {
    const char* fromEnv = std::getenv("no_proxy");
    if (fromEnv == nullptr) fromEnv = std::getenv("NO_PROXY");
    std::string list = "localhost,127.0.0.1,::1";
    if (fromEnv != nullptr && *fromEnv != '\0') list += std::string(",") + fromEnv;
    return list;
}

// Turns curl's outcome into the request's result. It reads from the easy handle and the error
// buffer, so it has to run before Release. The tests go from the most specific cause down: the cap
// first, because curl reports that as a failure too, then transport failures, then the status. An
// error status such as 404 keeps its body in text, while the first two cases drop a partial one.
void Finish(WebRequest::Impl& impl, CURLcode code) {
    curl_easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &impl.status);
    char* effective = nullptr;
    if (curl_easy_getinfo(impl.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
        effective != nullptr) {
        impl.effectiveUrl = effective;
    }
    if (impl.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        impl.result = WebRequest::Result::DataProcessingError;
        impl.error = "response body over the " + std::to_string(WebRequest::kMaxBodyBytes) + " byte limit";
        impl.text.clear();
    } else if (code != CURLE_OK) {
        impl.result = WebRequest::Result::ConnectionError;
        impl.error = curl_easy_strerror(code);
        if (impl.errorBuffer[0] != '\0') impl.error += std::string(": ") + impl.errorBuffer;
        impl.text.clear();
    } else if (impl.status >= 400) {
        impl.result = WebRequest::Result::ProtocolError;
        impl.error = "HTTP/1.1 " + std::to_string(impl.status);
    } else {
        impl.result = WebRequest::Result::Success;
        impl.error.clear();
    }
    impl.done = true;
}

}  // namespace

WebRequest::WebRequest(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    auto impl = std::make_unique<Impl>();
    impl->url = url;
    auto request = std::make_shared<WebRequest>(std::move(impl));
    // Set only now because a weak pointer needs the shared pointer to exist first. A request built
    // without this step would have nothing to hand to the lists as its keeper.
    request->impl_->self = request;
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url,
                                             const std::map<std::string, std::string>& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        // Every field adds at least its '=', so an empty body means this is the first field. The
        // map gives the fields in name order: b=2 and a=1 become "a=1&b=2".
        if (!body.empty()) body += '&';
        body += Encoding::UrlEncode(name) + '=' + Encoding::UrlEncode(value);
    }
    return PostRaw(url, body, "application/x-www-form-urlencoded");
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(const std::string& url, const std::string& body,
                                                const std::string& contentType) {
    auto request = Get(url);
    request->impl_->post = true;
    request->impl_->body = body;
    request->impl_->contentType = contentType;
    return request;
}

// Headers are joined into curl's list when the request is sent, so one added later has no effect
// on the transfer. A repeated name is added again rather than replaced, and a refused header
// leaves the request usable.
void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    // A line break would let a value smuggle in headers of its own.
    const auto clean = [](const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; };
    if (name.empty() || !clean(name) || !clean(value) || name.find(':') != std::string::npos) {
        Debug::LogError("WebRequest: header \"" + name + "\" refused (empty, or holds ':' or a line break)");
        return;
    }
    impl_->headers.emplace_back(name, value);
}

void WebRequest::SendWebRequest() {
    Impl& impl = *impl_;
    if (impl.sent) {
        Debug::LogWarning("WebRequest: " + impl.url + " was already sent");
        return;
    }
    // Set before any check, so a request that fails at once also counts as sent and cannot be
    // tried again.
    impl.sent = true;
    Transfers& transfers = TheTransfers();
    const auto self = impl.self.lock();
    // The result can be read as soon as SendWebRequest returns. Only the callback is put off, so a
    // caller's handler does not run inside its own call to send.
    const auto failNow = [&](std::string message) {
        impl.result = Result::ConnectionError;
        impl.error = std::move(message);
        impl.done = true;
        if (self) transfers.finished.push_back(self);  // its callback still comes from AdvanceAll
    };
    // Only GETs are matched, since the server function receives just a target and has no way to
    // see a body. A match returns before the scheme and loopback checks and uses no curl handle.
    if (!impl.post) {
        for (const LocalServer& server : transfers.servers) {
            const std::string& origin = server.origin;
            if (impl.url.compare(0, origin.size(), origin) != 0) continue;
            if (impl.url.size() > origin.size() && impl.url[origin.size()] != '/' &&
                impl.url[origin.size()] != '?')
                continue;
            impl.local = true;
            const int64_t frame = Runtime::inFrame() ? Time::frameCount() : -1;
            transfers.inProcess.push_back(InProcess{self, &impl, server.serve.get(), frame});
            return;
        }
    }
    if (!IsWebScheme(impl.url)) {
        failNow("only http and https URLs are allowed: \"" + impl.url + "\"");
        return;
    }
    if (LoopbackOnly() && !IsLoopbackHost(HostOf(impl.url))) {
        failNow("this run may only reach the local machine: \"" + impl.url + "\"");
        return;
    }
    // Taken from the requested address and not updated by redirects. WaitForLocalAnswers uses it
    // to pick the transfers it waits for.
    impl.local = IsLoopbackHost(HostOf(impl.url));
    impl.easy = curl_easy_init();
    if (impl.easy == nullptr || transfers.multi == nullptr) {
        failNow("could not start a transfer");
        return;
    }
    CURL* e = impl.easy;
    // Zero and negative values both take the default. The limit covers the whole transfer,
    // redirects included, not each step of it.
    const long seconds = timeout > 0 ? timeout : kDefaultTimeoutSeconds;
    curl_easy_setopt(e, CURLOPT_URL, impl.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &impl);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, impl.errorBuffer);
    // Keeps curl from using signals for its time-outs, which is not suitable in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A name lookup runs on a resolver thread that may take seconds. Without this, a time-out, Abort or
    // the end of the transfer waits for that thread on the main thread and holds the frame; with it the
    // thread is left to finish on its own and the transfer ends at once.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsWebScheme saw only the first address; this applies the same limit to wherever a redirect
    // leads.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, seconds);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Stops a response whose announced length is over the cap before its body is stored. WriteBody
    // counts the bytes that arrive, which covers a response that announces no length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &impl);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Tapcast/" TAPCAST_VERSION);
    const std::string noProxy = NoProxyList();
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
    if (impl.post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size has to be set before the copy. Without it curl would measure the body as a C
        // string and cut it at the first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(impl.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, impl.body.c_str());
        // With an empty content type no header is added here, and curl sends its default for a
        // POST, application/x-www-form-urlencoded.
        if (!impl.contentType.empty()) {
            impl.headerList =
                curl_slist_append(impl.headerList, ("Content-Type: " + impl.contentType).c_str());
        }
    }
    for (const auto& [name, value] : impl.headers) {
        impl.headerList = curl_slist_append(impl.headerList, (name + ": " + value).c_str());
    }
    if (impl.headerList != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, impl.headerList);
    if (curl_multi_add_handle(transfers.multi, e) != CURLM_OK) {
        // The multi member is still null here, so Release cleans up the easy handle without trying
        // to remove it from a multi handle it never joined.
        impl.Release();
        failNow("could not queue the transfer");
        return;
    }
    impl.multi = transfers.multi;
    transfers.running.push_back(Running{self, &impl});
}

namespace {

// Answers the requests to this process's own servers whose frame is over.
void AnswerInProcess(Transfers& transfers) {
    if (transfers.inProcess.empty()) return;
    // Outside a frame this is -2, which equals no stored value, so everything waiting is answered.
    // Inside a frame only requests sent in that same frame stay: one sent in frame 7 is kept by an
    // advance in frame 7 and answered in frame 8. One sent between frames holds -1 and is answered
    // by the next pass.
    const int64_t frame = Runtime::inFrame() ? Time::frameCount() : -2;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < transfers.inProcess.size(); ++i) {
        InProcess& p = transfers.inProcess[i];
        if (p.frame == frame) {
            // Requests that stay are moved to the front in their old order, and the resize after
            // the loop cuts off the rest. If only the second of three stays, it moves to slot 0
            // and the list ends with size 1.
            if (kept != i) transfers.inProcess[kept] = std::move(p);
            ++kept;
            continue;
        }
        WebRequest::Impl& impl = *p.impl;
        const std::string& url = impl.url;
        std::size_t start = url.find('/', url.find("//") + 2);
        std::string target = start == std::string::npos ? "/" : url.substr(start);
        if (!target.empty() && target[0] == '?') target = "/" + target;
        WebRequest::InProcessAnswer answer = (*p.server)(target);
        impl.status = answer.status;
        impl.effectiveUrl = url;
        // The outcomes follow those of Finish, so a caller cannot tell from the result which way
        // its request went. An oversized body is not stored, but its status is.
        if (answer.body.size() > WebRequest::kMaxBodyBytes) {
            impl.result = WebRequest::Result::DataProcessingError;
            impl.error =
                "response body over the " + std::to_string(WebRequest::kMaxBodyBytes) + " byte limit";
        } else if (answer.status >= 400) {
            impl.result = WebRequest::Result::ProtocolError;
            impl.error = "HTTP/1.1 " + std::to_string(answer.status);
            impl.text = std::move(answer.body);
        } else {
            impl.result = WebRequest::Result::Success;
            impl.text = std::move(answer.body);
        }
        impl.done = true;
        if (p.request) transfers.finished.push_back(std::move(p.request));
    }
    transfers.inProcess.resize(kept);
}

// Moves every running transfer forward and sets the finished ones aside for their callbacks.
void CollectFinished(Transfers& transfers) {
    AnswerInProcess(transfers);
    int stillRunning = 0;
    if (!transfers.running.empty()) curl_multi_perform(transfers.multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(transfers.multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        WebRequest::Impl* impl = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &impl);
        // Copied now because the message is no longer valid once its handle leaves the multi
        // handle, which Release does below.
        const CURLcode code = message->data.result;
        if (impl == nullptr) {
            curl_multi_remove_handle(transfers.multi, message->easy_handle);
            continue;
        }
        Finish(*impl, code);
        impl->Release();
        const auto it = std::find_if(transfers.running.begin(), transfers.running.end(),
                                     [impl](const Running& r) { return r.impl == impl; });
        if (it != transfers.running.end()) {
            if (it->request) transfers.finished.push_back(std::move(it->request));
            transfers.running.erase(it);
        }
    }
}

}  // namespace

void WebRequest::AdvanceAll() {
    Transfers& transfers = TheTransfers();
    if (transfers.advancing) return;  // a completion callback that advances again would re-enter
    transfers.advancing = true;
    CollectFinished(transfers);
    // Callbacks run last, on this (the main) thread; they may start new requests.
    std::vector<std::shared_ptr<WebRequest>> finished;
    // Callbacks run over a list of their own. A callback that sends a request which fails at once
    // adds to transfers.finished, and that one is called in the next AdvanceAll instead of growing
    // the list being walked.
    finished.swap(transfers.finished);
    for (const auto& request : finished) {
        if (!request->completed) continue;
        // An exception that got out here would skip the remaining callbacks and leave advancing
        // set, after which every later AdvanceAll would return without doing anything.
        try {
            request->completed(*request);
        } catch (const std::exception& e) {
            Debug::LogError("WebRequest: the completion handler of " + request->url() +
                            " failed: " + e.what());
        } catch (...) {
            Debug::LogError("WebRequest: the completion handler of " + request->url() + " failed");
        }
    }
    transfers.advancing = false;
}

bool WebRequest::WaitForCompletion(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        AdvanceAll();
        if (isDone()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Sleeps until a socket has news, for at most 10 ms, so the deadline is checked often and
        // the loop does not spin.
        curl_multi_poll(TheTransfers().multi, nullptr, 0, 10, nullptr);
    }
}

// Works before sending too: the request is then marked as sent, so a later SendWebRequest only
// logs a warning. A request that is already done is left alone, and its callback still comes if it
// is waiting for one.
void WebRequest::Abort() {
    Impl& impl = *impl_;
    if (impl.done) return;
    Transfers& transfers = TheTransfers();
    impl.Release();
    impl.sent = true;
    impl.done = true;
    impl.result = Result::ConnectionError;
    impl.error = "Request aborted";
    impl.text.clear();
    // An aborted request gets no callback: its owner is usually going away.
    // The engine's reference may be the last one: it is dropped only as this call returns.
    std::shared_ptr<WebRequest> keep;
    // A request is in at most one of the two lists, so the second loop cannot overwrite a
    // reference taken by the first.
    for (auto it = transfers.running.begin(); it != transfers.running.end(); ++it) {
        if (it->impl == impl_.get()) {
            keep = std::move(it->request);
            transfers.running.erase(it);
            break;
        }
    }
    for (auto it = transfers.inProcess.begin(); it != transfers.inProcess.end(); ++it) {
        if (it->impl == impl_.get()) {
            keep = std::move(it->request);
            transfers.inProcess.erase(it);
            break;
        }
    }
}

// Replaces any server at the same origin, and requests still waiting on the old one fail. An empty
// function therefore just stops serving.
void WebRequest::ServeInProcess(const std::string& origin, InProcessServer server) {
    Transfers& transfers = TheTransfers();
    StopServingInProcess(origin);
    if (origin.empty() || !server) return;
    transfers.servers.push_back(LocalServer{origin, std::make_shared<InProcessServer>(std::move(server))});
}

void WebRequest::StopServingInProcess(const std::string& origin) {
    Transfers& transfers = TheTransfers();
    const auto it = std::find_if(transfers.servers.begin(), transfers.servers.end(),
                                 [&origin](const LocalServer& s) { return s.origin == origin; });
    if (it == transfers.servers.end()) return;
    // Requests already sent to it fail as a stopped server's would.
    for (InProcess& p : transfers.inProcess) {
        if (p.server != it->serve.get()) continue;
        p.impl->result = Result::ConnectionError;
        p.impl->error = "Couldn't connect to server";
        p.impl->done = true;
        if (p.request) transfers.finished.push_back(std::move(p.request));
    }
    // Entries in this list are not done until they are answered or failed, so the flag picks out
    // exactly those marked above. The server is erased last because the loop compares against its
    // function's address.
    std::erase_if(transfers.inProcess, [](const InProcess& p) { return p.impl->done; });
    transfers.servers.erase(it);
}

bool WebRequest::isDone() const {
    return impl_->done;
}
WebRequest::Result WebRequest::result() const {
    return impl_->result;
}
// False while the request is in progress, as is isHttpError, so both being false does not by
// itself mean success.
bool WebRequest::isNetworkError() const {
    return impl_->result == Result::ConnectionError || impl_->result == Result::DataProcessingError;
}
bool WebRequest::isHttpError() const {
    return impl_->result == Result::ProtocolError;
}
// Stays 0 until a response has been recorded, and also when the connection failed before any
// status arrived.
long WebRequest::responseCode() const {
    return impl_->status;
}
const std::string& WebRequest::text() const {
    return impl_->text;
}
const std::string& WebRequest::error() const {
    return impl_->error;
}
const std::string& WebRequest::url() const {
    return impl_->url;
}
const std::string& WebRequest::effectiveUrl() const {
    return impl_->effectiveUrl.empty() ? impl_->url : impl_->effectiveUrl;
}

// ---- reachability ----

namespace {
// -1 means ask the system. NotReachable has the value 0, so any value from 0 up counts as forced.
std::atomic<int> reachabilityOverride{-1};
}

namespace {

// The system lists an interface once for each of its addresses, and one good entry is enough. It
// has to be up and running, not loopback, and carry an IPv4 or IPv6 address. If the list cannot be
// read, the answer is NotReachable.
Reachability::NetworkReachability ReadInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NetworkReachability::NotReachable;
    bool up = false;
    for (const ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
        if (a->ifa_addr == nullptr) continue;
        const int family = a->ifa_addr->sa_family;
        const bool running = (a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_RUNNING) != 0;
        up = running && (a->ifa_flags & IFF_LOOPBACK) == 0 && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    // A desktop has no carrier network: any working interface counts as the local network.
    return up ? Reachability::NetworkReachability::ReachableViaLocalAreaNetwork
              : Reachability::NetworkReachability::NotReachable;
}

}  // namespace

Reachability::NetworkReachability Reachability::internetReachability() {
    const int forced = reachabilityOverride.load();
    if (forced >= 0) return static_cast<NetworkReachability>(forced);
    // Listing the interfaces is a system call; the answer is read again at most once a second of real time,
    // so asking on every frame or tap costs nothing.
    static std::mutex mutex;
    static std::optional<std::chrono::steady_clock::time_point> readAt;
    static NetworkReachability last = NetworkReachability::NotReachable;
    const std::lock_guard lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    // An empty readAt forces the first read. After a read at 10.0 s, a call at 10.9 s gets the
    // kept answer and one at 11.0 s reads again. The steady clock keeps this right when the system
    // time is changed.
    if (!readAt || now - *readAt >= std::chrono::seconds(1)) {
        last = ReadInterfaces();
        readAt = now;
    }
    return last;
}

void Reachability::SetForTests(NetworkReachability value) {
    reachabilityOverride.store(static_cast<int>(value));
}
void Reachability::ClearOverride() {
    reachabilityOverride.store(-1);
}

// Counts curl transfers and waiting in-process requests, but not finished ones whose callback is
// still to come.
int WebRequest::RunningCount() {
    return static_cast<int>(TheTransfers().running.size() + TheTransfers().inProcess.size());
}

bool WebRequest::WaitUntilIdle(double maxSeconds) {
    Transfers& transfers = TheTransfers();
    // Inside a completion callback this returns at once and moves nothing forward.
    if (transfers.advancing || transfers.multi == nullptr) return transfers.running.empty();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (true) {
        // Collecting comes before the deadline check, so even a limit of 0 makes one pass.
        CollectFinished(transfers);
        if (transfers.running.empty() && transfers.inProcess.empty()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        curl_multi_poll(transfers.multi, nullptr, 0, 10, nullptr);
    }
}

bool WebRequest::WaitForLocalAnswers(double maxSeconds) {
    Transfers& transfers = TheTransfers();
    const auto anyLocal = [&transfers] {
        return !transfers.inProcess.empty() || std::any_of(transfers.running.begin(), transfers.running.end(),
                                                           [](const Running& r) { return r.impl->local; });
    };
    if (transfers.advancing || transfers.multi == nullptr) return !anyLocal();
    if (!anyLocal()) return true;  // most frames: nothing to wait for, and no clock to read
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (anyLocal()) {
        // This moves all transfers forward, remote ones too, but the loop ends as soon as no local
        // one is left, however many remote ones still run.
        CollectFinished(transfers);
        if (!anyLocal()) break;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        curl_multi_poll(transfers.multi, nullptr, 0, 10, nullptr);
    }
    return true;
}

void WebRequest::WaitForNetwork(double seconds) {
    Transfers& transfers = TheTransfers();
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // values.
    if (transfers.running.empty() || transfers.multi == nullptr || !(seconds > 0)) return;
    // The cap keeps the product within an int: 0.25 s gives 250 ms, and anything above 60 s gives
    // 60000 ms. The poll only waits; the transfers move at the next collection.
    const int ms = static_cast<int>(std::min(seconds, 60.0) * 1000.0);
    curl_multi_poll(transfers.multi, nullptr, 0, ms, nullptr);
}

// A value set by SetLoopbackOnly wins over the environment. Otherwise an unset or empty variable
// or exactly "0" means off, and any other text, even "false", means on.
bool WebRequest::LoopbackOnly() {
    const int forced = loopbackOnlyOverride.load();
    if (forced >= 0) return forced == 1;
    const char* env = std::getenv("TAPCAST_LOOPBACK_ONLY");
    return env != nullptr && *env != '\0' && std::string(env) != "0";
}

// Once this is called the environment is no longer consulted, since nothing sets the override back
// to -1.
void WebRequest::SetLoopbackOnly(bool value) {
    loopbackOnlyOverride = value ? 1 : 0;
}

}  // namespace engine
