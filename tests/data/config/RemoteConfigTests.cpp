/*
 * Checks remote settings as they pass from built-in defaults through cached preferences to a
 * fetched file. A read prefers the cached value and falls back to the default; floats are cached
 * as whole thousandths. A fetch completes once the client has answered and the analytics SDK has
 * reported, and then stores the valid values, refreshes the prices and recomputes the income.
 * Config, client, preferences and SDK flags are global, so the fixtures reset them before Init is
 * called.
 */
#include "data/config/RemoteConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Preferences.h"

using RemoteConfig::RemoteConfig;
using Config = RemoteConfig::RemoteConfig;

namespace {

// Starts each test without cached values and collects logged errors, so tests can also prove that
// nothing was reported.
class RemoteConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::MarkMainThread();
        engine::Preferences::DeleteAll();
        Config::ResetForTests();
        token_ = engine::Debug::AddHandler([this](std::string_view m, engine::LogType t) {
            if (t == engine::LogType::Error) errors_.emplace_back(m);
        });
    }
    // The handler writes into errors_, so it has to go before the fixture does.
    void TearDown() override { engine::Debug::RemoveHandler(token_); }
    int token_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace

TEST_F(RemoteConfigTest, DefaultsHoldTheThirtySixKeysInTableOrder) {
    const auto& defaults = Config::defaults();
    ASSERT_EQ(defaults.size(), 36u);
    EXPECT_EQ(defaults.front().first, "offline_bonus_mode");
    EXPECT_EQ(defaults.back().first, "difficulty");
    // Positions count from 0, so this is the 21st key. The order matters because the printed list
    // follows it.
    EXPECT_EQ(defaults[20].first, "spin_prices");
}

