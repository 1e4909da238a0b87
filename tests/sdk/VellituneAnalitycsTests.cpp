/*
 * Runs the analytics client through the whole SDK against a loopback HTTP server and compares what
 * it sends and stores with values worked out in the test. Settings and consent are put in place
 * first, then Start brings the scene up, and the tests push events, advance the frame loop with
 * RunUntil and read back two places: the requests the server recorded and the queue text in the
 * preferences. Calling OnPause is what writes that text, so a test saves before it reads. The
 * later record tests need no scene and compare hand-written JSON text with the library's dump.
 * Switching the service address between a refused one and the working one plays the part of losing
 * and regaining the network.
 */
#include "sdk/Analytics/VellituneAnalitycs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "SdkSceneFixture.h"
#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/DeviceClock.h"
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

// One POST as the local service saw it. A body that can't be parsed is still recorded, with name
// and euid left empty, so it shows up in the comparisons instead of vanishing.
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
    // The base SetUp comes first, since the routes and the address below come from its server. The
    // settings must be in place before Start, because the SDK is already sending its first events
    // by the time Start returns.
    void SetUp() override {
        SdkSceneFixture::SetUp();
        // This time comes back in the events: the offline test expects "1700000000" as
        // first_launch_time.
        server.Route("GET", "/api/timezone/Etc/UTC", {.status = 200, .body = R"({"unixtime": 1700000000})"});
        server.Route("POST", "/events", [this](const testsupport::LocalHttpServer::Request& r) {
            // The handler writes the list while a test may be polling it through Accepted, so both
            // sides take the same lock.
            std::lock_guard<std::mutex> guard(lock);
            Received got;
            got.event =
                nlohmann::json::parse(r.params.count("event") ? r.params.at("event") : "", nullptr, false);
            // The count check keeps at from throwing on a request without the field. A missing
            // hash reads as empty text and then fails the comparison in the test.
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
        // The paths appended below begin with a slash, so a trailing one is removed here to keep
        // "//events" from missing the route.
        if (!base.empty() && base.back() == '/') base.pop_back();
        settings.worldTimeUrl = base;
        settings.vellituneServerUrl = base + "/events";
        // Small limits make the edges cheap to reach: eight events overflow a queue of five, and
        // five waiting events need more than one batch of three.
        settings.vellituneQueueCap = 5;
        settings.vellituneBatchSize = 3;
        Kestrova::KestrovaSettings::Set(settings);
    }

    // Starts the SDK with this consent and waits until the own service's client has its ids.
    VellituneAnalitycs* Start(bool personalized) {
        // Consent is decided before the scene starts, so the first events of the session are built
        // under it too.
        platform::NativeSdk::SetConsentDecision(true, personalized);
        StartSdkScene();
        // EXPECT is used because the ASSERT macros return without a value and can't stand in a
        // function that returns a pointer. Callers make the hard check themselves.
        EXPECT_TRUE(RunUntil(
            [] {
                return Kestrova::KestrovaPlugin::Instance() &&
                       Kestrova::KestrovaPlugin::Instance()->analyticsManager()->started();
            },
            10.0));
        // The cast gives null when the factory has no wrapper for this network or one of another
        // class, which is why the tests assert on the result before using it.
        auto* client =
            dynamic_cast<VellituneAnalitycs*>(AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Vellitune));
        // A condition that stays false makes RunUntil run the frames for the full time, so this is
        // a plain wait.
        RunUntil([] { return false; }, 2.5);  // the ids are cached 2 s after the start
        return client;
    }

    // Hands out a copy made under the lock, so a caller can loop over it while further requests
    // arrive.
    std::vector<Received> Accepted() {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    std::mutex lock;
    std::vector<Received> received;
    std::string base;
};

TEST_F(VellituneClient, OfflineKeepsItsCapAndSendsThemAllOnceWhenTheServiceIsBack) {
    // The refused address is set before the start, so the events the SDK sends by itself can't get
    // through either and Accepted stays empty.
    Kestrova::KestrovaSettings offline = Kestrova::KestrovaSettings::Get();
    offline.vellituneServerUrl = testsupport::LocalHttpServer::RefusedUrl("/events");
    Kestrova::KestrovaSettings::Set(offline);
    VellituneAnalitycs* client = Start(true);
    ASSERT_NE(client, nullptr);
    Kestrova::IKestrova* sdk = Kestrova::KestrovaLocator::getPlugin();
    // Eight events go into a queue of five, so the oldest are pushed out: offline_0 to offline_2
    // and whatever the start had queued before them. offline_3 to offline_7 remain.
    for (int i = 0; i < 8; ++i) sdk->SendEvent("offline_" + std::to_string(i), AnalyticsNetwork::Vellitune);
    RunUntil([] { return false; }, 4.0);
    EXPECT_EQ(client->QueuedCount(), 5u);
    EXPECT_TRUE(Accepted().empty());
    {
        // What waits survives a restart of the game.
        client->OnPause();
        // A second client in the same process stands for the next launch. It shares nothing with
        // the first but the preferences, so its count of five can come only from the text OnPause
        // has just written.
        VellituneAnalitycs restarted;
        restarted.Init(true, false);
        EXPECT_EQ(restarted.QueuedCount(), 5u);
    }

    Kestrova::KestrovaSettings online = Kestrova::KestrovaSettings::Get();
    online.vellituneServerUrl = base + "/events";
    Kestrova::KestrovaSettings::Set(online);
    // The client is not told that the address works again; it has to find out through its own
    // retries, hence the long limit.
    ASSERT_TRUE(RunUntil([&] { return client->QueuedCount() == 0; }, 60.0));
    // Time for a repeated send to arrive. A duplicate would add a sixth name to the list below and
    // fail the comparison.
    RunUntil([] { return false; }, 2.0);

    std::vector<std::string> names;
    std::set<std::string> euids;
    for (const Received& r : Accepted()) {
        names.push_back(r.name);
        euids.insert(r.euid);
        // The digest is computed again from the fields that arrived, so it also proves that the
        // upload time and euid in the event are the ones that were hashed.
        EXPECT_EQ(r.hash, VellituneAnalitycs::Hash(r.event.value("event_upload_time", int64_t{0}),
                                                   Kestrova::KestrovaSettings::Get().vellituneSalt, r.euid));
        EXPECT_EQ(r.event.value("first_launch_time", ""), "1700000000");
    }
    // The five newest, each once (a batch travels side by side, so the order of arrival may vary).
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"offline_3", "offline_4", "offline_5", "offline_6", "offline_7"}));
    // The set drops repeats, so five entries for five events mean that no two share an euid.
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
    // Reads the names from the preferences and not from the client, in stored order. Text that is
    // missing or can't be parsed gives an empty list, so the first read below is asserted to be
    // non-empty.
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
    // Looks at the last entry because events from the start of the SDK may stand before it in the
    // queue.
    EXPECT_EQ(once.back(), "first");
    sdk->SendEvent("second", AnalyticsNetwork::Vellitune);
    client->OnPause();
    // The expected list is built from the first read, so the comparison also demands that the
    // older events keep their places and that the new one lands at the end.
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
    // Taking events off the queue in memory is not enough for this check; the save after it must
    // drop them from the stored text as well.
    client->OnPause();
    EXPECT_TRUE(storedNames().empty());
}

