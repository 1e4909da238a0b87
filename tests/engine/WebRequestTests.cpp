/*
 * Runs web requests against servers started inside the test process and checks how each one ends,
 * when its callback comes and on which thread. Answer and Redirect build canned replies for the
 * routes, while Sent pairs a request with its callback count, which SendAndWait fills by
 * installing a counting callback, sending and blocking. The end of a transfer and its callback are
 * separate steps: WaitUntilIdle lets transfers end without calling back, and AdvanceAll or a
 * runtime step delivers the callbacks. Loopback-only mode, in-process origins and forced
 * reachability are set through static calls and outlive a request, so the tests that set them undo
 * them.
 */
#include "engine/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "engine/Runtime.h"
#include "support/LocalHttpServer.h"

using engine::Reachability;
using engine::WebRequest;
using testsupport::LocalHttpServer;
using Result = WebRequest::Result;

namespace {

// Leaves the delay and chunking at their defaults; tests that need a slow or streamed reply set
// those fields on the returned value before registering it.
LocalHttpServer::Response Answer(int status, std::string body) {
    LocalHttpServer::Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// The location goes out exactly as given, so a test can point it at another scheme such as file:
// as well as at another route. The empty body matters too: a redirect that is not followed is
// expected to leave text() empty.
LocalHttpServer::Response Redirect(const std::string& location) {
    LocalHttpServer::Response r = Answer(302, "");
    r.headers["Location"] = location;
    return r;
}

// Sends and waits, counting completion callbacks.
struct Sent {
    explicit Sent(std::shared_ptr<WebRequest> r) : request(std::move(r)) {}
    std::shared_ptr<WebRequest> request;
    int callbacks = 0;
    // A default id belongs to no running thread, so comparing it with the test's own thread fails
    // unless the callback really ran.
    std::thread::id callbackThread;
};

// The callback keeps a reference to sent, so sent must stay alive until the request has completed.
// It also replaces a completed handler set earlier. The wait itself delivers the callback, which
// is why callers can check callbacks == 1 straight afterwards. On a time-out the ASSERT leaves
// only this helper, and the calling test goes on to its own expectations.
void SendAndWait(Sent& sent, double seconds = 10) {
    sent.request->completed = [&sent](WebRequest&) {
        ++sent.callbacks;
        sent.callbackThread = std::this_thread::get_id();
    };
    sent.request->SendWebRequest();
    ASSERT_TRUE(sent.request->WaitForCompletion(seconds)) << sent.request->url();
}

// A TLS server on 127.0.0.1 whose certificate is self-signed, so no trusted authority vouches for it.
class SelfSignedServer {
  public:
    // Builds key, certificate and server in that order, since each needs the one before. The
    // constructor returns only when the server is running, so Url() can be used at once.
    SelfSignedServer() {
        key_ = EVP_RSA_gen(2048);
        cert_ = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from now for 3600 seconds, so the certificate is within its dates while the test
        // runs and an expired date is not what gets it refused.
        X509_gmtime_adj(X509_getm_notBefore(cert_), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as issuer and signing with the certificate's own key is what makes it
        // self-signed. The signature covers the other fields, so signing has to come last.
        X509_set_issuer_name(cert_, name);
        X509_sign(cert_, key_, EVP_sha256());
        server_ = std::make_unique<httplib::SSLServer>(cert_, key_);
        // A client that accepted the certificate would receive this body; the test expects text()
        // to stay empty instead.
        server_->Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secret", "text/plain");
        });
        // The system picks a free port here, before the thread starts, so port_ is already set
        // when anyone asks for the address.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes the listening call return, which lets join() finish; destroying a thread that
    // is still joinable would end the process. The server then goes before the certificate and key
    // it was built from.
    ~SelfSignedServer() {
        server_->stop();
        thread_.join();
        server_.reset();
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace

TEST(WebRequest, GetDeliversTheBodyOnceOnTheCallingThread) {
    LocalHttpServer server;
    server.Route("GET", "/timestamp.php", {.status = 200, .body = "1700000000"});
    Sent sent{WebRequest::Get(server.Url("/timestamp.php?x=1"))};
    // Nothing has been sent yet, but a fresh request already reports InProgress, so that result
    // alone does not mean a transfer is running.
    EXPECT_FALSE(sent.request->isDone());
    EXPECT_EQ(sent.request->result(), Result::InProgress);
    SendAndWait(sent);
    EXPECT_EQ(sent.request->result(), Result::Success);
    EXPECT_FALSE(sent.request->isNetworkError());
    EXPECT_FALSE(sent.request->isHttpError());
    EXPECT_EQ(sent.request->responseCode(), 200);
    EXPECT_EQ(sent.request->text(), "1700000000");
    EXPECT_TRUE(sent.request->error().empty());
    EXPECT_EQ(sent.callbacks, 1);
    EXPECT_EQ(sent.callbackThread, std::this_thread::get_id());
    // The wait has already delivered the callback, so another advance must not deliver it a second
    // time.
    WebRequest::AdvanceAll();
    EXPECT_EQ(sent.callbacks, 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The route was registered without a query, so it is matched by path alone and the query
    // arrives as a decoded parameter.
    EXPECT_EQ(server.Requests()[0].params.at("x"), "1");
}

TEST(WebRequest, OutcomesTellHttpErrorsFromNetworkErrors) {
    LocalHttpServer server;
    server.Route("GET", "/missing", Answer(404, "no such page"));
    server.Route("GET", "/broken", Answer(500, "oops"));
    server.Route("GET", "/moved", Redirect(server.Url("/final")));
    server.Route("GET", "/final", Answer(200, "arrived"));
    server.Route("GET", "/to-file", Redirect("file:///etc/hostname"));
    // /loop0 to /loop6 each point to the next, so reaching the 200 at /loop7 takes seven
    // redirects. The request gives up before that, which is why its case expects status 302 and a
    // connection error.
    for (int i = 0; i < 7; ++i) {
        server.Route("GET", "/loop" + std::to_string(i),
                     Redirect(server.Url("/loop" + std::to_string(i + 1))));
    }
    server.Route("GET", "/loop7", Answer(200, "too far"));
    // The status is that of the last answer received: 302 when a redirect is not followed, 0 when
    // the connection was refused and no answer came. An HTTP error keeps its body, and a path
    // without a route gets the test server's own 404.
    const struct {
        std::string url;
        Result result;
        long status;
        std::string body;
    } cases[] = {
        {server.Url("/missing"), Result::ProtocolError, 404, "no such page"},
        {server.Url("/broken"), Result::ProtocolError, 500, "oops"},
        {server.Url("/nowhere"), Result::ProtocolError, 404, "not found"},
        {server.Url("/moved"), Result::Success, 200, "arrived"},
        {server.Url("/to-file"), Result::ConnectionError, 302, ""},
        {server.Url("/loop0"), Result::ConnectionError, 302, ""},
        {LocalHttpServer::RefusedUrl("/x"), Result::ConnectionError, 0, ""},
    };
    for (const auto& c : cases) {
        Sent sent{WebRequest::Get(c.url)};
        SendAndWait(sent);
        EXPECT_EQ(sent.request->result(), c.result) << c.url << ": " << sent.request->error();
        EXPECT_EQ(sent.request->isHttpError(), c.result == Result::ProtocolError) << c.url;
        EXPECT_EQ(sent.request->isNetworkError(), c.result == Result::ConnectionError) << c.url;
        EXPECT_EQ(sent.request->responseCode(), c.status) << c.url;
        EXPECT_EQ(sent.request->text(), c.body) << c.url;
        // The error text is empty exactly when the request succeeded, so HTTP errors must carry
        // one too.
        EXPECT_EQ(sent.request->error().empty(), c.result == Result::Success) << c.url;
        EXPECT_EQ(sent.callbacks, 1) << c.url;
    }
}

TEST(WebRequest, ServerSlowerThanTheTimeOutIsANetworkError) {
    LocalHttpServer server;
    LocalHttpServer::Response slow = Answer(200, "late");
    // The three times are nested: the request gives up after 1 second, the test waits at most 4,
    // and the server answers after 5. Within the wait, only the request's own time-out can end it.
    slow.delaySeconds = 5;
    server.Route("GET", "/slow", slow);
    Sent sent{WebRequest::Get(server.Url("/slow"))};
    sent.request->timeout = 1;
    SendAndWait(sent, 4);
    EXPECT_TRUE(sent.request->isNetworkError()) << sent.request->error();
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_NE(sent.request->error().find("imeout"), std::string::npos) << sent.request->error();
    EXPECT_TRUE(sent.request->text().empty());
}

// Between frames a test waits for the transfers on the wire; their callbacks still come in the next frame.
TEST(WebRequest, WaitUntilIdleReturnsOnceEveryTransferEndedAndLeavesTheCallbacksToTheFrame) {
    EXPECT_TRUE(WebRequest::WaitUntilIdle(0.0)) << "nothing running";
    LocalHttpServer server;
    LocalHttpServer::Response late = Answer(200, "late");
    late.delaySeconds = 0.2;
    server.Route("GET", "/late", late);
    LocalHttpServer::Response slow = Answer(200, "slow");
    slow.delaySeconds = 30;
    server.Route("GET", "/slow", slow);
    Sent answered{WebRequest::Get(server.Url("/late"))};
    Sent refused{WebRequest::Get(LocalHttpServer::RefusedUrl("/"))};
    // SendAndWait would not do here, because its wait also runs the callback, and this test has to
    // see a finished request whose callback is still due.
    for (Sent* s : {&answered, &refused}) {
        s->request->completed = [s](WebRequest&) { ++s->callbacks; };
        s->request->SendWebRequest();
    }
    ASSERT_TRUE(WebRequest::WaitUntilIdle(60.0));
    EXPECT_EQ(WebRequest::RunningCount(), 0);
    EXPECT_TRUE(answered.request->isDone());
    EXPECT_EQ(answered.request->text(), "late");
    EXPECT_TRUE(refused.request->isNetworkError());
    EXPECT_EQ(answered.callbacks + refused.callbacks, 0) << "callbacks belong to the frame";
    WebRequest::AdvanceAll();
    EXPECT_EQ(answered.callbacks, 1);
    EXPECT_EQ(refused.callbacks, 1);

    // A server that keeps its answer: the wait gives up when its seconds are over.
    Sent held{WebRequest::Get(server.Url("/slow"))};
    held.request->SendWebRequest();
    EXPECT_FALSE(WebRequest::WaitUntilIdle(0.05));
    EXPECT_FALSE(held.request->isDone());
    // Aborting takes the request off the running ones at once, so the next wait succeeds with zero
    // seconds although the server would hold its answer for 30.
    held.request->Abort();
    EXPECT_TRUE(WebRequest::WaitUntilIdle(0.0));
}

TEST(WebRequest, BodiesOverTheCapAreRefused) {
    LocalHttpServer server;
    // The cap is inclusive: a body of exactly kMaxBodyBytes succeeds and one byte more is refused.
    const std::string atCap(WebRequest::kMaxBodyBytes, 'a');
    server.Route("GET", "/at-cap", Answer(200, atCap));
    server.Route("GET", "/over", Answer(200, atCap + "b"));
    LocalHttpServer::Response streamed = Answer(200, atCap + std::string(100000, 'c'));
    streamed.chunked = true;  // no length announced: the cap is found while reading
    server.Route("GET", "/over-streamed", streamed);

    Sent ok{WebRequest::Get(server.Url("/at-cap"))};
    SendAndWait(ok);
    EXPECT_EQ(ok.request->result(), Result::Success) << ok.request->error();
    EXPECT_EQ(ok.request->text().size(), WebRequest::kMaxBodyBytes);
    for (const char* path : {"/over", "/over-streamed"}) {
        Sent sent{WebRequest::Get(server.Url(path))};
        SendAndWait(sent);
        EXPECT_EQ(sent.request->result(), Result::DataProcessingError)
            << path << ": " << sent.request->error();
        // A body that is too large counts as a network error as well, although its result is
        // DataProcessingError, and the part already read is not handed out.
        EXPECT_TRUE(sent.request->isNetworkError()) << path;
        EXPECT_TRUE(sent.request->text().empty()) << path;
    }
}

TEST(WebRequest, FormPostEncodesFieldsAndHeadersAreSent) {
    LocalHttpServer server;
    server.Route("POST", "/", Answer(200, "accepted"));
    // The values contain what form encoding must escape: quotes, a space, &, =, + and non-ASCII
    // UTF-8 bytes. The map sorts its keys, so event is sent directly before hash, which the
    // separator check below relies on.
    const std::map<std::string, std::string> form = {{"event", R"({"name":"O'Neil & co","value":"a=b+c"})"},
                                                     {"hash", "ab12"},
                                                     {"name", "Zo\xC3\xAB \xE2\x82\xAC"}};
    Sent sent{WebRequest::Post(server.Url("/"), form)};
    sent.request->SetRequestHeader("X-Game", "tapcast");
    // The line break in the value would start a header of its own. The whole header is dropped, so
    // neither X-Evil nor X-Injected may reach the server.
    sent.request->SetRequestHeader("X-Evil", "a\r\nX-Injected: 1");  // refused
    SendAndWait(sent);
    EXPECT_EQ(sent.request->result(), Result::Success) << sent.request->error();
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].params, form);
    EXPECT_EQ(seen[0].Header("content-type"), "application/x-www-form-urlencoded");
    // The search starts just after "event=", six characters long. The first space, & or = from
    // there must be the & that opens "&hash="; an unescaped one inside the JSON value would be
    // found earlier.
    EXPECT_EQ(seen[0].body.find_first_of(" &=", seen[0].body.find("event=") + 6),
              seen[0].body.find("&hash="));  // no raw separator inside an encoded value
    EXPECT_EQ(seen[0].Header("X-Game"), "tapcast");
    EXPECT_EQ(seen[0].Header("X-Evil"), "");
    EXPECT_EQ(seen[0].Header("X-Injected"), "");

    // A raw post sends its body unencoded, with the content type it is given.
    Sent raw{WebRequest::PostRaw(server.Url("/"), R"({"a":1})", "application/json")};
    SendAndWait(raw);
    EXPECT_EQ(server.Requests().back().body, R"({"a":1})");
    EXPECT_EQ(server.Requests().back().Header("Content-Type"), "application/json");
}

TEST(WebRequest, HttpsPeersAreVerified) {
    SelfSignedServer server;
    Sent sent{WebRequest::Get(server.Url())};
    SendAndWait(sent);
    EXPECT_EQ(sent.request->result(), Result::ConnectionError);
    EXPECT_TRUE(sent.request->isNetworkError());
    EXPECT_TRUE(sent.request->text().empty());
    // Checks the reason too, since a server that could not be reached would also give a connection
    // error.
    EXPECT_NE(sent.request->error().find("certificate"), std::string::npos) << sent.request->error();
}

TEST(WebRequest, OnlyHttpAndHttpsUrlsAreAccepted) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/",
                            "javascript:alert(1)", "not a url", "", "127.0.0.1:80/"}) {
        // Get returns a request even for an address that will be refused. The refusal shows in its
        // state after SendWebRequest, so a caller handles it like any other failed transfer.
        auto request = WebRequest::Get(url);
        int callbacks = 0;
        request->completed = [&callbacks](WebRequest&) { ++callbacks; };
        request->SendWebRequest();
        EXPECT_TRUE(request->isDone()) << url;  // refused at once, without a transfer
        EXPECT_TRUE(request->isNetworkError()) << url;
        EXPECT_FALSE(request->error().empty()) << url;
        EXPECT_EQ(callbacks, 0) << url;  // the callback still comes from the frame
        WebRequest::AdvanceAll();
        EXPECT_EQ(callbacks, 1) << url;
    }
}

TEST(WebRequest, ManyRequestsRunAtOnce) {
    LocalHttpServer server;
    server.Route("GET", "/echo", [](const LocalHttpServer::Request& r) {
        // Each answer repeats the number from its own request, so the last loop notices answers
        // handed to the wrong request. The delay keeps transfers open long enough to overlap.
        LocalHttpServer::Response response = Answer(200, "n=" + r.params.at("n"));
        response.delaySeconds = 0.2;
        return response;
    });
    std::vector<std::shared_ptr<WebRequest>> requests;
    int completed = 0;
    for (int i = 0; i < 40; ++i) {
        requests.push_back(WebRequest::Get(server.Url("/echo?n=" + std::to_string(i))));
        requests.back()->completed = [&completed](WebRequest&) { ++completed; };
        requests.back()->SendWebRequest();
    }
    // The bound only catches a hang: on a loaded machine forty transfers through the test server can take
    // several seconds.
    for (const auto& r : requests) ASSERT_TRUE(r->WaitForCompletion(120));
    EXPECT_EQ(completed, 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(requests[static_cast<std::size_t>(i)]->text(), "n=" + std::to_string(i));
    }
}

TEST(WebRequest, AdvancingNeverWaitsForASlowServer) {
    LocalHttpServer server;
    LocalHttpServer::Response slow = Answer(200, "late");
    slow.delaySeconds = 30;
    server.Route("GET", "/slow", slow);
    auto request = WebRequest::Get(server.Url("/slow"));
    int callbacks = 0;
    request->completed = [&callbacks](WebRequest&) { ++callbacks; };
    request->SendWebRequest();
    for (int frame = 0; frame < 20; ++frame) {
        WebRequest::AdvanceAll();
        ASSERT_FALSE(request->isDone());  // each frame returned while the server was still holding the answer
    }
    // Abort settles the request at once as a network error, without an advance in between.
    request->Abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
    WebRequest::AdvanceAll();
    EXPECT_EQ(callbacks, 0);  // an aborted request calls nobody back
}

TEST(WebRequest, RequestDroppedByItsOwnerStillCompletes) {
    LocalHttpServer server;
    LocalHttpServer::Response answer = Answer(200, "kept");
    answer.delaySeconds = 0.1;
    server.Route("GET", "/kept", answer);
    std::string body;
    {
        auto request = WebRequest::Get(server.Url("/kept"));
        // The callback captures only body and gets the request as its argument. Capturing the
        // shared pointer would make the request own itself and hide whether something else keeps
        // it alive.
        request->completed = [&body](WebRequest& r) { body = r.text(); };
        request->SendWebRequest();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With the request out of reach there is nothing to wait on, so the test advances by hand
    // until the body arrives or ten seconds pass.
    while (body.empty() && std::chrono::steady_clock::now() < deadline) {
        WebRequest::AdvanceAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(body, "kept");
}

// The game's own time service answers the game inside the process: no socket, yet the answer comes where a
// loopback one would, once the frame of the request is over, and an HTTP error stays an HTTP error.
TEST(WebRequest, AServerOfThisProcessAnswersOnceTheFrameOfTheRequestIsOver) {
    const std::string origin = "http://127.0.0.1:1";  // nothing listens there: only the process can answer
    std::vector<std::string> asked;
    // The handler receives the path with its query but without the origin, for example
    // "/timestamp.php?x=1".
    WebRequest::ServeInProcess(origin, [&asked](const std::string& target) {
        asked.push_back(target);
        // rfind with position 0 tests for a prefix, so the time path matches with or without a
        // query.
        if (target.rfind("/timestamp.php", 0) == 0) return WebRequest::InProcessAnswer{200, "1700000000"};
        return WebRequest::InProcessAnswer{404, ""};
    });
    std::shared_ptr<WebRequest> request;
    int callbacks = 0;
    // Sending from a system places the request inside a running frame. The early return keeps it
    // to one request, and the system is removed after the first step so that the second step only
    // delivers the callback.
    const auto token = engine::Runtime::AddSystem(engine::FramePhase::AfterUpdate, [&] {
        if (request) return;
        request = WebRequest::Get(origin + "/timestamp.php?x=1");
        request->completed = [&callbacks](WebRequest&) { ++callbacks; };
        request->SendWebRequest();
    });
    engine::Runtime::Step(1.0 / 60.0);
    engine::Runtime::RemoveSystem(token);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->isDone()) << "no answer within the frame of the request";
    EXPECT_EQ(WebRequest::RunningCount(), 1);
    EXPECT_TRUE(WebRequest::WaitForLocalAnswers(1.0));
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(callbacks, 0) << "callbacks belong to the next frame";
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "1700000000");
    EXPECT_EQ(asked, std::vector<std::string>{"/timestamp.php?x=1"});

    const auto missing = WebRequest::Get(origin + "/other");
    missing->SendWebRequest();
    ASSERT_TRUE(missing->WaitForCompletion(1.0));
    EXPECT_TRUE(missing->isHttpError());
    EXPECT_EQ(missing->responseCode(), 404);

    // A request still waiting when the server stops fails as a network error.
    const auto cut = WebRequest::Get(origin + "/timestamp.php");
    // Deliberately not waited for: the request must still be pending when the server stops.
    cut->SendWebRequest();
    WebRequest::StopServingInProcess(origin);
    EXPECT_TRUE(cut->isDone());
    EXPECT_TRUE(cut->isNetworkError());
    WebRequest::AdvanceAll();
    EXPECT_EQ(WebRequest::RunningCount(), 0);
}

TEST(Reachability, TestsCanForceTheAnswerAndClearIt) {
    // The machine's real answer is kept so that the end of the test can show that clearing the
    // override brings it back.
    const auto machine = Reachability::internetReachability();
    EXPECT_NE(machine, Reachability::NetworkReachability::ReachableViaCarrierDataNetwork);
    for (const auto forced : {Reachability::NetworkReachability::NotReachable,
                              Reachability::NetworkReachability::ReachableViaCarrierDataNetwork,
                              Reachability::NetworkReachability::ReachableViaLocalAreaNetwork}) {
        Reachability::SetForTests(forced);
        EXPECT_EQ(Reachability::internetReachability(), forced);
    }
    Reachability::ClearOverride();
    EXPECT_EQ(Reachability::internetReachability(), machine);
}

TEST(WebRequest, LoopbackOnlyRunsRefuseOtherHostsBeforeAnyLookup) {
    LocalHttpServer server;
    server.Route("GET", "/", {.status = 200, .body = "here"});
    WebRequest::SetLoopbackOnly(true);
    // The .invalid domain is reserved and never resolves, so a failed lookup would be a connection
    // error too. Only the "local machine" text below shows that the request was refused by the
    // mode itself.
    Sent outside{WebRequest::Get("https://game-server.invalid/timestamp.php")};
    Sent local{WebRequest::Get(server.Url("/"))};
    SendAndWait(outside);
    SendAndWait(local);
    EXPECT_EQ(outside.request->result(), Result::ConnectionError);
    EXPECT_NE(outside.request->error().find("local machine"), std::string::npos);
    EXPECT_EQ(local.request->result(), Result::Success);
    EXPECT_EQ(local.request->text(), "here");
    // The mode is not tied to a request, so it is switched off again for the tests that run
    // afterwards.
    WebRequest::SetLoopbackOnly(false);
    EXPECT_FALSE(WebRequest::LoopbackOnly());
}
