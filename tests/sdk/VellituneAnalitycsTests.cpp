#include "sdk/Analytics/VellituneAnalitycs.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "SdkSceneFixture.h"
#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Preferences.h"
#include "platform/AnalyticsClientStandIn.h"
#include "platform/NativeSdk.h"
#include "sdk/Analytics/AnalyticsManager.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaPlugin.h"
#include "services/Analitics.h"

using Kestrova::AnalyticsNetwork;
using Kestrova::Analytics::AnalyticsFactory;
using Kestrova::Analytics::VellituneAnalitycs;

namespace {

struct Received {
    std::string name;
    std::string euid;
    nlohmann::json event;
    std::string hash;
};

}  // namespace

// The SDK starts for real against a local service: the world-time answer and the own analytics service are
// both on 127.0.0.1.
class VellituneClient : public sdktest::SdkSceneFixture {
  protected:
    void SetUp() override {
        SdkSceneFixture::SetUp();
        server.Route("GET", "/api/timezone/Etc/UTC", {.status = 200, .body = R"({"unixtime": 1700000000})"});
        server.Route("POST", "/events", [this](const testsupport::LocalHttpServer::Request& r) {
            std::lock_guard<std::mutex> guard(lock);
            Received got;
            got.event =
                nlohmann::json::parse(r.params.count("event") ? r.params.at("event") : "", nullptr, false);
            got.hash = r.params.count("hash") ? r.params.at("hash") : "";
            if (got.event.is_object()) {
                got.name = got.event.value("event_name", "");
                got.euid = got.event.value("euid", "");
            }
            received.push_back(got);
            return testsupport::LocalHttpServer::Response{.status = 200, .body = "ok"};
        });
        Kestrova::KestrovaSettings settings = Kestrova::KestrovaSettings::Get();
        base = server.Url("");
        if (!base.empty() && base.back() == '/') base.pop_back();
        settings.worldTimeUrl = base;
        settings.vellituneServerUrl = base + "/events";
        settings.vellituneQueueCap = 5;
        settings.vellituneBatchSize = 3;
        Kestrova::KestrovaSettings::Set(settings);
    }

    // Starts the SDK with this consent and waits until the own service's client has its ids.
    VellituneAnalitycs* Start(bool personalized) {
        platform::NativeSdk::SetConsentDecision(true, personalized);
        StartSdkScene();
        EXPECT_TRUE(RunUntil(
            [] {
                return Kestrova::KestrovaPlugin::Instance() &&
                       Kestrova::KestrovaPlugin::Instance()->analyticsManager()->started();
            },
            10.0));
        auto* client =
            dynamic_cast<VellituneAnalitycs*>(AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Vellitune));
        RunUntil([] { return false; }, 2.5);  // the ids are cached 2 s after the start
        return client;
    }

    std::vector<Received> Accepted() {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    std::mutex lock;
    std::vector<Received> received;
    std::string base;
};