// The stored queue, written again from each stored event's fields the plain way: its document, dumped.
std::string PlainQueueText(const std::string& stored) {
    // Text without a readable list yields the empty queue's form, {"toSendQueue":[]}. Broken
    // stored text therefore differs from the result and fails the caller's comparison.
    const auto queue = nlohmann::json::parse(stored, nullptr, false);
    std::string text = "{\"toSendQueue\":[";
    if (queue.is_object() && queue.contains("toSendQueue")) {
        bool first = true;
        for (const auto& item : queue["toSendQueue"]) {
            auto e = Kestrova::Analytics::VellituneEvent::FromJson(item);
            // The message can't equal a stored queue, so the comparison fails and prints the item
            // that could not be read.
            if (!e) return "unreadable event " + item.dump();
            // The store shows an event as waiting even if it was on its way at the moment of the
            // save, so that a restart can send it again. The rewritten text has to use the same
            // status 0.
            e->status = 0;
            if (!first) text += ',';
            // The replace handler puts a substitute character in place of bad UTF-8, where the
            // default one would throw.
            text += e->ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            first = false;
        }
    }
    return text + "]}";
}

// The queue's stored text is joined from texts kept with the events. Through added events with awkward
// properties, sends that fail back to waiting, a clock that went back (the events' times drop), a restart
// that loads the queue and sends the service takes, it reads exactly as the queue written afresh.
TEST_F(VellituneClient, TheStoredQueueReadsAsWrittenAfreshThroughSendsFailuresAndARestart) {
    Kestrova::KestrovaSettings offline = Kestrova::KestrovaSettings::Get();
    offline.vellituneServerUrl = testsupport::LocalHttpServer::RefusedUrl("/events");
    // With the fixture's cap of five the first awkward events would be pushed out before their
    // text was checked. Twenty leaves room for the six of them, the revenue event and those from
    // the start.
    offline.vellituneQueueCap = 20;
    Kestrova::KestrovaSettings::Set(offline);
    VellituneAnalitycs* client = Start(true);
    ASSERT_NE(client, nullptr);
    const auto stored = [] {
        return engine::Preferences::GetString(VellituneAnalitycs::Key(VellituneAnalitycs::_amEvents));
    };
    // Saves, then compares the stored text with the same queue parsed and written again. It
    // returns the text so that a later step can compare against it across the restart.
    const auto expectAfresh = [&](const char* step) {
        SCOPED_TRACE(step);
        client->OnPause();
        const std::string text = stored();
        EXPECT_EQ(text, PlainQueueText(text));
        return text;
    };
    const auto storedTimes = [&] {
        std::vector<int64_t> times;
        const auto queue = nlohmann::json::parse(stored());
        for (const auto& e : queue["toSendQueue"]) times.push_back(e.value("event_time", int64_t{0}));
        return times;
    };
    // The texts cover what an escaping routine has to tell apart: quotes and back slashes, control
    // characters with and without a short escape, valid two-byte UTF-8, bytes that are not UTF-8,
    // and 0x7f.
    const std::vector<std::string> awkward = {"plain",       "quote \" and \\ back", "line\nfeed\ttab\x01",
                                              "caf\xc3\xa9", "bad \xff\xc3 bytes",   "del\x7f"};
    for (std::size_t i = 0; i < awkward.size(); ++i) {
        Kestrova::AnalyticsDictionary properties = Kestrova::AnalyticsDictionary::object();
        properties["text"] = awkward[i];
        // The products give short and long decimals: 0.1 * 3 is written as 0.30000000000000004, so
        // a text rounded to fewer digits would differ.
        properties["ratio"] = 0.1 * static_cast<double>(i);
        client->SendEvent("awkward_" + std::to_string(i), properties);
        // Set after the send, so event i carries the value from round i - 1 and the stored events
        // differ in their user properties as well.
        client->SetUserProperty("last", awkward[i]);
    }
    client->TrackRevenue("admob", 0.0025, "USD", "af_rewarded", "");
    // Saved with no frames run since the events were added, so the text is checked before failed
    // sends can change an event's state.
    expectAfresh("added, the first sends on their way");
    RunUntil([] { return false; }, 3.0);
    expectAfresh("sends failed back to waiting");

    const std::vector<int64_t> before = storedTimes();
    // The front elements are compared further down, and front on an empty vector is undefined.
    ASSERT_FALSE(before.empty());
    // Changing event times makes any text kept from before the jump out of date. A client that
    // went on using it would store the old times.
    engine::DeviceClock::MoveDeviceClock(std::chrono::hours(-1));
    RunUntil([] { return false; }, 30.0);
    const std::string beforeRestart = expectAfresh("the clock went back");
    const std::vector<int64_t> after = storedTimes();
    // Equal sizes show that no event was added or dropped in between, so the two front elements
    // belong to the same event.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_LT(after.front(), before.front());  // the case above really changed what the texts show

    std::string restartedText;
    {
        // Both clients use the same preference key. The restarted one must store exactly what it
        // loaded, and it is gone before the first client writes that key again.
        VellituneAnalitycs restarted;
        restarted.Init(true, false);
        EXPECT_EQ(restarted.QueuedCount(), client->QueuedCount());
        restarted.OnPause();
        restartedText = stored();
    }
    // Loaded from the store (the restarted client has no ids yet, so it sends nothing), written afresh.
    EXPECT_EQ(restartedText, beforeRestart);

    Kestrova::KestrovaSettings online = Kestrova::KestrovaSettings::Get();
    online.vellituneServerUrl = base + "/events";
    Kestrova::KestrovaSettings::Set(online);
    // Three is one batch. The queue holds at least seven events here, six awkward ones and the
    // revenue event, so saving now can catch it with some taken and others still waiting or on
    // their way.
    ASSERT_TRUE(RunUntil([&] { return Accepted().size() >= 3; }, 60.0));
    expectAfresh("partly taken");
    ASSERT_TRUE(RunUntil([&] { return client->QueuedCount() == 0; }, 60.0));
    // An emptied queue is still stored as a document with an empty list, and not as a missing
    // value.
    EXPECT_EQ(expectAfresh("all taken"), "{\"toSendQueue\":[]}");
}

