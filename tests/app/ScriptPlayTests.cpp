/*
 * Whole runs of the real program are judged by their exit status, their output and their error
 * stream. Status lines and saved-game records printed by a script are parsed back into values to
 * compare. Runs within one test share a data folder, so a later run loads what an earlier one
 * saved; a test that needs another first start deletes the folder's data in between. A run ends
 * with 0 when it went through, 1 when a step of the script failed and 2 when the script could not
 * be read or parsed.
 */
#include "app/ScriptRunner.h"

#include "app/ScriptPlay.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Preferences.h"

namespace {

using namespace scriptplay;

TEST_F(ScriptPlayTest, AFirstStartGoesThroughTheConsentDialogToTheLocation) {
    // No --consent is given here, so the script itself has to press through the dialog.
    const Played r = Tapcast("--script " + Script("first-start.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<double> soft = SoftInStatusLines(r.out);
    ASSERT_EQ(soft.size(), 1u) << r.out;
    EXPECT_GT(soft[0], 0.0) << "the streamer was chosen and the ticks paid";
    EXPECT_NE(r.out.find("tapcast: "), std::string::npos) << "the run's summary ends the output";
    EXPECT_EQ(r.out.find("waits for the player"), std::string::npos) << "a script answers the dialog itself";
}

TEST_F(ScriptPlayTest, WhatQuitSavedIsWhatTheNextStartLoads) {
    const Played first = Tapcast("--consent accept --script " + Script("reload-first.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<double> before = SoftInStatusLines(first.out);
    ASSERT_EQ(before.size(), 1u) << first.out;
    ASSERT_GT(before[0], 0.0);

    // Without --consent this run depends on the answer the first one stored; a dialog that came up
    // again would hold back loading the save.
    const Played second = Tapcast("--script " + Script("reload-second.txt"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<nlohmann::json> saved = SavedRecords(second.out);
    ASSERT_EQ(saved.size(), 1u) << second.out;
    // The status line yields whole digits only, so exact equality also requires the saved count to
    // be a whole number.
    EXPECT_EQ(SavedSoft(saved[0]), before[0])
        << "the record on disk holds what the first run had when it quit";
    const std::vector<double> after = SoftInStatusLines(second.out);
    ASSERT_EQ(after.size(), 1u);
    // The second start may already have earned something before its status line, hence at least as
    // much and not equal.
    EXPECT_GE(after[0], before[0]) << "the second start went on from the save, past no consent dialog";
}

TEST_F(ScriptPlayTest, TheFirstStartChoosesSexSkinAndNicknameAndTheNextStartKeepsThem) {
    const Played first = Tapcast("--consent accept --script " + Script("choose-streamer.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<nlohmann::json> chosen = SavedRecords(first.out);
    ASSERT_EQ(chosen.size(), 1u) << first.out;
    const nlohmann::json& info = chosen[0]["InfoData"];
    EXPECT_EQ(info["Sex"], 1) << "female";
    EXPECT_EQ(info["Skin"], 5) << "the sixth tone";
    // The field takes 16 characters; the line break is dropped and the blanks around are trimmed.
    EXPECT_EQ(info["Nick"], "PixelQueen of");
    EXPECT_EQ(chosen[0]["ProgressData"]["IsSelectCharacterActive"], false);

    // The folder is kept from the first run, so the same three values now have to come from the
    // save.
    const Played second = Tapcast("--script " + Script("choose-streamer-again.txt"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<nlohmann::json> kept = SavedRecords(second.out);
    ASSERT_EQ(kept.size(), 1u) << second.out;
    EXPECT_EQ(kept[0]["InfoData"]["Sex"], 1);
    EXPECT_EQ(kept[0]["InfoData"]["Skin"], 5);
    EXPECT_EQ(kept[0]["InfoData"]["Nick"], "PixelQueen of");
}

// The worn item and the owned ones of a slot in a saved record.
struct SavedSlot {
    // -1 stays when the record has no slot of the asked type, so a missing slot fails the check on
    // the worn item.
    int worn = -1;
    std::vector<int> owned;
};
// The record must be a complete saved game: reading through a const reference does not create keys
// that are missing, so callers first make sure that exactly one record was printed.
SavedSlot SavedVisual(const nlohmann::json& record, int type) {
    SavedSlot slot;
    for (const auto& v : record["ProgressData"]["Visuals"]["VisualList"]) {
        if (v["type"] != type) continue;
        slot.worn = v["activeItemId"].get<int>();
        for (const auto& item : v["availableItemList"]) slot.owned.push_back(item["id"].get<int>());
    }
    return slot;
}

TEST_F(ScriptPlayTest, ATopTriedOnIsLeftBehindAndOneBoughtForHardCurrencyIsChargedOnceAndWorn) {
    const Played r = Tapcast("--consent accept --script " + Script("dressing-room.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 1u) << r.out;
    const SavedSlot body = SavedVisual(saved[0], 0);
    EXPECT_EQ(body.worn, 2) << "the bought top is worn, not the one only tried on";
    EXPECT_EQ(std::count(body.owned.begin(), body.owned.end(), 3), 0) << "trying on never owns";
    // Exactly one entry: the purchase has to add the item to the owned list, and not twice.
    EXPECT_EQ(std::count(body.owned.begin(), body.owned.end(), 2), 1);
    // Starting at -1 keeps a record without hard currency from passing as one whose balance was
    // spent down to 0.
    double hard = -1.0;
    for (const auto& res : saved[0]["ResourcesData"]["playerResources"])
        if (res["resourceType"] == 1) hard = res["count"].get<double>();
    EXPECT_EQ(hard, 0.0) << "10 hard currency, one top of 10, charged once";
}

TEST_F(ScriptPlayTest, TheWardrobeOpenedAsTheBannerArrivesKeepsItsCloseCrossReachable) {
    const Played r = Tapcast("--consent accept --script " + Script("wardrobe-second-launch.txt"));
    // On failure only the last 3000 characters of the error stream are shown; of 5000 characters,
    // printing starts at 2000. The size check keeps the subtraction from wrapping below zero.
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    EXPECT_EQ(r.err.find("covered by"), std::string::npos) << "the cross is never under the wardrobe";
}

TEST_F(ScriptPlayTest, AnHourOfMonkeyLeavesNoNegativeCurrencyAndASaveThatLoads) {
    const Played r = Tapcast("--stats --script " + Script("monkey.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.out.find("monkey: seed 11 for 3600 game seconds"), std::string::npos) << r.out;
    // 3600 game seconds * 60 frames = 216000. This is the total for the whole run, so the script's
    // other commands may not add frames.
    EXPECT_NE(r.out.find("tapcast: 216000 frames"), std::string::npos);
    EXPECT_NE(r.out.find("tapcast: slowest frame "), std::string::npos) << "--stats names the slowest frame";
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 1u) << r.out;
    // A printed "null" also counts as a record, so the count of one above does not yet prove that
    // anything was saved. This has to hold before the fields are read.
    ASSERT_FALSE(saved[0].is_null()) << "an hour of play was saved";
    for (const auto& resource : saved[0]["ResourcesData"]["playerResources"])
        EXPECT_GE(resource["count"].get<double>(), 0.0) << resource.dump();

    // The save loads the way the next start loads it.
    engine::Application::SetPersistentDataPath((dir / "data").string());
    // From here the test process loads the save itself. The program has already exited, because
    // Tapcast waits for it, so its files are no longer being written. The data path and settings
    // come first, then the preferences database, and only then PlayerData::Load.
    SPlayerPrefs::ReloadSettings();
    ASSERT_TRUE(engine::Preferences::Open((dir / "data" / "prefs.sqlite").string()));
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_GE(PlayerData::ResourcesWrapper()->SoftCurrency(), 0.0);
    EXPECT_GE(PlayerData::ResourcesWrapper()->HardCurrency(), 0.0);
    // The database is closed before TearDown deletes the folder it lies in.
    engine::Preferences::Close();
}

// Everything a run printed but its last line (the summary, with the wall time it took) and the purchases'
// ids (unique to each purchase by design, so never the same twice).
std::string WhatWasPlayed(const std::string& out) {
    // The cut is made at the last "tapcast: "; an earlier line with that prefix stays in the
    // comparison. If there is none, rfind returns npos and the whole output is kept.
    const std::string played = out.substr(0, out.rfind("tapcast: "));
    // Only the value is blanked. The key stays, so a purchase made in one run but not in the other
    // still shows as a difference.
    return std::regex_replace(played, std::regex(R"("PurchaseId":"[^"]*")"), R"("PurchaseId":"")");
}

// The same seed, script and clock play the same game twice: the device's clock, the time server's answers
// and the intervals the game measures move with the frames, not with how fast the machine plays them.
TEST_F(ScriptPlayTest, TheSameSeedPlaysTheSameGameAgainToTheLastCoin) {
    // The seed arrives by two routes, as the second argument of the monkey command and as the
    // --seed flag. Both runs pin the starting clock, since the time of day would otherwise differ
    // between attempts.
    const struct {
        const char* args;
        const char* input;
    } runs[] = {
        {"--clock-start 1767225600 --script -", "monkey 600 11\nstatus\nsave\n"},
        {"--clock-start 1767225600 --headless --consent accept --seed 5 --seconds 300 --taps-per-second 5",
         ""},
    };
    for (const auto& run : runs) {
        std::string first;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The second attempt must not load the first one's save, or it would start from a
            // different state.
            fs::remove_all(dir / "data");
            const Played r = Tapcast(run.args, run.input);
            ASSERT_EQ(r.exitCode, 0) << run.args << "\n" << r.err;
            const std::string played = WhatWasPlayed(r.out);
            // Two runs that printed nothing useful would also be equal, so each has to show at
            // least one status line.
            ASSERT_FALSE(SoftInStatusLines(played).empty()) << run.args << "\n" << r.out;
            if (attempt == 0) {
                // The first attempt only sets the reference; the comparison happens on the second.
                first = played;
                continue;
            }
            EXPECT_EQ(played, first) << run.args;
        }
    }
}

// The first case fails on a wrong text, the second on a button that is not active yet. The
// expected message stops at the opening quote of the caption, so the test does not depend on what
// the caption says.
TEST_F(ScriptPlayTest, AFailedCheckShowsTheScreenAndEndsWithStatusOne) {
    const struct {
        const char* args;
        const char* script;
        const char* says;
        const char* screen;
    } cases[] = {
        {"--consent accept", "wrong-caption.txt", "expect \"Loading/Caption\": its text is \"",
         "Loading/Caption ["},
        {"", "deny-too-soon.txt",
         "press \"ConsentDialog/PersonalizationDialog/Panel/DenyButton\": hidden: "
         "\"ConsentDialog/PersonalizationDialog/Panel/DenyButton\" is inactive",
         "ConsentDialog/PersonalizationDialog/Panel/AllowButton ["},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "data");
        const Played r = Tapcast(std::string(c.args) + " --script " + Script(c.script));
        EXPECT_EQ(r.exitCode, 1) << c.script;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << ":\n" << r.err;
        const std::size_t screen = r.err.find("the screen shows:\n");
        // This has to stop the test, because the position found is where the next search begins.
        ASSERT_NE(screen, std::string::npos) << c.script;
        // Searching from the heading onwards means that a path named in the error message itself
        // cannot pass for a line of the screen listing.
        EXPECT_NE(r.err.find(c.screen, screen), std::string::npos) << c.script << ":\n" << r.err;
    }
}

TEST_F(ScriptPlayTest, ScriptErrorsAreAllReportedBeforeAnythingRuns) {
    const Played r =
        Tapcast("--script -", "wait 1\ntapp 1 2\n\nwait soon\nexpect A interactable=maybe\nquit\n");
    EXPECT_EQ(r.exitCode, 2);
    for (const char* line :
         {"-: line 2: unknown command \"tapp\"", "-: line 4: wait: the time is not a number",
          "-: line 5: expect: interactable= takes yes or no"}) {
        EXPECT_NE(r.err.find(line), std::string::npos) << line << " in:\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.sqlite")) << "the game did not start";
    // A script file that does not exist ends with the same status as one with errors in it.
    EXPECT_EQ(Tapcast("--script " + (dir / "absent.txt").string()).exitCode, 2);
}

TEST_F(ScriptPlayTest, HeadlessWithoutAnAnswerNamesTheWaitingDialogOnceAndConsentAnswersIt) {
    const Played waiting = Tapcast("--headless --seconds 30");
    // Waiting for an answer is not a failure: the 30 game seconds pass and the run ends normally.
    ASSERT_EQ(waiting.exitCode, 0);
    // The pieces join into one line, and the closing line break is part of the match, so nothing
    // may follow the button's path.
    const std::string notice =
        "tapcast: the consent dialog's privacy page (ConsentDialog/PrivacyDialog) waits for the player; "
        "answer it "
        "with --consent accept|refuse, or in a --script with: press "
        "ConsentDialog/PrivacyDialog/Panel/AcceptButton\n";
    const std::size_t at = waiting.out.find(notice);
    ASSERT_NE(at, std::string::npos) << waiting.out;
    // Starting one character after the first match skips that match but would still find a repeat.
    EXPECT_EQ(waiting.out.find(notice, at + 1), std::string::npos) << "told once";
    EXPECT_TRUE(SoftInStatusLines(waiting.out).empty()) << "start-up waits: the save is never loaded";

    // The refusal needs a first start again, with nothing left over from the waiting run.
    fs::remove_all(dir / "data");
    const Played refused = Tapcast("--headless --seconds 30 --consent refuse --verbose");
    ASSERT_EQ(refused.exitCode, 0);
    // This button belongs to the personalization dialog, so refusing must lead on past the privacy
    // page instead of stopping there.
    EXPECT_NE(refused.out.find("press ConsentDialog/PersonalizationDialog/Panel/DenyButton"),
              std::string::npos)
        << refused.out;
    EXPECT_EQ(refused.out.find("waits for the player"), std::string::npos);
    EXPECT_FALSE(SoftInStatusLines(refused.out).empty()) << "the game started after the answer";
}

#ifdef TAPCAST_HAS_DESKTOP
TEST_F(ScriptPlayTest, AScriptPlaysTheSameFramesInAWindow) {
    // No display here: the window is drawn off screen, at 60 frames a second.
    const Played r = Tapcast("--window --script -", "frames 12\nstatus\nexpect-missing Location\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The status command has to work before a save is loaded, and it takes no frame of its own:
    // the count is still 12.
    EXPECT_NE(r.out.find("status: the game has not loaded its save yet, frame 12"), std::string::npos)
        << r.out;
    // 12 frames / 60 a second = 0.200 game seconds, so the window does not change the length of a
    // frame.
    EXPECT_NE(r.out.find("tapcast: 12 frames, 0.200 game seconds"), std::string::npos) << r.out;
}

TEST_F(ScriptPlayTest, AScreenshotIsDrawnOffScreenInAHeadlessScript) {
    const fs::path png = dir / "consent.png";
    // The wait ends as soon as the dialog shows, or fails after 20 game seconds, so the picture is
    // taken with the dialog up.
    const Played r =
        Tapcast("--script -", "until ConsentDialog/PrivacyDialog 20\nscreenshot " + png.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = ReadFile(png);
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file opens with an eight-byte signature whose first byte is not text; the letters PNG
    // follow at positions 1 to 3.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // The folder for this picture does not exist. The script itself parses, so the failure comes
    // while it runs and gives status 1 rather than 2.
    EXPECT_EQ(
        Tapcast("--script -", "screenshot " + (dir / "no" / "such" / "dir.png").string() + "\n").exitCode, 1);
}
#endif

}  // namespace