TEST_F(RemoteConfigTest, ReadsBeforeAnyFetchFallBackToTheDefaults) {
    EXPECT_EQ(Config::GetValue("int_level_start"), 9);
    // The fallback -7 would show if the read above had not written its 9 into the preferences.
    EXPECT_EQ(engine::Preferences::GetInt("int_level_start", -7), 9);  // an integer default is cached
    const auto interval = Config::GetValueObject("offer_min_interval");
    ASSERT_TRUE(interval);
    EXPECT_FLOAT_EQ(std::get<float>(*interval), 20.0f);
    EXPECT_FALSE(engine::Preferences::HasKey("offer_min_interval"));  // a float default is not
    const auto newLevel = Config::GetValueObject("int_new_level");
    ASSERT_TRUE(newLevel);
    EXPECT_EQ(std::get<int32_t>(*newLevel), 1);  // booleans read as integers
    EXPECT_EQ(std::get<std::string>(*Config::GetValueObject("event_mode")), "");
    // The built-in 1 wins over the caller's 7.5. For show_banner the caller's value comes back,
    // and since the key is known, no error is logged.
    EXPECT_FLOAT_EQ(Config::GetFloatValue("difficulty", 7.5f), 1.0f);
    EXPECT_FLOAT_EQ(Config::GetFloatValue("show_banner", 7.5f), 7.5f);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(RemoteConfigTest, UnknownKeysReadAsMinusOneOrNothing) {
    EXPECT_EQ(Config::GetValue("no_such_key"), -1);
    EXPECT_FALSE(Config::GetValueObject("no_such_key"));
    EXPECT_FLOAT_EQ(Config::GetFloatValue("no_such_key", 2.5f), 2.5f);
    // One error for each of the three lookups. The miss is not cached either, so the key stays
    // absent.
    ASSERT_EQ(errors_.size(), 3u);
    EXPECT_EQ(errors_[0], "RemoteConfig: Key not found!");
    EXPECT_FALSE(engine::Preferences::HasKey("no_such_key"));
}

TEST_F(RemoteConfigTest, FloatsAreCachedAsThousandthsWithinTheIntegerRange) {
    const struct {
        double value;
        int32_t stored;
    } cases[] = {{1.2345, 1234},
                 {-0.0005, -1},
                 {0.5, 500},
                 {20.0, 20000},
                 {1e12, 2147483647},
                 {-1e12, -2147483647 - 1},
                 {std::numeric_limits<double>::infinity(), 2147483647},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(Config::ToThousandths(c.value), c.stored) << c.value;
    // Reading divides by 1000, so a cached 1234 comes back as 1.234 and a 1 as 0.001.
    engine::Preferences::SetInt("difficulty", 1234);
    EXPECT_FLOAT_EQ(Config::GetFloatValue("difficulty", 0), 1.234f);
    engine::Preferences::SetInt("offer_min_interval", 1);
    EXPECT_FLOAT_EQ(Config::GetFloatValue("offer_min_interval", 0), 0.001f);
}

TEST_F(RemoteConfigTest, RouletteSpinTypeIsNeverNegative) {
    // A stored -3 reads as 0, while a valid 2 passes unchanged.
    engine::Preferences::SetInt("roulette_spin_mode", -3);
    EXPECT_EQ(Config::GetRouletteSpinType(), 0);
    engine::Preferences::SetInt("roulette_spin_mode", 2);
    EXPECT_EQ(Config::GetRouletteSpinType(), 2);
}

TEST_F(RemoteConfigTest, BuiltInJsonValuesParseIntoPrices) {
    EXPECT_EQ(Config::GetSpinPrice("spin5"), -1);  // nothing parsed yet
    // Nothing is stored, so both updates parse the built-in texts. Until they have run, price
    // lookups find nothing.
    Config::UpdateSpinPricesRoot();
    Config::UpdateStorePrices();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(Config::GetSpinPrice("spin1"), 10);
    EXPECT_EQ(Config::GetSpinPrice("spin5"), 20);
    EXPECT_EQ(Config::GetSpinPrice("spin10"), 30);
    // Names are compared with their case, so "Spin5" is unknown.
    EXPECT_EQ(Config::GetSpinPrice("Spin5"), -1);
    EXPECT_EQ(Config::GetItemPrice(1, 106, 40), 40);  // Hair 106 is not listed
    // The third argument is the price for items that are not listed. Item 105 of type 1 is listed
    // at 15, so the 40 is ignored; type 9 has no such item.
    EXPECT_EQ(Config::GetItemPrice(1, 105, 40), 15);
    EXPECT_EQ(Config::GetItemPrice(9, 105, 40), 40);
    EXPECT_EQ(Config::GetItems().size(), 50u);
    ASSERT_EQ(Config::GetPacks().size(), 9u);
    EXPECT_EQ(Config::GetPacks()[0].Type, "Deep");
    EXPECT_EQ(Config::GetPacks()[0].Price, 120);
    const auto offers = std::get<std::string>(*Config::GetValueObject("offers_params"));
    EXPECT_NE(offers.find(R"("Name":"PackOfferOrlaine","OfferPriority":10)"), std::string::npos);
    EXPECT_NE(offers.find(R"("Name":"SubQuestion","OfferPriority":3,"OfferMinInterval":300)"),
              std::string::npos);
}

TEST_F(RemoteConfigTest, PricesThatDoNotParseKeepThePreviousRecord) {
    // Loads good prices first, so the checks below can tell a kept record from an empty one.
    Config::UpdateSpinPricesRoot();
    Config::UpdateStorePrices();
    // Empty, cut off, the wrong outer type, and fields of the wrong type or beyond 32 bits: each
    // text must be refused as a whole.
    const char* badShop[] = {"",
                             "{",
                             "[1,2]",
                             R"({"Items":[{"Id":"x"}]})",
                             R"({"Items":7})",
                             R"({"Items":[{"Id":99999999999}]})",
                             R"({"Packs":[{"Type":5}]})"};
    for (const char* text : badShop) {
        errors_.clear();
        engine::Preferences::SetString("clothes_shop_prices", text);
        Config::UpdateStorePrices();
        EXPECT_EQ(Config::GetItemPrice(1, 105, 40), 15) << text;
        ASSERT_EQ(errors_.size(), 1u) << text;
        // rfind with position 0 tests whether the message starts with this text.
        EXPECT_EQ(errors_[0].rfind("RemoteConfig: UpdateStorePrices parse error: ", 0), 0u) << text;
    }
    const char* badSpins[] = {"", "{", R"({"SpinPrices":[{"spin1":"ten"}]})", R"({"SpinPrices":{}})", "[]"};
    for (const char* text : badSpins) {
        errors_.clear();
        engine::Preferences::SetString("spin_prices", text);
        Config::UpdateSpinPricesRoot();
        // The 20 is still the price from the built-in text parsed at the start.
        EXPECT_EQ(Config::GetSpinPrice("spin5"), 20) << text;
        EXPECT_EQ(errors_.size(), 1u) << text;
    }
    // Commas before closing brackets are accepted, but not inside strings.
    EXPECT_TRUE(Config::ParseSpinPrices(R"({"SpinPrices":[{"spin1":1,},],})"));
    EXPECT_FALSE(Config::ParseSpinPrices(R"({"SpinPrices":[{"spin1":"a,}"}]})"));
    // An empty list parses, and then no spin price is known.
    engine::Preferences::SetString("spin_prices", R"({"SpinPrices":[]})");
    Config::UpdateSpinPricesRoot();
    EXPECT_EQ(Config::GetSpinPrice("spin5"), -1);
}

TEST_F(RemoteConfigTest, PrintPrefsListsEveryKeyInOrder) {
    std::vector<std::string> lines;
    // Collects messages of all log types, in addition to the fixture's error handler. It refers to
    // a local vector, so it is removed before the checks.
    const int token =
        engine::Debug::AddHandler([&](std::string_view m, engine::LogType) { lines.emplace_back(m); });
    Config::PrintPrefs();
    engine::Debug::RemoveHandler(token);
    // One heading and 36 keys, so lines[n] is the n-th key counted from 1.
    ASSERT_EQ(lines.size(), 37u);
    EXPECT_EQ(lines[0], "Print Prefs:");
    EXPECT_EQ(lines[1], "offline_bonus_mode = 3");
    EXPECT_EQ(lines[8], "int_new_donation = 1");
    EXPECT_EQ(lines[36], "difficulty = 1");
}

// ---- the fetch after the SDK reported its own ----

#include <filesystem>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "platform/RemoteConfigClient.h"
#include "sdk/Analytics/FirebaseAnalytics.h"
#include "services/FirebaseAnalytics.h"

namespace {

// Adds a folder with a config file, which the client reads as its remote source, and records the
// analytics events sent during the test.
class RemoteConfigFetchTest : public RemoteConfigTest {
  protected:
    void SetUp() override {
        RemoteConfigTest::SetUp();
        // Seed and test name keep the folders of different tests apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("tapcast-remote-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        engine::Application::SetPersistentDataPath(folder_.string());
        // The client and the two SDK flags are global; an answer or report left by another test
        // would complete the fetch too early.
        platform::RemoteConfigClient::DefaultInstance().ResetForTests();
        Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched = false;
        Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetchStatus = false;
        ::FirebaseAnalytics::EventLogged.Add(
            [this](const std::string& name, const ::FirebaseAnalytics::Parameters& p) {
                // Keeps the first parameter alone and expects it to hold text; std::get throws for
                // another type.
                events.emplace_back(name, p.empty() ? std::string() : std::get<std::string>(p[0].second));
            });
        // Mixes usable values with an unknown key, a number beyond 32 bits and prices that are
        // JSON inside a string.
        ASSERT_TRUE(engine::Files::WriteAtomic(
            (folder_ / platform::RemoteConfigClient::FileName).string(),
            R"({"int_level_start": 3, "difficulty": 1.2345, "int_new_level": false, "unknown_key": 5,
                "joint_stream_price": 99999999999, "spin_prices": "{\"SpinPrices\":[{\"spin1\":1,\"spin5\":2,\"spin10\":3}]}"})"));
    }
    // The event handler captured this, so it is cleared before the fixture is destroyed.
    void TearDown() override {
        ::FirebaseAnalytics::EventLogged.Clear();
        std::filesystem::remove_all(folder_);
        RemoteConfigTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Runtime::Step(0.02);
    }
    std::filesystem::path folder_;
    std::vector<std::pair<std::string, std::string>> events;
};

}  // namespace

TEST_F(RemoteConfigFetchTest, AFetchTheSdkAlreadyReportedIsCompletedAtOnce) {
    // Set before Init to play the case in which the SDK finished first, so the client's answer is
    // all that is left to wait for.
    Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched = true;
    Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetchStatus = true;
    Config::Init();
    EXPECT_FALSE(Config::IsFetched());  // the client answers in a later frame
    Frames(3);
    ASSERT_TRUE(Config::IsFetched());
    EXPECT_EQ(engine::Preferences::GetInt("int_level_start", 0), 3);
    // 1.2345 is cached as 1234, so the last digit is lost when it is read back.
    EXPECT_EQ(engine::Preferences::GetInt("difficulty", 0), 1234);
    EXPECT_FLOAT_EQ(Config::GetFloatValue("difficulty", 0), 1.234f);
    EXPECT_EQ(Config::GetValue("int_new_level"), 0);
    EXPECT_FALSE(engine::Preferences::HasKey("joint_stream_price")) << "out of range: not stored";
    EXPECT_FALSE(engine::Preferences::HasKey("unknown_key"));
    // The nested price text was parsed as part of the completion, without a separate update call.
    EXPECT_EQ(Config::GetSpinPrice("spin5"), 2);
    ASSERT_GE(events.size(), 2u);
    // A successful report is logged as "Update", a failed one as "Cache".
    EXPECT_EQ(events[0], std::make_pair(std::string("FB_OK"), std::string("Update")));
    EXPECT_EQ(events[1],
              std::make_pair(std::string("Internet_Changed"), std::string("Off")));  // offline: no probe yet
}

TEST_F(RemoteConfigFetchTest, OtherwiseTheCompletionWaitsForTheSdk) {
    Config::Init();
    Frames(5);
    EXPECT_FALSE(Config::IsFetched());
    // The client has had its frames, but the values are held back until the SDK reports, so the
    // default 9 still applies.
    EXPECT_EQ(Config::GetValue("int_level_start"), 9);
    Kestrova::Analytics::FirebaseAnalytics::CompleteRemoteConfigFetch(false);
    Frames(3);
    ASSERT_TRUE(Config::IsFetched());
    // The report was a failure, yet the file's 3 is applied: the flag changes the logged event,
    // not the values.
    EXPECT_EQ(Config::GetValue("int_level_start"), 3);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], std::make_pair(std::string("FB_OK"), std::string("Cache")));
}

