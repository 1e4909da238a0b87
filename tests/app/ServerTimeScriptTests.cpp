// The desktop's own time server and the clocks a script moves, played through the real program.
#include "app/ScriptPlay.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using namespace scriptplay;

constexpr const char* kToTheRoom = "until Location 60\nwait 3\n";

TEST_F(ScriptPlayTest, TheDesktopConfirmsServerTimeFromItsOwnServiceUnlessToldOtherwise) {
    const std::regex confirmed(R"(server time at frame (\d+) \(([0-9.]+) s\))");
    std::smatch m;
    const Played own = Tapcast("--consent accept --stats --script -", kToTheRoom);
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ASSERT_TRUE(std::regex_search(own.out, m, confirmed)) << own.out;
    EXPECT_LT(std::stod(m[2]), 2.0) << "within two seconds of start-up";

    for (const char* server : {"none", "http://127.0.0.1:9"}) {
        const Played without = Tapcast(
            std::string("--consent accept --stats --time-server ") + server + " --script -", kToTheRoom);
        ASSERT_EQ(without.exitCode, 0) << server << "\n" << without.err;
        EXPECT_NE(without.out.find(", no server time"), std::string::npos) << server << "\n" << without.out;
    }
}

}  // namespace
