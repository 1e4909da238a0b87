#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptPlay.h"

namespace {

using namespace scriptplay;

class MainScreenScriptTest : public ScriptPlayTest {};

TEST_F(MainScreenScriptTest, TheHeadsUpDisplayShowsWhatTheSaveHoldsAndTapsPay) {
    const Played r = Tapcast("--consent accept --script " + Script("main-screen.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    const std::vector<double> soft = SoftInStatusLines(r.out);
    ASSERT_EQ(soft.size(), 3u) << r.out;
    EXPECT_GT(soft[1], soft[0]) << "taps and ticks paid";
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 1u) << r.out;
    ASSERT_FALSE(saved[0].is_null());
    // The label shows the saved soft currency through the game's number formatting.
    const std::string label = "MainGame/UI/CanvasMain/TopPanel/Soft/Label [";
    const std::size_t at = r.out.find(label);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::size_t text = r.out.find("text=\"", at);
    ASSERT_NE(text, std::string::npos);
    const std::string shown = r.out.substr(text + 6, r.out.find('"', text + 6) - text - 6);
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown, "0") << "the display followed the earnings";
    EXPECT_NE(r.out.find("MainGame/UI/CanvasMain/TopPanel/LevelLabel ["), std::string::npos);
}

// The bottom panel makes room for the banner once it has come in, about a second after the room appears;
// a press on a bottom button at that moment used to be released over the moved panel and was lost.
TEST_F(MainScreenScriptTest, APressOnABottomButtonAsTheBannerComesInIsTaken) {
    const Played r = Tapcast("--consent accept --script " + Script("bottom-press-early.txt"));
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
}

}  // namespace