TEST_F(RemoteConfigFetchTest, AFileThatDoesNotParseKeepsTheStoredValues) {
    // Replaces the valid file written by SetUp; this has to happen before Init starts the fetch.
    ASSERT_TRUE(
        engine::Files::WriteAtomic((folder_ / platform::RemoteConfigClient::FileName).string(), "{oops"));
    // 4 differs from the default 9 and from the 3 of the replaced file, so reading it proves that
    // the stored value survived.
    engine::Preferences::SetInt("int_level_start", 4);
    Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched = true;
    Config::Init();
    Frames(3);
    // A failed fetch still counts as completed, so code waiting for it does not hang.
    EXPECT_TRUE(Config::IsFetched());
    EXPECT_EQ(Config::GetValue("int_level_start"), 4);
    bool failureLogged = false;
    for (const auto& e : errors_) failureLogged |= e.rfind("RemoteConfig: fetch failed: ", 0) == 0;
    EXPECT_TRUE(failureLogged);
}

// Remote values are written by hand: a comma before a closing brace (as in the game's own spin prices) does
// not cost the whole fetch, and a comma inside a text stays.
TEST_F(RemoteConfigFetchTest, AFileWithACommaBeforeAClosingBraceIsFetched) {
    ASSERT_TRUE(
        engine::Files::WriteAtomic((folder_ / platform::RemoteConfigClient::FileName).string(),
                                   "{\"shop_mode\": 0, \"event_mode\": \"a,}\",\n"
                                   "  \"spin_prices\": \"{\\\"SpinPrices\\\":[{\\\"spin1\\\":4,}]}\",\n}\n"));
    Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched = true;
    Config::Init();
    Frames(3);
    ASSERT_TRUE(Config::IsFetched());
    EXPECT_EQ(Config::GetValue("shop_mode"), 0);
    EXPECT_EQ(engine::Preferences::GetString("event_mode", ""), "a,}");
    // The trailing comma inside the nested price text is accepted too, not just the one in the
    // file itself.
    EXPECT_EQ(Config::GetSpinPrice("spin1"), 4);
    for (const auto& e : errors_) EXPECT_EQ(e.find("fetch failed"), std::string::npos) << e;
}

