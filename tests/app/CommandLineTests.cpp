/*
 * Hands argument lists to app::ParseCommandLine and checks both the values it returns and the
 * lists it refuses. A list that should pass is asserted ok before its optional values are
 * dereferenced, as reading an empty optional is undefined. Refused lists are gathered in loops
 * that look at ok() and, for the log level and the time server, at the error text as well. Nothing
 * is started or opened: the parser's result is the whole subject.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, ParsesEveryOptionInBothForms) {
    // A value may follow an equals sign, as for the seconds, or stand as the next argument, as for
    // the data directory and the seed.
    const app::ParseResult r =
        app::ParseCommandLine({"--headless", "--seconds=1.5", "--data-dir", "/tmp/x", "--seed", "42"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 1.5);
    EXPECT_EQ(*r.options.dataDir, "/tmp/x");
    EXPECT_EQ(*r.options.seed, 42u);
    // An option that was not given leaves its optional empty, which a caller can tell apart from a
    // given zero.
    EXPECT_FALSE(app::ParseCommandLine({"--headless"}).options.seconds.has_value());
    // The usual C conversions would let these through: "inf" reads as a floating-point number and
    // "-3" wraps round to a huge unsigned one. The last seed has 23 digits, while a 64-bit integer
    // holds at most 20.
    EXPECT_FALSE(app::ParseCommandLine({"--seconds", "inf"}).ok());
    EXPECT_FALSE(app::ParseCommandLine({"--seed", "-3"}).ok());
    EXPECT_FALSE(app::ParseCommandLine({"--seed", "99999999999999999999999"}).ok());
}

TEST(CommandLineTest, WindowScreenshotAndStatsOptions) {
    const app::ParseResult r =
        app::ParseCommandLine({"--screenshot", "a.png", "--stats", "--test-scene=still"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(*r.options.screenshot, "a.png");
    EXPECT_TRUE(r.options.stats);
    EXPECT_EQ(*r.options.testScene, "still");
    EXPECT_TRUE(app::ParseCommandLine({"--window", "--seconds", "3"}).options.window);
    // The first three lists show that headless, window and screenshot exclude one another in
    // pairs. The rest are options lacking their value and a plain flag given one.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--headless", "--window"},
                                               {"--headless", "--screenshot", "a.png"},
                                               {"--window", "--screenshot", "a.png"},
                                               {"--screenshot"},
                                               {"--test-scene"},
                                               {"--stats=1"}}) {
        EXPECT_FALSE(app::ParseCommandLine(bad).ok()) << bad.front();
    }
}

TEST(CommandLineTest, ScriptConsentAndVerboseOptions) {
    const app::ParseResult r = app::ParseCommandLine(
        {"--script", "play.txt", "--consent=refuse", "--verbose", "--window", "--stats"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(*r.options.script, "play.txt");
    EXPECT_EQ(r.options.consent, false);
    EXPECT_TRUE(r.options.verbose);
    EXPECT_EQ(app::ParseCommandLine({"--script", "-", "--consent", "accept"}).options.consent, true);
    // A script goes together with a screenshot or, as above, a window, but not with a duration or
    // a tap rate, which the list below has refused.
    EXPECT_TRUE(app::ParseCommandLine({"--script", "-", "--screenshot", "end.png"}).ok());
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--script"},
                                               {"--consent", "maybe"},
                                               {"--consent"},
                                               {"--verbose=1"},
                                               {"--script", "a", "--seconds", "3"},
                                               {"--script", "a", "--taps-per-second", "2"}}) {
        EXPECT_FALSE(app::ParseCommandLine(bad).ok()) << bad.back();
    }
}

TEST(CommandLineTest, LogLevelTakesOneOfTheThreeLevels) {
    EXPECT_FALSE(app::ParseCommandLine({"--headless"}).options.logLevel.has_value());
    EXPECT_EQ(*app::ParseCommandLine({"--log-level", "info"}).options.logLevel, "info");
    EXPECT_EQ(*app::ParseCommandLine({"--log-level=error"}).options.logLevel, "error");
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--log-level"}, {"--log-level", "debug"}, {"--log-level="}}) {
        const app::ParseResult r = app::ParseCommandLine(bad);
        EXPECT_FALSE(r.ok()) << bad.back();
        // The error has to name the option, so that the user learns which argument to correct.
        EXPECT_NE(r.error.find("--log-level"), std::string::npos) << r.error;
    }
}

TEST(CommandLineTest, TimeServerTakesNoneOrACheckedAddress) {
    EXPECT_FALSE(app::ParseCommandLine({"--headless"}).options.timeServer.has_value());
    EXPECT_EQ(*app::ParseCommandLine({"--time-server", "none"}).options.timeServer, "none");
    // The trailing slash is dropped from the stored address. Plain http passes here for the
    // loopback host, while the list below has it refused for a named host, along with an address
    // carrying a user and password or lacking a scheme.
    EXPECT_EQ(*app::ParseCommandLine({"--time-server=http://127.0.0.1:8080/"}).options.timeServer,
              "http://127.0.0.1:8080");
    EXPECT_EQ(*app::ParseCommandLine({"--time-server", "https://time.example.org"}).options.timeServer,
              "https://time.example.org");
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--time-server"},
                                               {"--time-server", "http://time.example.org"},
                                               {"--time-server", "https://user:pw@time.example.org"},
                                               {"--time-server", "time.example.org"},
                                               {"--time-server="}}) {
        const app::ParseResult r = app::ParseCommandLine(bad);
        EXPECT_FALSE(r.ok()) << bad.back();
        EXPECT_NE(r.error.find("--time-server"), std::string::npos) << r.error;
    }
}
