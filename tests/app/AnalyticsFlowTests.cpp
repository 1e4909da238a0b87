// The analytics as a played game leaves them: a scripted game buys a top in the wardrobe, takes a level
// and its quest and buys the first equipment; the vendors' files and the own service's saved queue hold
// the events those moments call for, with their parameters. Without consent only the own service hears,
// and never the nickname.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptPlay.h"
#include "engine/Preferences.h"
#include "sdk/Analytics/VellituneAnalitycs.h"

namespace {

using json = nlohmann::ordered_json;
using scriptplay::Played;
using scriptplay::Script;

std::vector<json> Lines(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(json::parse(line, nullptr, false));
    }
    return lines;
}

// The first logged event of that name in a vendor's file.
std::optional<json> Logged(const std::vector<json>& lines, const std::string& key, const std::string& name) {
    for (const json& l : lines) {
        if (l.value("call", "") == "logEvent" && l.value(key, "") == name) return l;
    }
    return std::nullopt;
}

// The own service's queue as the game saved it: the service is out of reach in tests, so every event waits.
std::vector<json> OwnServiceQueue(const std::filesystem::path& data) {
    std::string error;
    EXPECT_TRUE(engine::Preferences::Open((data / "prefs.sqlite").string(), &error)) << error;
    const std::string saved = engine::Preferences::GetString(
        Kestrova::Analytics::VellituneAnalitycs::Key(Kestrova::Analytics::VellituneAnalitycs::_amEvents));
    engine::Preferences::Close();
    const json queue = json::parse(saved, nullptr, false);
    if (!queue.is_object() || !queue.contains("toSendQueue")) return {};
    return queue["toSendQueue"].get<std::vector<json>>();
}

// The own service sends an event's properties as JSON text.
json Properties(const json& e) {
    const json& p = e.at("event_properties");
    return p.is_string() ? json::parse(p.get<std::string>(), nullptr, false) : p;
}

const json* Queued(const std::vector<json>& queue, const std::string& name) {
    for (const json& e : queue) {
        if (e.value("event_name", "") == name) return &e;
    }
    return nullptr;
}

class AnalyticsFlow : public scriptplay::ScriptPlayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnalyticsFlow, ThePlayedMomentsReachTheirBackEndsWithTheirParameters) {
    const bool consent = GetParam();
    const Played r = Tapcast(std::string("--consent ") + (consent ? "accept" : "refuse") + " --script " +
                             Script("analytics-play.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const auto data = dir / "data";

    const std::vector<json> queue = OwnServiceQueue(data);
    const json* hard = Queued(queue, "hard_purch");
    ASSERT_NE(hard, nullptr) << "the top bought for hard currency";
    EXPECT_EQ(Properties(*hard), json::parse(R"({"place":"WardrobeImage","price":10.0})"));
    const json* level = Queued(queue, "level_up");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Properties(*level), json::parse(R"({"level":2})"));
    // The nickname is the player's own text: it goes out with consent only.
    for (const json* e : {hard, level}) {
        EXPECT_EQ(e->at("user_properties").dump().find("player_nickname") != std::string::npos, consent)
            << e->value("event_name", "");
    }

    const auto amplitude = Lines(data / "analytics" / "amplitude.jsonl");
    const auto firebase = Lines(data / "analytics" / "firebase.jsonl");
    if (!consent) {
        EXPECT_TRUE(amplitude.empty());
        EXPECT_TRUE(firebase.empty());
        return;
    }
    const auto session = Logged(amplitude, "event_type", "Session_start");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->at("event_properties"), json::parse(R"({"session":1})"));
    const auto levelUp = Logged(amplitude, "event_type", "level_up");
    ASSERT_TRUE(levelUp) << "the new-level popup opened";
    EXPECT_EQ(levelUp->at("event_properties"), json::parse(R"({"level":2})"));

    const auto wardrobe = Logged(firebase, "name", "Wardrobe_Buy");
    ASSERT_TRUE(wardrobe);
    EXPECT_EQ(wardrobe->at("parameters"), json::parse(R"({"ID":"Wardrobe_Body_2","Price":10.0})"));
    const auto equipment = Logged(firebase, "name", "Equipment_Up");
    ASSERT_TRUE(equipment) << "the mouse was bought";
    EXPECT_EQ(equipment->at("parameters"),
              json::parse(R"({"ID":"Equipment_Mouse","Type":"Equipment","Level":1})"));
    const auto taken = Logged(firebase, "name", "Level_Up");
    ASSERT_TRUE(taken);
    const json& p = taken->at("parameters");
    EXPECT_EQ(p.at("ID"), 2);
    EXPECT_EQ(p.at("K"), 1);
    std::vector<std::string> keys;
    for (const auto& [k, v] : p.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"ID", "K", "Cash", "Bitz", "CashBalance", "BitzBalance"}));
}

INSTANTIATE_TEST_SUITE_P(Consent, AnalyticsFlow, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Given" : "Refused"; });

}  // namespace