// ---- the income follows the remote difficulty ----

#include "data/SaveTestEnvironment.h"

namespace {

// Uses the player state fixture and its data folder, because the income needs a game in progress.
// The remote file holds difficulty 3.
class RemoteConfigIncomeTest : public PlayerStateTest {
  protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        Config::ResetForTests();
        platform::RemoteConfigClient::DefaultInstance().ResetForTests();
        Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched = false;
        ASSERT_TRUE(engine::Files::WriteAtomic((dataDir / platform::RemoteConfigClient::FileName).string(),
                                               R"({"difficulty": 3})"));
    }
};

}  // namespace

TEST_F(RemoteConfigIncomeTest, IncomeIsRecomputedAtInitAndAfterTheFetch) {
    Economics().RecalculateIncome();
    // The base income at the default difficulty 1. The later steps scale it: 2000 thousandths give
    // 20, and the fetched 3 gives 30.
    ASSERT_EQ(Economics().CurrentActiveIncome(), 10);
    engine::Preferences::SetInt("difficulty", 2000);  // the value fetched in an earlier run
    Config::Init();
    EXPECT_EQ(Economics().CurrentActiveIncome(), 20) << "the cached difficulty applies at Init";
    // Init has already started the fetch, so this report and the next frames complete it.
    Kestrova::Analytics::FirebaseAnalytics::CompleteRemoteConfigFetch(true);
    for (int i = 0; i < 3; ++i) engine::Runtime::Step(0.02);
    ASSERT_TRUE(Config::IsFetched());
    EXPECT_EQ(Economics().CurrentActiveIncome(), 30)
        << "the fetched difficulty applies when the fetch completes";
    // The simple income leaves the difficulty out and stays at 10.
    EXPECT_EQ(Economics().SimpleActiveIncome(), 10);
}