// The properties every event carries are the dump of their document, whatever the stored list held: kinds,
// awkward texts, a key named twice (its first place, its last value), a property set after the load.
TEST_F(VellituneClient, EventsCarryThePropertiesAsTheirDocumentDumps) {
    Kestrova::KestrovaSettings offline = Kestrova::KestrovaSettings::Get();
    offline.vellituneServerUrl = testsupport::LocalHttpServer::RefusedUrl("/events");
    offline.vellituneQueueCap = 50;
    Kestrova::KestrovaSettings::Set(offline);
    ASSERT_NE(Start(true), nullptr);
    // Writes only the value field that belongs to the type, so loading also has to cope with
    // records whose other fields are absent. A type outside 0 to 2, such as 7, is stored as text.
    const auto record = [](const std::string& key, int type, const nlohmann::json& value) {
        nlohmann::json t = {{"key", key}, {"type", type}};
        t[type == 0   ? "longValue"
          : type == 1 ? "doubleValue"
          : type == 2 ? "boolValue"
                      : "stringValue"] = value;
        return t;
    };
    // The lists cover an empty store, the four value kinds plus an unknown type, keys and texts
    // that need escaping beside the smallest 64-bit integer, and a repeated key that changes its
    // type.
    const std::vector<std::pair<const char*, nlohmann::json>> lists = {
        {"none", nlohmann::json::array()},
        {"each kind",
         {record("level", 0, -12), record("ratio", 1, 0.1), record("zero", 1, 0.0), record("payer", 2, true),
          record("name", 3, "Streamer \"One\" \\ two"), record("odd type", 7, "as text")}},
        {"awkward texts",
         {record("caf\xc3\xa9 \"key\"", 3, "\xe2\x82\xac line\nfeed\x01"),
          record("big", 0, std::numeric_limits<int64_t>::min())}},
        {"a key twice", {record("level", 0, 1), record("name", 3, "a"), record("level", 3, "two")}},
    };
    const std::string uprops = VellituneAnalitycs::Key(VellituneAnalitycs::_amUserProperties);
    const std::string events = VellituneAnalitycs::Key(VellituneAnalitycs::_amEvents);
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        // Both keys are rewritten before Init reads them, because the client of the previous round
        // saved its own properties and events there.
        engine::Preferences::SetString(uprops, nlohmann::json{{"UserProperties", list}}.dump());
        engine::Preferences::SetString(events, "");
        VellituneAnalitycs client;
        client.Init(true, false);
        // One event goes out before the new property is set and one after it, so the first must
        // not pick up "set_later". An event keeps the properties it was built with.
        client.SendEvent("loaded");
        client.SetUserProperty("set_later", 2.5);
        client.SendEvent("set_later");
        client.OnPause();
        // The plain way: the stored list (the property set later last), one member after another.
        nlohmann::json records = list;
        records.push_back(record("set_later", 1, 2.5));
        std::vector<std::string> expected;
        // Two expected texts, one per event: the first pass takes the stored list and the second
        // adds "set_later". For the empty list that gives {} and then {"set_later":2.5}.
        for (std::size_t count : {list.size(), records.size()}) {
            // An ordered document keeps keys in the order they were first set, and assigning to a
            // known key changes the value in place. For the repeated key, level 1, name "a", level
            // "two" ends as {"level":"two","name":"a"}.
            nlohmann::ordered_json j = nlohmann::ordered_json::object();
            for (std::size_t i = 0; i < count; ++i) {
                const auto& t = records[i];
                const int type = t["type"];
                const std::string key = t["key"];
                if (type == 0)
                    j[key] = t.value("longValue", int64_t{0});
                else if (type == 1)
                    j[key] = t.value("doubleValue", 0.0);
                else if (type == 2)
                    j[key] = t.value("boolValue", false);
                else
                    j[key] = t.value("stringValue", "");
            }
            expected.push_back(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
        std::vector<std::string> carried;
        const auto queue = nlohmann::json::parse(engine::Preferences::GetString(events));
        // The properties travel as JSON text inside a string field, so this compares characters,
        // including key order and number format, and not just equal values.
        for (const auto& e : queue["toSendQueue"]) carried.push_back(e.value("user_properties", ""));
        EXPECT_EQ(carried, expected);
    }
}

// A property set again to the value it has changes nothing; a new value or type goes out with the next
// event and the store.
TEST_F(VellituneClient, UserPropertiesFollowTheirLastValueInEventsAndInTheStore) {
    VellituneAnalitycs* client = Start(true);
    ASSERT_NE(client, nullptr);
    Kestrova::IKestrova* sdk = Kestrova::KestrovaLocator::getPlugin();
    // Sends one event and waits for the service to record it, then returns the user properties it
    // carried. Lookup is by name and takes the first match, so a test must use a new name for each
    // call.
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
    // Gives null when the text is unreadable or has no such key, which equals none of the expected
    // values.
    const auto level = [](const std::string& text) {
        const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
        return j.is_object() && j.contains("level") ? j["level"] : nlohmann::ordered_json();
    };
    client->SetUserProperty("level", 3);
    client->SetUserProperty("level", 3);
    EXPECT_EQ(level(send("props_same")), 3);
    client->SetUserProperty("level", "three");
    EXPECT_EQ(level(send("props_typed")), "three");
    // The value returns to one it held earlier, so comparing with the stored long alone would miss
    // the change: it is still 3 from before. The type has to count too.
    client->SetUserProperty("level", 3);
    EXPECT_EQ(level(send("props_back")), 3);
    // The stored list keeps every field of each property in its order, the changed one as it is now.
    client->SetUserProperty("name", "Streamer \"One\"");
    client->OnPause();
    const auto stored = nlohmann::ordered_json::parse(
        engine::Preferences::GetString(VellituneAnalitycs::Key(VellituneAnalitycs::_amUserProperties)),
        nullptr, false);
    ASSERT_TRUE(stored.is_object() && stored.contains("UserProperties"));
    // An entry that is not found stays null and dumps as "null", so the comparison with the full
    // record fails.
    nlohmann::ordered_json levelEntry, nameEntry;
    for (const auto& t : stored["UserProperties"]) {
        if (t.value("key", "") == "level") levelEntry = t;
        if (t.value("key", "") == "name") nameEntry = t;
    }
    // Setting a value fills the field of its own type and leaves the others as they were. That is
    // why "three" still stands beside 3; type 0 tells the reader that the long is the current
    // value.
    EXPECT_EQ(
        levelEntry.dump(),
        R"({"key":"level","stringValue":"three","longValue":3,"doubleValue":0.0,"boolValue":false,"type":0})");
    EXPECT_EQ(nameEntry.value("stringValue", ""), "Streamer \"One\"");
    EXPECT_EQ(nameEntry.value("type", -1), 3);
}

TEST_F(VellituneClient, ARedirectToAnotherHostIsNotTakenForAcceptance) {
    // A second server plays a sign-in page that answers 200 to a request it knows nothing about.
    // If the client followed the redirect and trusted that status, it would drop events that the
    // service had not received.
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
    // At least one, not exactly one, since the start may queue further events.
    EXPECT_GE(client->QueuedCount(), 1u);  // "session_start" is still waiting
}

// The parameter is the personalized flag handed to Start. The same checks run for both values and
// branch on it where the expectation differs.
class VellituneConsent : public VellituneClient, public ::testing::WithParamInterface<bool> {};

// Without consent no identifier of the player or the device leaves the machine: not to the own service, not
// into any vendor's file. With it they do, which shows the check looks at the right places.
TEST_P(VellituneConsent, PersonalFieldsGoOutOnlyWithConsent) {
    const bool personalized = GetParam();
    VellituneAnalitycs* client = Start(personalized);
    ASSERT_NE(client, nullptr);
    // The order of the calls below matters: the ad's placement is set before the stream event is
    // built and read again when the revenue is reported. The later check for "newLevel" fails if
    // the event in between disturbs it.
    Analitics::NewLevelPopupOpened(4);
    // An ad starts, a game event is built while it plays, then the ad's revenue is reported.
    Analitics::SetRevenueRewardedParameter(
        AdsPlacement(Data::AdsPlacementFirebase::NewLvl, Data::AdsPlacementVellitune::newLevel));
    Analitics::StreamStart();
    Kestrova::KestrovaLocator::getPlugin()->CallOnImpressionDataUpdate("af_rewarded", "admob-admob", 0.002,
                                                                       "USD", "af_rewarded", "");
    // An empty queue alone would not show that anything arrived, and a count alone could leave an
    // event unsent, so both are required.
    ASSERT_TRUE(RunUntil([&] { return client->QueuedCount() == 0 && Accepted().size() >= 4; }, 20.0));
    platform::AnalyticsClientStandIn::Flush();

    const std::string nativeUser = platform::NativeSdk::GetUser();
    // Takes what lies between the first colon and the first line end. For "id:abc\nx" the colon is
    // at 2 and the line end at 6, so three characters from position 3 give "abc".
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
            // The default "?" makes a missing field fail: without consent the field must still be
            // present, but empty.
            for (const std::string& field : personal) EXPECT_EQ(r.event.value(field, "?"), "") << field;
            // The service still gets a uuid without consent, as the check at the end of the loop
            // demands, but it must not be the one from the native SDK.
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
    // Without consent the folder may not have been created, and a directory iterator throws on a
    // missing path.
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
                    // Searches for the identifier's value as well as the field name, so it is
                    // caught under whatever key it was written.
                    EXPECT_EQ(line.find(engine::Application::deviceUniqueIdentifier()), std::string::npos);
                }
            }
            // A file counts once it holds a line, so a vendor whose file was created but left
            // empty is not taken for one that received data.
            if (any) vendorsWithLines.push_back(entry.path().stem().string());
        }
    }
    // Directory order is unspecified, and the comparison below expects the names sorted.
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
        // Exactly one line, so the checks in the loop can't pass by finding nothing, and an
        // impression reported twice is caught.
        EXPECT_EQ(revenueLines, 1);
        EXPECT_EQ(vendorsWithLines,
                  (std::vector<std::string>{"adjust", "amplitude", "facebook", "firebase"}));
    } else {
        // The streamed part is evaluated only when the check fails, so front is not called on an
        // empty vector.
        EXPECT_TRUE(vendorsWithLines.empty()) << vendorsWithLines.front();
    }
}