TEST_F(VellituneClient, OfflineKeepsItsCapAndSendsThemAllOnceWhenTheServiceIsBack) {
    Kestrova::KestrovaSettings offline = Kestrova::KestrovaSettings::Get();
    offline.vellituneServerUrl = testsupport::LocalHttpServer::RefusedUrl("/events");
    Kestrova::KestrovaSettings::Set(offline);
    VellituneAnalitycs* client = Start(true);
    ASSERT_NE(client, nullptr);
    Kestrova::IKestrova* sdk = Kestrova::KestrovaLocator::getPlugin();
    for (int i = 0; i < 8; ++i) sdk->SendEvent("offline_" + std::to_string(i), AnalyticsNetwork::Vellitune);
    RunUntil([] { return false; }, 4.0);
    EXPECT_EQ(client->QueuedCount(), 5u);
    EXPECT_TRUE(Accepted().empty());
    {
        // What waits survives a restart of the game.
        client->OnPause();
        VellituneAnalitycs restarted;
        restarted.Init(true, false);
        EXPECT_EQ(restarted.QueuedCount(), 5u);
    }

    Kestrova::KestrovaSettings online = Kestrova::KestrovaSettings::Get();
    online.vellituneServerUrl = base + "/events";
    Kestrova::KestrovaSettings::Set(online);
    ASSERT_TRUE(RunUntil([&] { return client->QueuedCount() == 0; }, 60.0));
    RunUntil([] { return false; }, 2.0);

    std::vector<std::string> names;
    std::set<std::string> euids;
    for (const Received& r : Accepted()) {
        names.push_back(r.name);
        euids.insert(r.euid);
        EXPECT_EQ(r.hash, VellituneAnalitycs::Hash(r.event.value("event_upload_time", int64_t{0}),
                                                   Kestrova::KestrovaSettings::Get().vellituneSalt, r.euid));
        EXPECT_EQ(r.event.value("first_launch_time", ""), "1700000000");
    }
    // The five newest, each once (a batch travels side by side, so the order of arrival may vary).
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"offline_3", "offline_4", "offline_5", "offline_6", "offline_7"}));
    EXPECT_EQ(euids.size(), 5u);
}

// The stored queue follows every save: an event added after a save is in the next one, and the events the
// service took are gone from it.
TEST_F(VellituneClient, TheStoredQueueFollowsEachSave) {
    Kestrova::KestrovaSettings offline = Kestrova::KestrovaSettings::Get();
    offline.vellituneServerUrl = testsupport::LocalHttpServer::RefusedUrl("/events");
    Kestrova::KestrovaSettings::Set(offline);
    VellituneAnalitycs* client = Start(true);
    ASSERT_NE(client, nullptr);
    const auto storedNames = [] {
        std::vector<std::string> names;
        const auto stored = nlohmann::json::parse(
            engine::Preferences::GetString(VellituneAnalitycs::Key(VellituneAnalitycs::_amEvents)), nullptr,
            false);
        if (stored.is_object() && stored.contains("toSendQueue"))
            for (const auto& e : stored["toSendQueue"]) names.push_back(e.value("event_name", ""));
        return names;
    };
    Kestrova::IKestrova* sdk = Kestrova::KestrovaLocator::getPlugin();
    sdk->SendEvent("first", AnalyticsNetwork::Vellitune);
    client->OnPause();
    const std::vector<std::string> once = storedNames();
    ASSERT_FALSE(once.empty());
    EXPECT_EQ(once.back(), "first");
    sdk->SendEvent("second", AnalyticsNetwork::Vellitune);
    client->OnPause();
    std::vector<std::string> twice = once;
    twice.push_back("second");
    EXPECT_EQ(storedNames(), twice);
    // Saved again with nothing new, the queue reads the same.
    client->OnPause();
    EXPECT_EQ(storedNames(), twice);

    Kestrova::KestrovaSettings online = Kestrova::KestrovaSettings::Get();
    online.vellituneServerUrl = base + "/events";
    Kestrova::KestrovaSettings::Set(online);
    ASSERT_TRUE(RunUntil([&] { return client->QueuedCount() == 0; }, 60.0));
    client->OnPause();
    EXPECT_TRUE(storedNames().empty());
}