// A remote value outside what the game can run on is not stored: the built-in default applies, also after a
// later fetch no longer sends it, and it is reported once.
TEST_F(RemoteConfigFetchTest, OutOfRangeValuesFallBackToTheirDefaultsWithOneWarning) {
    // A text of 100 characters is too long for event_mode, so limits apply to texts as well as
    // numbers.
    const std::string longEvent(100, 'e');
    ASSERT_TRUE(
        engine::Files::WriteAtomic((folder_ / platform::RemoteConfigClient::FileName).string(),
                                   R"({"difficulty": -1000, "int_level_start": -5, "roulette_spin_mode": 7,
                                               "offer_min_interval": 1e308, "event_mode": ")" +
                                       longEvent + R"(", "shop_transition_cooldown": 5,
                                               "offline_bonus_mode": -2})"));
    engine::Preferences::SetInt("difficulty", 2000);  // a good value an earlier fetch stored
    std::vector<std::string> warnings;
    const int token = engine::Debug::AddHandler([&](std::string_view m, engine::LogType t) {
        if (t == engine::LogType::Warning) warnings.emplace_back(m);
    });
    Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched = true;
    Config::Init();
    Frames(3);
    ASSERT_TRUE(Config::IsFetched());
    // Completes a second time with the same file, to show that the warnings are not repeated.
    Config::RunFetchCompletion();  // the same values again
    Frames(3);

    const struct {
        const char* key;
        double expected;
    } numbers[] = {{"difficulty", 1.0},        {"int_level_start", 9},          {"roulette_spin_mode", 0},
                   {"offer_min_interval", 20}, {"shop_transition_cooldown", 5}, {"offline_bonus_mode", -2}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.key);
        const auto value = Config::GetValueObject(n.key);
        ASSERT_TRUE(value);
        // A numeric setting comes back as a float or an int32, depending on its key, so both are
        // brought to double for the comparison.
        const double read =
            std::holds_alternative<float>(*value) ? std::get<float>(*value) : std::get<int32_t>(*value);
        EXPECT_FLOAT_EQ(static_cast<float>(read), static_cast<float>(n.expected));
    }
    EXPECT_EQ(std::get<std::string>(*Config::GetValueObject("event_mode")), "");
    EXPECT_FALSE(engine::Preferences::HasKey("difficulty")) << "neither the bad value nor the old one stays";
    engine::Debug::RemoveHandler(token);
    for (const char* key :
         {"difficulty", "int_level_start", "roulette_spin_mode", "offer_min_interval", "event_mode"}) {
        int count = 0;
        // The comma after the key ties the match to the full end of the name, so a longer key with
        // the same beginning is not counted.
        for (const auto& w : warnings) count += w.find(std::string(key) + ",") != std::string::npos ? 1 : 0;
        EXPECT_EQ(count, 1) << key;
    }
}

TEST_F(RemoteConfigTest, AStoredValueOutOfRangeReadsAsTheDefault) {
    // Stored in thousandths, so 1000000000 stands for 1000000.
    engine::Preferences::SetInt("difficulty", 1000 * 1000 * 1000);  // a million, stored by an earlier version
    EXPECT_FLOAT_EQ(Config::GetFloatValue("difficulty", 0), 1.0f);
    // The read itself removed the bad entry, so it is not judged again next time.
    EXPECT_FALSE(engine::Preferences::HasKey("difficulty"));
    engine::Preferences::SetInt("roulette_rv_daily_cap", -4);
    // -4 gives way to the built-in 3, while the 5 stored next is in range and kept.
    EXPECT_EQ(Config::GetValue("roulette_rv_daily_cap"), 3);
    engine::Preferences::SetInt("roulette_rv_daily_cap", 5);
    EXPECT_EQ(Config::GetValue("roulette_rv_daily_cap"), 5);
}
