// The developers' menu as a developer meets it (developer builds only): each cheat pressed in the menu,
// its effect seen on the main screen once the menu has closed.
#include <gtest/gtest.h>

#include <string>

#include "ScriptPlay.h"

#if defined(TAPCAST_DEVELOPER_BUILD)

namespace {

using scriptplay::Played;
using scriptplay::Script;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class CheatFlow : public scriptplay::ScriptPlayTest {};

TEST_F(CheatFlow, EachCheatShowsItsEffectAndAChangeOfSexReloadsTheLocation) {
    const Played r = Tapcast("--consent accept --script " + Script("cheats.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\"Sex\":1"), std::string::npos) << "the streamer is now the other sex";
    // The location ran its start twice: once at the launch, once after the change of sex.
    EXPECT_EQ(Count(r.err + r.out, "Start chat!"), 2) << r.err;
}

}  // namespace

#endif
