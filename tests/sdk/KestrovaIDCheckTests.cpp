// The developer id check: what it sends the configuration server, how it reads the answers, and the test
// devices the settings ship.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "SdkTestEnvironment.h"
#include "data/helpers/CoroutineBehaviour.h"
#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "sdk/Scripts/KestrovaIDRequest.h"
#include "sdk/Scripts/KestrovaIDSettings.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "sdk/Scripts/TokenInformation.h"
#include "support/LocalHttpServer.h"

using Kestrova::KestrovaIDCheck;
using Kestrova::KestrovaIDRequest;
using Kestrova::KestrovaSettings;
using testsupport::LocalHttpServer;

namespace {

// The log line separates three outcomes, while the returned verdict has just two values: a refusal
// and a failed check are both false.
constexpr const char* kValid = "+++ Kestrova Ads IDs are valid!";
constexpr const char* kNotValid = "--- Kestrova Ads IDs are NOT VALID";
constexpr const char* kUnchecked = "--- Unable to check Kestrova Ads IDs";

// Points the configuration server setting at a local server and installs a token text, then lets
// each test run the check and inspect both the log and the request received.
class IdCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // Starts from the current settings and replaces just the server address, so the salt used
        // for signing stays the configured one.
        KestrovaSettings settings = KestrovaSettings::Get();
        settings.configServerUrl = server.Url("");
        if (settings.configServerUrl.back() == '/') settings.configServerUrl.pop_back();
        KestrovaSettings::Set(settings);
        UseTokens(R"({"platforms": [{"bundle": "com.tapcast.game", "platform": "google_play",
                     "params": {"admob_app_id": "ca-app-pub-1~2"}}]})");
    }
    // These settings and tokens are shared by the whole process; without the reset, later tests
    // would see the local server address and the test tokens.
    void TearDown() override {
        Kestrova::KestrovaIDSettings::ResetInstance();
        Kestrova::TokenInformation::SetCurrentInstance(std::nullopt);
        KestrovaSettings::Reload();
    }
    static void UseTokens(const std::string& json) {
        Kestrova::KestrovaIDSettings settings;
        settings.JsonString = json;
        Kestrova::KestrovaIDSettings::SetInstanceForTests(settings);
        // Clears the current token information together with the settings, so nothing from the
        // previous text carries over into the next check.
        Kestrova::TokenInformation::SetCurrentInstance(std::nullopt);
    }
    // Runs the check as the developer button does, frame by frame, until it has logged its verdict.
    std::optional<bool> RunCheck() {
        // The slot is shared with the coroutine, so it stays valid whichever of the two finishes
        // last. Empty means still running, which false could not express.
        auto valid = std::make_shared<std::optional<bool>>();
        EXPECT_TRUE(Kestrova::Helpers::Utils::CoroutineBehaviour::Run(KestrovaIDCheck::ValidateIds(valid)));
        // Each round lets the network finish and then steps a frame so that the coroutine can
        // resume. The limit of 200 frames, 4 seconds of game time, keeps a stuck check from
        // hanging the run.
        for (int frame = 0; frame < 200 && !valid->has_value(); ++frame) {
            EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
            engine::Runtime::Step(0.02);
        }
        // Still empty if the frames ran out, which then compares unequal to both true and false.
        return *valid;
    }

    sdktest::SdkTestEnvironment env;
    LocalHttpServer server;
};

}  // namespace

