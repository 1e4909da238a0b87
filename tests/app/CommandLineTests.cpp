#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, ParsesEveryOptionInBothForms) {
    const app::ParseResult r =
        app::ParseCommandLine({"--headless", "--seconds=1.5", "--data-dir", "/tmp/x", "--seed", "42"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 1.5);
    EXPECT_EQ(*r.options.dataDir, "/tmp/x");
    EXPECT_EQ(*r.options.seed, 42u);
    EXPECT_FALSE(app::ParseCommandLine({"--headless"}).options.seconds.has_value());
    EXPECT_FALSE(app::ParseCommandLine({"--seconds", "inf"}).ok());
    EXPECT_FALSE(app::ParseCommandLine({"--seed", "-3"}).ok());
    EXPECT_FALSE(app::ParseCommandLine({"--seed", "99999999999999999999999"}).ok());
}
