/*
 * Loads addresses from a loopback server and checks that the loader reports a result through its
 * callback, with the body on success and an error text on failure. Load only starts a request; the
 * callbacks come while PumpUntil advances the requests, so a test starts its loads, pumps and then
 * looks at what the callbacks stored. The second test covers how a wait in fractions of a second
 * becomes the timeout that is really used.
 */
#include "sdk/Scripts/WWWLoader.h"

#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/WebRequest.h"
#include "support/LocalHttpServer.h"

using Kestrova::WWWLoader;
using Kestrova::WWWLoaderResult;
using Kestrova::WWWLoaderResultStatus;

namespace {

// Advances requests as the frame loop does until every callback came or no request is left running; each
// round waits for the requests on the wire to end, however busy the machine is.
void PumpUntil(const std::function<bool()>& done) {
    // The round limit keeps a callback that does not come from hanging the run. Nothing is
    // returned about the outcome, so callers check their own results afterwards.
    for (int round = 0; round < 100 && !done(); ++round) {
        if (!engine::WebRequest::WaitUntilIdle(60.0)) break;
        engine::WebRequest::AdvanceAll();
    }
}

}  // namespace

TEST(WWWLoader, ReportsTheBodyOrTheFailureOnce) {
    testsupport::LocalHttpServer server;
    server.Route("GET", "/ok", {.status = 200, .body = "fine"});
    server.Route("GET", "/missing", {.status = 404, .body = "nope"});
    server.Route("GET", "/broken", {.status = 500, .body = "oops"});
    // Echoes both fields, which shows that they arrived under their own names and with their
    // values whole.
    server.Route("POST", "/form", [](const testsupport::LocalHttpServer::Request& r) {
        return testsupport::LocalHttpServer::Response{
            .status = 200, .body = r.params.at("event") + "|" + r.params.at("hash")};
    });
    // One load and its expected outcome. Without a form the request must reach the GET routes;
    // with one it must reach the POST route.
    struct Case {
        std::string url;
        std::optional<WWWLoader::Form> form;
        WWWLoaderResultStatus status;
        std::string body;  // checked on success
    };
    const std::vector<Case> cases = {
        {server.Url("/ok"), std::nullopt, WWWLoaderResultStatus::Success, "fine"},
        {server.Url("/missing"), std::nullopt, WWWLoaderResultStatus::Fail, ""},
        {server.Url("/broken"), std::nullopt, WWWLoaderResultStatus::Fail, ""},
        {server.Url("/form"), WWWLoader::Form{{"event", "{\"a\":\"b & c\"}"}, {"hash", "ff"}},
         WWWLoaderResultStatus::Success, "{\"a\":\"b & c\"}|ff"},
        {testsupport::LocalHttpServer::RefusedUrl("/x"), std::nullopt, WWWLoaderResultStatus::Fail, ""},
    };
    // Sized before the first load, because the callbacks hold references to these vectors and
    // write into them by index.
    std::vector<int> calls(cases.size(), 0);
    std::vector<WWWLoaderResult> results(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        WWWLoader::Load(
            cases[i].url, 5.0f,
            [&, i](const WWWLoaderResult& r) {
                ++calls[i];
                results[i] = r;
            },
            cases[i].form);
    }
    PumpUntil([&] {
        for (int c : calls) {
            if (c == 0) return false;
        }
        return true;
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The pump stops once each count is above zero, so a count of two here means that a
        // callback was repeated.
        EXPECT_EQ(calls[i], 1) << cases[i].url;
        EXPECT_EQ(results[i].Status, cases[i].status) << cases[i].url;
        if (cases[i].status == WWWLoaderResultStatus::Success) {
            EXPECT_EQ(results[i].Result, cases[i].body);
        } else {
            EXPECT_FALSE(results[i].Result.empty()) << "a failure carries its error text: " << cases[i].url;
        }
    }
}

TEST(WWWLoader, SlowServerTimesOutInWholeSecondsAndNeverBelowOne) {
    // The fraction is cut off and not rounded, so 5.9 gives 5. 0.4 would become 0 and is raised to
    // 1, as is a negative wait.
    EXPECT_EQ(WWWLoader::TimeoutSeconds(5.9f), 5);
    EXPECT_EQ(WWWLoader::TimeoutSeconds(20.0f), 20);
    EXPECT_EQ(WWWLoader::TimeoutSeconds(0.4f), 1);  // a short wait never becomes the transport's default
    EXPECT_EQ(WWWLoader::TimeoutSeconds(-3.0f), 1);

    testsupport::LocalHttpServer server;
    // The answer takes 3 s, while the wait of 1.5 s is cut to a timeout of 1 s, so the request has
    // to fail before the body is sent.
    server.Route("GET", "/slow", {.status = 200, .body = "late", .delaySeconds = 3});
    std::optional<WWWLoaderResult> result;
    const auto started = std::chrono::steady_clock::now();
    WWWLoader::Load(server.Url("/slow"), 1.5f, [&](const WWWLoaderResult& r) { result = r; });
    PumpUntil([&] { return result.has_value(); });
    // Stops the test if no callback came, since the optional is dereferenced next.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, WWWLoaderResultStatus::Fail);
    // The limit lies below the server's 3 s delay, so passing shows that the timeout ended the
    // wait and not the late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2800));
}
