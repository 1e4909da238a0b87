#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/ScriptPlay.h"

namespace {

class TextsFitScript : public scriptplay::ScriptPlayTest {};

// Plays a script of check-text lines in each of the game's languages: every text fits its box (shrinking to
// its smallest size first) and no two texts of a screen run into each other. A misfit names the language, the
// script line (the screen), the text's path and the text.
void ExpectTextsFitInEveryLanguage(const std::filesystem::path& dir, const char* script) {
    for (const char* locale : {"en_US.UTF-8", "ru_RU.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8",
                               "ko_KR.UTF-8", "da_DK.UTF-8", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(locale);
        const auto data = dir / (std::string(script) + "-" + locale);
        const auto err = dir / (std::string(script) + "-" + locale + ".err");
        const std::string cmd = "env LC_ALL=" + std::string(locale) + " " + std::string(TAPCAST_BINARY) +
                                " --consent accept --seed 7 --data-dir " + data.string() + " --script " +
                                scriptplay::Script(script) + " >/dev/null 2>" + err.string();
        const int status = std::system(cmd.c_str());
        std::istringstream lines(scriptplay::ReadFile(err));
        std::string misfits;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("tapcast: script line", 0) == 0 || line.rfind("  ", 0) == 0)
                misfits += line + "\n";
        EXPECT_EQ(status, 0) << locale << ":\n" << misfits;
    }
}

}  // namespace

// The screens a new player meets: the start, the main screen, the upgrades, locations, store, settings, info,
// quests, streams and the dressing room.
TEST_F(TextsFitScript, EveryTextFitsItsBoxInEveryLanguage) {
    ExpectTextsFitInEveryLanguage(dir, "texts-fit.txt");
}

// The popups of the first days: a new level, a quest's reward, the money box after a night away, the slot
// machine on the second day.
TEST_F(TextsFitScript, EveryPopupTextOfTheFirstDaysFitsInEveryLanguage) {
    ExpectTextsFitInEveryLanguage(dir, "texts-fit-popups.txt");
}

// The rating game's button in its faces and its panel open: clear of the quest slot above them.
TEST_F(TextsFitScript, TheRatingGameFitsBesideTheQuestSlotInEveryLanguage) {
    ExpectTextsFitInEveryLanguage(dir, "texts-fit-rategame.txt");
}

TEST_F(TextsFitScript, TheBannerFillsTheBottomAndLeavesTheButtonsFree) {
    const scriptplay::Played played =
        Tapcast("--consent accept --script " + scriptplay::Script("banner.txt"));
    EXPECT_EQ(played.exitCode, 0) << played.err.substr(played.err.size() > 4000 ? played.err.size() - 4000
                                                                                : 0);
}
