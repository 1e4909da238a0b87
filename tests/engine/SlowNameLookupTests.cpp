// Name lookups that take seconds, as on a phone with a poor connection, must never hold a frame.
//
// This file interposes getaddrinfo for the whole test program: names under ".slow-lookup.test" (a reserved
// name that exists nowhere) sleep and then fail, every other name goes to the C library as usual. libcurl's
// resolver thread calls it like any other lookup, so nothing leaves the machine.

#include <dlfcn.h>
#include <netdb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "engine/Runtime.h"
#include "engine/WebRequest.h"

namespace {

constexpr const char* kSlowSuffix = ".slow-lookup.test";
constexpr auto kLookupTime = std::chrono::seconds(3);

bool IsSlowName(const char* node) {
    if (node == nullptr) return false;
    const std::size_t n = std::strlen(node);
    const std::size_t s = std::strlen(kSlowSuffix);
    return n > s && std::strcmp(node + n - s, kSlowSuffix) == 0;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    if (IsSlowName(node)) {
        std::this_thread::sleep_for(kLookupTime);
        return EAI_NONAME;
    }
    using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real ? real(node, service, hints, res) : EAI_SYSTEM;
}

namespace {

using engine::WebRequest;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

class SlowNameLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        // The slow names are not loopback, and a proxy would do the lookup instead of us.
        loopbackOnly = WebRequest::LoopbackOnly();
        WebRequest::SetLoopbackOnly(false);
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }
    void TearDown() override { WebRequest::SetLoopbackOnly(loopbackOnly); }
    bool loopbackOnly = false;
};

TEST_F(SlowNameLookup, ATimeOutDuringALookupEndsTheRequestWithoutHoldingAFrame) {
    auto request = WebRequest::Get("http://timeout.slow-lookup.test/timestamp.php");
    request->timeout = 1;
    int callbacks = 0;
    request->completed = [&callbacks](WebRequest&) { ++callbacks; };
    request->SendWebRequest();
    double longestFrame = 0;
    const auto start = Clock::now();
    while (!request->isDone() && Clock::now() - start < std::chrono::seconds(10)) {
        const auto before = Clock::now();
        engine::Runtime::Step(1.0 / 60.0);
        longestFrame = std::max(longestFrame, Seconds(Clock::now() - before));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_EQ(callbacks, 1);
    // The lookup alone takes 3 s: the request gives up after its own second, not when the lookup does.
    EXPECT_LT(Seconds(Clock::now() - start), 2.5);
    EXPECT_LT(longestFrame, 0.5);
}

TEST_F(SlowNameLookup, AbortAndDroppingTheRequestReturnAtOnceDuringALookup) {
    const auto started = Clock::now();
    auto aborted = WebRequest::Get("http://abort.slow-lookup.test/");
    aborted->SendWebRequest();
    {
        auto dropped = WebRequest::Get("http://dropped.slow-lookup.test/");
        dropped->SendWebRequest();
    }
    WebRequest::AdvanceAll();  // both lookups are under way on their resolver threads
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    WebRequest::AdvanceAll();
    ASSERT_FALSE(aborted->isDone());

    const auto before = Clock::now();
    aborted->Abort();
    EXPECT_LT(Seconds(Clock::now() - before), 0.5);
    EXPECT_TRUE(aborted->isDone());
    EXPECT_TRUE(aborted->isNetworkError());
    aborted.reset();
    // The dropped one is still the engine's to finish; frames keep running while its lookup fails.
    double longestFrame = 0;
    while (WebRequest::RunningCount() > 0 && Clock::now() - started < std::chrono::seconds(10)) {
        const auto frameStart = Clock::now();
        WebRequest::AdvanceAll();
        longestFrame = std::max(longestFrame, Seconds(Clock::now() - frameStart));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(WebRequest::RunningCount(), 0);
    EXPECT_LT(longestFrame, 0.5);
}

}  // namespace