// A property set again to the value it has changes nothing; a new value or type goes out with the next
// event and the store.
TEST_F(VellituneClient, UserPropertiesFollowTheirLastValueInEventsAndInTheStore) {
    VellituneAnalitycs* client = Start(true);
    ASSERT_NE(client, nullptr);
    Kestrova::IKestrova* sdk = Kestrova::KestrovaLocator::getPlugin();
    const auto send = [&](const std::string& name) {
        sdk->SendEvent(name, AnalyticsNetwork::Vellitune);
        EXPECT_TRUE(RunUntil(
            [&] {
                for (const Received& r : Accepted())
                    if (r.name == name) return true;
                return false;
            },
            30.0))
            << name;
        for (const Received& r : Accepted())
            if (r.name == name) return r.event.value("user_properties", std::string());
        return std::string();
    };
    const auto level = [](const std::string& text) {
        const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
        return j.is_object() && j.contains("level") ? j["level"] : nlohmann::ordered_json();
    };
    client->SetUserProperty("level", 3);
    client->SetUserProperty("level", 3);
    EXPECT_EQ(level(send("props_same")), 3);
    client->SetUserProperty("level", "three");
    EXPECT_EQ(level(send("props_typed")), "three");
    client->SetUserProperty("level", 3);
    EXPECT_EQ(level(send("props_back")), 3);
    // The stored list keeps every field of each property in its order, the changed one as it is now.
    client->SetUserProperty("name", "Streamer \"One\"");
    client->OnPause();
    const auto stored = nlohmann::ordered_json::parse(
        engine::Preferences::GetString(VellituneAnalitycs::Key(VellituneAnalitycs::_amUserProperties)),
        nullptr, false);
    ASSERT_TRUE(stored.is_object() && stored.contains("UserProperties"));
    nlohmann::ordered_json levelEntry, nameEntry;
    for (const auto& t : stored["UserProperties"]) {
        if (t.value("key", "") == "level") levelEntry = t;
        if (t.value("key", "") == "name") nameEntry = t;
    }
    EXPECT_EQ(
        levelEntry.dump(),
        R"({"key":"level","stringValue":"three","longValue":3,"doubleValue":0.0,"boolValue":false,"type":0})");
    EXPECT_EQ(nameEntry.value("stringValue", ""), "Streamer \"One\"");
    EXPECT_EQ(nameEntry.value("type", -1), 3);
}

TEST_F(VellituneClient, ARedirectToAnotherHostIsNotTakenForAcceptance) {
    testsupport::LocalHttpServer portal;
    portal.Route("POST", "/login", {.status = 200, .body = "<html>sign in</html>"});
    server.Route("POST", "/captive",
                 {.status = 302, .body = "", .headers = {{"Location", portal.Url("/login")}}});
    Kestrova::KestrovaSettings settings = Kestrova::KestrovaSettings::Get();
    settings.vellituneServerUrl = base + "/captive";
    Kestrova::KestrovaSettings::Set(settings);
    VellituneAnalitycs* client = Start(true);
    ASSERT_NE(client, nullptr);
    RunUntil([] { return false; }, 3.0);
    EXPECT_GE(client->QueuedCount(), 1u);  // "session_start" is still waiting
}

class VellituneConsent : public VellituneClient, public ::testing::WithParamInterface<bool> {};