// The cases end in "refused" for false and "given" for true, which makes a failing run readable by
// name.
INSTANTIATE_TEST_SUITE_P(Consent, VellituneConsent, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "given" : "refused"); });

TEST(VellituneRecords, TupleKeepsTheLastTypeAndTheHashIsTheAgreedDigest) {
    // The type follows the last value set: 0 for a whole number, 1 for a fraction, 2 for a flag
    // and 3 for text. GetValue reads the field that the type points to.
    Kestrova::Analytics::Tuple t("level", 3);
    EXPECT_EQ(t.type, 0);
    t.SetValue("three");
    EXPECT_EQ(t.type, 3);
    EXPECT_EQ(t.GetValue(), "three");
    t.SetValue(2.5);
    EXPECT_EQ(t.type, 1);
    t.SetValue(true);
    EXPECT_EQ(t.GetValue(), true);
    // The digest covers the time in decimal, the salt and the euid joined with no separator:
    // 1700000000, "salt" and "e" become "1700000000salte". The service has to join them the same
    // way.
    EXPECT_EQ(VellituneAnalitycs::Hash(1700000000, "salt", "e"),
              engine::Crypto::Sha256Hex("1700000000salte"));
    EXPECT_NE(VellituneAnalitycs::Hash(1700000001, "salt", "e"),
              VellituneAnalitycs::Hash(1700000000, "salt", "e"));
}

