/*
 * Checks how the player's country is found: first from the SIM, then from the server, then from
 * the locale. The fixture supplies these sources through a Java bridge, a local HTTP server and
 * the SDK settings, and the tests vary their answers. A SIM answer arrives inside the
 * DetectCountry call, while the other sources need PumpUntil to advance web requests before the
 * callback runs. A found country is kept for later calls, whereas an empty result leads to a new
 * attempt.
 */
#include "sdk/GDPR/CountryDetector.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/LocalHttpServer.h"
#include "SdkTestEnvironment.h"
#include "engine/WebRequest.h"
#include "platform/JavaBridge.h"
#include "sdk/Scripts/KestrovaSettings.h"

using Kestrova::CountryDetector;
using platform::JavaBridge;
using platform::JavaValue;

namespace {

constexpr const char* kSdk = "com.kestrova.sdk.KestApplication";

// The country sources of one run: the SIM and locale answers of the native SDK and the server.
class CountryDetectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handlers read sim and locale at the moment of the call, so a test can set them after
        // SetUp. Left alone, both answer with an empty string.
        JavaBridge::Register(kSdk, "getCountry",
                             [this](const platform::JavaCall&) { return JavaValue(sim); });
        JavaBridge::Register(kSdk, "getCountryFromLocale",
                             [this](const platform::JavaCall&) { return JavaValue(locale); });
        Kestrova::KestrovaSettings settings;
        settings.apiServerUrl = server.Url("");
        // The request path begins with a slash itself; a base address ending in one would give
        // "//iseu.php" and miss the route.
        if (!settings.apiServerUrl.empty() && settings.apiServerUrl.back() == '/')
            settings.apiServerUrl.pop_back();
        // Kept short so that the too_slow case, which answers after 2.5 seconds, runs into it.
        settings.countryRequestTimeout = 1.0f;
        Kestrova::KestrovaSettings::Set(settings);
    }

    // Advances web requests, as the frame loop does, until pred holds or no request is left running; each
    // round waits for the requests on the wire to end, however busy the machine is.
    template <typename Pred>
    bool PumpUntil(Pred pred) {
        // The predicate is tested before each round, so an answer already there costs no waiting.
        // The round limit and the break keep a request that never ends from hanging the test.
        for (int round = 0; round < 100 && !pred(); ++round) {
            if (!engine::WebRequest::WaitUntilIdle(60.0)) break;
            engine::WebRequest::AdvanceAll();
        }
        return pred();
    }

    // Counts by path, so other requests to the same server do not disturb the totals.
    int CountryRequests() const {
        int n = 0;
        for (const auto& r : server.Requests()) n += r.path == "/iseu.php" ? 1 : 0;
        return n;
    }

    // Declared before the server, so it is constructed first and destroyed last.
    sdktest::SdkTestEnvironment env;
    testsupport::LocalHttpServer server;
    std::string sim;
    std::string locale;
};

}  // namespace