// Without consent no identifier of the player or the device leaves the machine: not to the own service, not
// into any vendor's file. With it they do, which shows the check looks at the right places.
TEST_P(VellituneConsent, PersonalFieldsGoOutOnlyWithConsent) {
    const bool personalized = GetParam();
    VellituneAnalitycs* client = Start(personalized);
    ASSERT_NE(client, nullptr);
    Analitics::NewLevelPopupOpened(4);
    // An ad starts, a game event is built while it plays, then the ad's revenue is reported.
    Analitics::SetRevenueRewardedParameter(
        AdsPlacement(Data::AdsPlacementFirebase::NewLvl, Data::AdsPlacementVellitune::newLevel));
    Analitics::StreamStart();
    Kestrova::KestrovaLocator::getPlugin()->CallOnImpressionDataUpdate("af_rewarded", "admob-admob", 0.002,
                                                                       "USD", "af_rewarded", "");
    ASSERT_TRUE(RunUntil([&] { return client->QueuedCount() == 0 && Accepted().size() >= 4; }, 20.0));
    platform::AnalyticsClientStandIn::Flush();

    const std::string nativeUser = platform::NativeSdk::GetUser();
    const std::string nativeUuid =
        nativeUser.substr(nativeUser.find(':') + 1, nativeUser.find('\n') - nativeUser.find(':') - 1);
    const std::vector<std::string> personal = {
        "device_id",           "gaid",    "device_name", "user_id", "appsflyer_device_id",
        "amplitude_device_id", "referrer"};
    for (const Received& r : Accepted()) {
        SCOPED_TRACE(r.name);
        if (r.name == "af_rewarded") {
            // The own service's copy of the impression data: its own fields, none of Amplitude's.
            const auto properties = nlohmann::json::parse(r.event.value("event_properties", "{}"));
            EXPECT_EQ(properties.value("ad_type", ""), "newLevel");
            EXPECT_EQ(properties.value("network", ""), "admob-admob");
            EXPECT_FALSE(properties.contains("$revenue"));
        }
        if (!personalized) {
            for (const std::string& field : personal) EXPECT_EQ(r.event.value(field, "?"), "") << field;
            EXPECT_NE(r.event.value("uuid", ""), nativeUuid);
            EXPECT_EQ(r.event.value("user_properties", "").find("player_nickname"), std::string::npos);
        } else {
            EXPECT_FALSE(r.event.value("device_id", "").empty());
            EXPECT_FALSE(r.event.value("gaid", "").empty());
        }
        EXPECT_FALSE(r.event.value("uuid", "").empty());
    }

    // The vendors' files: without consent only the native SDK and the service above hear anything.
    const std::string folder = engine::Files::Join(engine::Application::persistentDataPath(), "analytics");
    std::vector<std::string> vendorsWithLines;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".jsonl") continue;
            std::ifstream in(entry.path());
            std::string line;
            bool any = false;
            while (std::getline(in, line)) {
                any = true;
                if (!personalized) {
                    EXPECT_EQ(line.find("device_id"), std::string::npos) << entry.path();
                    EXPECT_EQ(line.find(engine::Application::deviceUniqueIdentifier()), std::string::npos);
                }
            }
            if (any) vendorsWithLines.push_back(entry.path().stem().string());
        }
    }
    std::sort(vendorsWithLines.begin(), vendorsWithLines.end());
    if (personalized) {
        // Amplitude's copy of the same impression data.
        std::ifstream in(platform::AnalyticsClientStandIn::Get("amplitude").LogPath());
        std::string line;
        int revenueLines = 0;
        while (std::getline(in, line)) {
            const auto record = nlohmann::json::parse(line);
            if (record.value("call", "") != "logRevenue") continue;
            ++revenueLines;
            EXPECT_EQ(record["event_properties"].value("ad_type", ""), "newLevel");
            EXPECT_TRUE(record["event_properties"].contains("$revenue"));
            EXPECT_FALSE(record["event_properties"].contains("network"));
        }
        EXPECT_EQ(revenueLines, 1);
        EXPECT_EQ(vendorsWithLines,
                  (std::vector<std::string>{"adjust", "amplitude", "facebook", "firebase"}));
    } else {
        EXPECT_TRUE(vendorsWithLines.empty()) << vendorsWithLines.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Consent, VellituneConsent, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "given" : "refused"); });

TEST(VellituneRecords, TupleKeepsTheLastTypeAndTheHashIsTheAgreedDigest) {
    Kestrova::Analytics::Tuple t("level", 3);
    EXPECT_EQ(t.type, 0);
    t.SetValue("three");
    EXPECT_EQ(t.type, 3);
    EXPECT_EQ(t.GetValue(), "three");
    t.SetValue(2.5);
    EXPECT_EQ(t.type, 1);
    t.SetValue(true);
    EXPECT_EQ(t.GetValue(), true);
    EXPECT_EQ(VellituneAnalitycs::Hash(1700000000, "salt", "e"),
              engine::Crypto::Sha256Hex("1700000000salte"));
    EXPECT_NE(VellituneAnalitycs::Hash(1700000001, "salt", "e"),
              VellituneAnalitycs::Hash(1700000000, "salt", "e"));
}