// An event's text is the library's compact dump of its document, byte for byte, whatever its fields hold.
TEST(VellituneRecords, TheTextIsTheDumpOfTheDocument) {
    using Kestrova::Analytics::VellituneEvent;
    // Gives the text fields distinct values, v0 to v28, so that two fields swapped in the
    // hand-written text would show. A text field added to the event must be added here by hand to
    // be covered.
    const auto everyField = [](VellituneEvent& e) {
        e.status = 1;
        e.is_test = e.is_rooted = e.has_consent = e.att_status = true;
        e.session_counter = -7;
        e.event_time = 1700000000;
        e.event_upload_time = -1;
        e.playing_time_in_game = 12.34;
        e.revenue = 0.0025;
        int n = 0;
        for (std::string* text : {&e.euid,
                                  &e.uuid,
                                  &e.device_id,
                                  &e.user_id,
                                  &e.session_id,
                                  &e.event_name,
                                  &e.install_time,
                                  &e.first_launch_time,
                                  &e.bundle_id,
                                  &e.platform,
                                  &e.os,
                                  &e.os_version,
                                  &e.gaid,
                                  &e.idfa,
                                  &e.country,
                                  &e.language,
                                  &e.appsflyer_device_id,
                                  &e.amplitude_device_id,
                                  &e.referrer,
                                  &e.lib_version,
                                  &e.start_version,
                                  &e.version,
                                  &e.product_id,
                                  &e.validation_data,
                                  &e.device_model,
                                  &e.device_name,
                                  &e.device_carrier,
                                  &e.event_properties,
                                  &e.user_properties})
            *text = "v" + std::to_string(n++);
    };
    // Each case changes a fresh event in one respect, so a failure names the kind of value that
    // the text writer gets wrong.
    const std::vector<std::pair<const char*, std::function<void(VellituneEvent&)>>> cases = {
        {"as made", [](VellituneEvent&) {}},
        {"every field set", everyField},
        {"quotes and back slashes", [](VellituneEvent& e) { e.event_properties = R"({"a":"b\"c\\d"})"; }},
        {"a back slash last", [](VellituneEvent& e) { e.user_properties = "end\\"; }},
        {"control characters", [](VellituneEvent& e) { e.event_name = "a\b\f\n\r\t\x01\x1f"; }},
        {"a zero byte", [](VellituneEvent& e) { e.referrer = std::string("a\0b", 3); }},
        {"delete", [](VellituneEvent& e) { e.device_name = "x\x7fy"; }},
        {"UTF-8", [](VellituneEvent& e) { e.language = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae \"q\""; }},
        {"bad UTF-8", [](VellituneEvent& e) { e.event_properties = "bad \xff\xfe and cut \xc3"; }},
        {"large and negative integers",
         [](VellituneEvent& e) {
             // The smallest integers have no positive counterpart in their type, so a writer that
             // negates first and then prints the digits would overflow.
             e.session_counter = std::numeric_limits<int>::min();
             e.event_time = std::numeric_limits<int64_t>::max();
             e.event_upload_time = std::numeric_limits<int64_t>::min();
         }},
        {"fractions",
         [](VellituneEvent& e) {
             e.playing_time_in_game = 0.1;
             e.revenue = 123456789.125;
         }},
        {"large and small doubles",
         [](VellituneEvent& e) {
             // The library switches to exponents at such sizes, writing 1e+21 and 1e-07, and the
             // event's text has to switch at the same points.
             e.playing_time_in_game = 1e21;
             e.revenue = 1e-7;
         }},
        {"whole and negative doubles",
         [](VellituneEvent& e) {
             // A whole double keeps its fraction in the dump, 3.0 and not 3, so it can't be
             // written as an integer.
             e.playing_time_in_game = 3.0;
             e.revenue = -2.5;
         }},
        {"negative zero", [](VellituneEvent& e) { e.revenue = -0.0; }},
        {"not numbers",
         [](VellituneEvent& e) {
             // JSON has no form for these two, and the library writes null for both.
             e.playing_time_in_game = std::numeric_limits<double>::quiet_NaN();
             e.revenue = std::numeric_limits<double>::infinity();
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        VellituneEvent e;
        change(e);
        EXPECT_EQ(e.Text(), e.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        // Written as waiting: the same text as the event set back to waiting, after what is already there.
        std::string out = "[";
        // The second argument replaces the event's status in the text without changing the event.
        // "every field set" has status 1, so there the text must differ from Text(). The bracket
        // already in the string shows that the call appends and does not overwrite.
        e.AppendText(out, 0);
        VellituneEvent waiting = e;
        waiting.status = 0;
        EXPECT_EQ(out, "[" + waiting.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

// A property's stored record is the dump of its document in the stored field order; bad UTF-8 is refused
// the same way.
TEST(VellituneRecords, APropertysTextIsTheDumpOfItsDocument) {
    using Kestrova::Analytics::Tuple;
    const std::vector<std::pair<const char*, Tuple>> cases = {
        {"a whole number", Tuple("level", 3)},
        {"a negative whole number", Tuple("debt", std::numeric_limits<int64_t>::min())},
        {"a fraction", Tuple("ratio", 0.1)},
        {"a large fraction", Tuple("score", 1e21)},
        {"a flag", Tuple("payer", true)},
        {"a text with quotes", Tuple("name \"q\"", "Streamer \"One\" \\ two")},
        {"a text with control characters", Tuple("tab\tkey", "line\nfeed\x01")},
        {"UTF-8", Tuple("caf\xc3\xa9", "\xe2\x82\xac\xf0\x9f\x8e\xae")},
        {"an object", Tuple("list", nlohmann::ordered_json{{"a", 1}})},
    };
    // Builds the reference from the tuple's own fields, so a case need not say which type its
    // value was given. The order of the assignments is the order in the store, since an ordered
    // document keeps it.
    const auto document = [](const Tuple& t) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        j["key"] = t.key;
        j["stringValue"] = t.stringValue;
        j["longValue"] = t.longValue;
        j["doubleValue"] = t.doubleValue;
        j["boolValue"] = t.boolValue;
        j["type"] = t.type;
        return j;
    };
    for (const auto& [name, tuple] : cases) {
        SCOPED_TRACE(name);
        // The plain dump is strict about UTF-8, unlike the one used for events, which replaces bad
        // bytes.
        EXPECT_EQ(tuple.Text(), document(tuple).dump());
    }
    // 0xc3 opens a two-byte character that the text ends without completing. Both ways must throw
    // the same error type, so a caller can handle either alike.
    const Tuple bad("bad", "cut \xc3");
    EXPECT_THROW((void)document(bad).dump(), nlohmann::ordered_json::type_error);
    EXPECT_THROW((void)bad.Text(), nlohmann::ordered_json::type_error);
}