// One SIM answer and its expected outcome. The country and gdpr fields are read only when accepted
// is true.
struct SimCase {
    const char* name;
    const char* sim;
    bool accepted;
    const char* country;
    bool gdpr;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of SimCase.
// Failures then show the case name instead of raw bytes.
void PrintTo(const SimCase& c, std::ostream* os) {
    *os << c.name;
}

class CountryDetectorSimTest : public CountryDetectorTest, public ::testing::WithParamInterface<SimCase> {};

TEST_P(CountryDetectorSimTest, SimAnswerIsTakenOnlyWhenItIsLettersOnly) {
    const SimCase& c = GetParam();
    sim = c.sim;
    // The locale differs from both the SIM and the server answers, so a result taken from the
    // wrong source would show.
    locale = "IT";
    // The route exists for accepted cases too, so the count of zero requests proves the server was
    // not asked.
    server.Route("GET", "/iseu.php", {.status = 200, .body = "0,NZ"});
    std::vector<std::string> got;
    CountryDetector::DetectCountry([&](const std::string& country) { got.push_back(country); });
    if (c.accepted) {
        // Synchronous, no request.
        ASSERT_EQ(got, std::vector<std::string>{c.country});
        EXPECT_EQ(CountryDetector::CountrySource(), "sim");
        EXPECT_EQ(CountryDetector::IsGdprCountry(), c.gdpr);
        EXPECT_EQ(CountryRequests(), 0);
    } else {
        // A refused SIM answer must not reach the caller at all; the callback waits for the
        // server's NZ.
        EXPECT_TRUE(got.empty());
        ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
        EXPECT_EQ(got[0], "NZ");
        EXPECT_EQ(CountryDetector::CountrySource(), "ip");
    }
}

// Accepted answers are turned to upper case, so "de" gives "DE". Blanks are not trimmed but
// refused, and letters alone are not enough, as the single "d" shows. New Zealand is accepted as a
// country yet lies outside the GDPR list.
INSTANTIATE_TEST_SUITE_P(Sources, CountryDetectorSimTest,
                         ::testing::Values(SimCase{"lower_case", "de", true, "DE", true},
                                           SimCase{"us_in_list", "US", true, "US", true},
                                           SimCase{"hk_in_list", "hk", true, "HK", true},
                                           SimCase{"outside_list", "nz", true, "NZ", false},
                                           SimCase{"blanks_around", " de ", false, "", false},
                                           SimCase{"digit", "d3", false, "", false},
                                           SimCase{"one_letter", "d", false, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One server reply with the country, source and GDPR answer expected from it; delay is in seconds.
struct ServerCase {
    const char* name;
    int status;
    const char* body;
    double delay;
    const char* country;
    const char* source;
    bool gdpr;
};

void PrintTo(const ServerCase& c, std::ostream* os) {
    *os << c.name;
}

class CountryDetectorServerTest : public CountryDetectorTest,
                                  public ::testing::WithParamInterface<ServerCase> {};

TEST_P(CountryDetectorServerTest, ServerAnswerOrElseTheLocale) {
    const ServerCase& c = GetParam();
    locale = "it";
    server.Route("GET", "/iseu.php", {.status = c.status, .body = c.body, .delaySeconds = c.delay});
    // A marker that no source returns, because an empty string is itself a possible answer.
    std::string got = "<none>";
    CountryDetector::DetectCountry([&](const std::string& country) { got = country; });
    ASSERT_TRUE(PumpUntil([&] { return got != "<none>"; })) << c.name;
    EXPECT_EQ(got, c.country) << c.name;
    EXPECT_EQ(CountryDetector::CountrySource(), c.source) << c.name;
    EXPECT_EQ(CountryDetector::IsGdprCountry(), c.gdpr) << c.name;
}

// A usable reply is a flag and a two-letter country. The flag overrides the list: "0,DE" gives
// false although DE from the SIM gives true. Blanks around the parts are trimmed and the letter
// case is kept, so "fr" stays "fr". When the country part is unusable the flag is dropped with it,
// and "it" from the locale becomes "IT", judged by the list.
INSTANTIATE_TEST_SUITE_P(
    Replies, CountryDetectorServerTest,
    ::testing::Values(ServerCase{"flag_decides_over_list", 200, "1,fr", 0, "fr", "ip", true},
                      ServerCase{"flag_zero_in_list", 200, " 0 , DE \n", 0, "DE", "ip", false},
                      ServerCase{"flag_alone", 200, "1", 0, "IT", "locale", true},
                      ServerCase{"one_letter", 200, "1,D", 0, "IT", "locale", true},
                      ServerCase{"three_letters", 200, "1,DEU", 0, "IT", "locale", true},
                      ServerCase{"markup", 200, "1,<b>", 0, "IT", "locale", true},
                      ServerCase{"empty", 200, "", 0, "IT", "locale", true},
                      ServerCase{"server_error", 500, "1,DE", 0, "IT", "locale", true},
                      ServerCase{"too_slow", 200, "1,DE", 2.5, "IT", "locale", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryDetectorTest, UnreachableServerFallsBackToTheLocale) {
    Kestrova::KestrovaSettings settings = Kestrova::KestrovaSettings::Get();
    // Replaces the address from SetUp with one that refuses connections, so the request fails
    // without any HTTP status.
    settings.apiServerUrl = testsupport::LocalHttpServer::RefusedUrl("");
    if (settings.apiServerUrl.back() == '/') settings.apiServerUrl.pop_back();
    Kestrova::KestrovaSettings::Set(settings);
    locale = "PL";
    std::string got = "<none>";
    CountryDetector::DetectCountry([&](const std::string& country) { got = country; });
    ASSERT_TRUE(PumpUntil([&] { return got != "<none>"; }));
    EXPECT_EQ(got, "PL");
    EXPECT_EQ(CountryDetector::CountrySource(), "locale");
    EXPECT_TRUE(env.Logged("the country request failed"));
}

TEST_F(CountryDetectorTest, CallersWaitingTogetherShareOneRequestInOrder) {
    // The delay keeps the request open while the next two calls arrive, so they join it instead of
    // finding a known country.
    server.Route("GET", "/iseu.php", {.status = 200, .body = "0,CA", .delaySeconds = 0.1});
    std::vector<std::string> order;
    CountryDetector::DetectCountry([&](const std::string& c) { order.push_back("first " + c); });
    CountryDetector::DetectCountry([&](const std::string& c) { order.push_back("second " + c); });
    // A call without a callback is allowed and must neither start a second request nor upset the
    // waiting ones.
    CountryDetector::DetectCountry(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first CA", "second CA"}));
    EXPECT_EQ(CountryRequests(), 1);
    // Known from now on: answered at once, no new request.
    CountryDetector::DetectCountry([&](const std::string& c) { order.push_back("later " + c); });
    // Read without pumping, which proves that the callback ran inside the call.
    EXPECT_EQ(order.back(), "later CA");
    EXPECT_EQ(CountryRequests(), 1);
}

TEST_F(CountryDetectorTest, EverySourceFailingAnswersEmptyAndTheNextCallTriesAgain) {
    // With sim and locale left empty, this failing reply leaves no source, and the caller is still
    // answered, with an empty string.
    server.Route("GET", "/iseu.php", {.status = 503, .body = ""});
    std::string got = "<none>";
    CountryDetector::DetectCountry([&](const std::string& country) { got = country; });
    ASSERT_TRUE(PumpUntil([&] { return got != "<none>"; }));
    EXPECT_EQ(got, "");
    server.Route("GET", "/iseu.php", {.status = 200, .body = "1,AT"});
    got = "<none>";
    CountryDetector::DetectCountry([&](const std::string& country) { got = country; });
    ASSERT_TRUE(PumpUntil([&] { return got != "<none>"; }));
    EXPECT_EQ(got, "AT");
    // One request for each attempt: the empty result was not kept as an answer.
    EXPECT_EQ(CountryRequests(), 2);
}