TEST_F(IdCheck, TheTokensGoToTheServerSignedAndItsVerdictIsLogged) {
    const struct {
        const char* what;
        LocalHttpServer::Response answer;
        bool appId;
        std::optional<bool> valid;
        const char* logged;
        // Empty where no reason line is expected.
        const char* reason;
    } cases[] = {
        {"accepted", {.status = 200, .body = R"({"result": true})"}, true, true, kValid, ""},
        {"refused with a reason",
         {.status = 200, .body = R"({"result": false, "message": "unknown banner id"})"},
         true,
         false,
         kNotValid,
         "unknown banner id"},
        {"refused without the app id",
         {.status = 200, .body = R"({"result": false})"},
         false,
         false,
         kNotValid,
         "Check Admob app id. Value empty or not exist."},
        {"an answer that is no JSON", {.status = 200, .body = "<html>"}, true, false, kUnchecked, ""},
        {"a server error", {.status = 500, .body = "oops"}, true, false, kUnchecked, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second text has no admob_app_id. The server gives no message in that case, so the
        // logged reason has to come from the client's own look at the tokens.
        const std::string tokens = c.appId ? R"({"params": {"admob_app_id": "ca-app-pub-1~2"}})"
                                           : R"({"params": {"admob_banner": "ca-app-pub-1/3"}})";
        UseTokens(tokens);
        server.Route("POST", "/api/validate", c.answer);
        // Requests pile up over the cases, so each one is counted by difference: the third starts
        // at 2 and must end at 3.
        const std::size_t before = server.Requests().size();
        EXPECT_EQ(RunCheck(), c.valid);
        EXPECT_TRUE(env.Logged(c.logged));
        if (*c.reason) {
            EXPECT_TRUE(env.Logged(c.reason));
        }
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        const auto& sent = requests.back();
        // The token text must arrive exactly as stored; parsing and rewriting it could change
        // spacing or order and would fail here.
        EXPECT_EQ(sent.params.at("appData"), tokens);
        EXPECT_EQ(sent.params.at("bundle"), engine::Application::identifier());
        // The stamp differs from run to run, so the expected signature is computed from the one
        // received: SHA-256 in hex over the stamp followed by the salt, in that order.
        const std::string stamp = sent.Header("param");
        EXPECT_FALSE(stamp.empty());
        EXPECT_EQ(sent.Header("token"),
                  engine::Crypto::Sha256Hex(stamp + KestrovaSettings::Get().configServerSalt));
    }
    // Checked after the loop, so it covers the log of the accepted, refused and failed runs alike.
    EXPECT_FALSE(env.Logged(KestrovaSettings::Get().configServerSalt)) << "the salt stays out of the log";
}

TEST_F(IdCheck, WithoutTokenStorageNothingIsSentAndTheCheckSaysSo) {
    UseTokens("");
    // The verdict is false and not empty: the check ends by itself even though no answer will
    // come.
    EXPECT_EQ(RunCheck(), false);
    EXPECT_TRUE(env.Logged(kUnchecked));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(IdCheck, NamesInTheAddressStayOnePieceOfThePath) {
    // This is the one version route, so the later request for com.other.game on amazon finds none
    // and serves as the failing case.
    server.Route("GET", "/api/incrementVersion/com.tapcast.game/google_play", {.status = 200, .body = "42"});
    // The server reads the path decoded; had the name gone unescaped, the client would have folded its
    // "../" away and asked for "/admin".
    server.Route("POST", "/api/getApp/../../admin", {.status = 200, .body = "{}"});
    // A decoy: if the name did climb out of its path, the body would read "climbed" and the
    // comparison below would show it.
    server.Route("POST", "/admin", {.status = 200, .body = "climbed"});
    // The callbacks fill these by reference. The requests run side by side, and the loop below
    // waits until each has answered, in whatever order.
    std::optional<KestrovaIDRequest::Answer> version;
    std::optional<KestrovaIDRequest::Answer> app;
    std::optional<KestrovaIDRequest::Answer> failed;
    KestrovaIDRequest::GetCurrentBuildVersion("com.tapcast.game", "google_play",
                                              [&](const auto& a) { version = a; });
    KestrovaIDRequest::GetTokens("../../admin", [&](const auto& a) { app = a; });
    KestrovaIDRequest::GetCurrentBuildVersion("com.other.game", "amazon", [&](const auto& a) { failed = a; });
    for (int frame = 0; frame < 200 && !(version && app && failed); ++frame) {
        ASSERT_TRUE(engine::WebRequest::WaitUntilIdle(60.0));
        engine::Runtime::Step(0.02);
    }
    ASSERT_TRUE(version && app && failed);
    EXPECT_EQ(version->body, "42");
    EXPECT_EQ(app->body, "{}") << "the bundle id cannot climb out of its path";
    // A failed request still calls back, with an answer that has no body, so callers need not time
    // out themselves.
    EXPECT_FALSE(failed->body);
    EXPECT_TRUE(env.Logged("Couldn't get version. Message : "));
}

TEST(TestDevices, TheShippedListHoldsNineteenDeviceIdsAndOnlyThose) {
    sdktest::SdkTestEnvironment env;
    EXPECT_EQ(Kestrova::KestrovaTestDevices::AdmobTestDevices().size(), 19u);
    for (const auto& id : Kestrova::KestrovaTestDevices::AdmobTestDevices())
        EXPECT_TRUE(Kestrova::KestrovaTestDevices::IsDeviceId(id)) << id;
    // Accepts 31 or 32 hexadecimal digits in either case. Lengths 30 and 33 are refused, as are a
    // G among the digits and an empty text.
    const struct {
        const char* id;
        bool device;
    } cases[] = {{"0123456789abcdef0123456789ABCDEF", true},  {"0123456789abcdef0123456789ABCDE", true},
                 {"0123456789abcdef0123456789ABCD", false},   {"0123456789abcdef0123456789ABCDEF0", false},
                 {"0123456789abcdef0123456789ABCDEG", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(Kestrova::KestrovaTestDevices::IsDeviceId(c.id), c.device) << c.id;
}
