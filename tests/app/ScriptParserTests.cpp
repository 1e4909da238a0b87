/*
 * Script text goes straight into ParseScript, with no game started, and the tests inspect the
 * commands or errors that come back. Good lines become commands in script order, with times turned
 * into frames at 60 a second and the source line number kept for messages. Bad lines each yield
 * one error that starts with their line number, and parsing goes on past them.
 */
#include "app/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app::ParseScript;
using Op = app::ScriptCommand::Op;

TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    const app::ScriptParse p = ParseScript(
        "# a comment line\n"
        "\n"
        "wait 1.5   # seconds\n"
        "frames 7\n"
        "tap 180 320\n"
        "hold 10 20 0.5\n"
        "drag 0 0 360 640 1\n"
        "press Canvas/Panel/OkButton\n"
        "until \"Canvas/Odd Name\" 5\n"
        "until Canvas/Panel\n"
        "expect Canvas/Title text=\"Going live! #1\" interactable=no\n"
        "expect-missing Popup\n"
        "back\npause\nresume\nfocus-lost\nfocus\ndump-ui\nstatus\nsave\n"
        "screenshot out.png\n"
        "monkey 60 42\n"
        "monkey 2\n"
        "quit\r\n");
    // The streamed message is evaluated only when the check fails, so front() is not called on the
    // empty list of a good parse.
    ASSERT_TRUE(p.ok()) << p.errors.front();
    const auto& c = p.script.commands;
    ASSERT_EQ(c.size(), 22u);
    EXPECT_EQ(c[0].op, Op::Wait);
    EXPECT_EQ(c[0].line, 3);
    // 1.5 seconds * 60 frames = 90. In the same way the hold of 0.5 seconds gives 30 and the until
    // of 5 seconds gives 300.
    EXPECT_EQ(c[0].frames, 90);
    EXPECT_EQ(c[1].frames, 7);
    EXPECT_EQ(c[2].numbers, (std::vector<double>{180, 320}));
    EXPECT_EQ(c[3].frames, 30);
    EXPECT_EQ(c[4].numbers, (std::vector<double>{0, 0, 360, 640, 1}));
    EXPECT_EQ(c[5].path, "Canvas/Panel/OkButton");
    EXPECT_EQ(c[6].path, "Canvas/Odd Name");
    EXPECT_EQ(c[6].frames, 300);
    EXPECT_EQ(c[7].frames, 1800) << "until waits 30 game seconds unless told";
    // Inside quotes a # is plain text; outside them it starts a comment, as after the wait above.
    EXPECT_EQ(c[8].text, "Going live! #1");
    EXPECT_EQ(c[8].interactable, false);
    EXPECT_EQ(c[9].op, Op::ExpectMissing);
    EXPECT_EQ(c[18].op, Op::Screenshot);
    EXPECT_EQ(c[18].path, "out.png");
    EXPECT_EQ(c[19].seed, 42u);
    EXPECT_FALSE(c[20].seed.has_value());
    EXPECT_EQ(c[21].op, Op::Quit);
    EXPECT_EQ(c[21].line, 24);
}

TEST(ScriptParser, AwayAndClockTakeWholeSecondsAndTheClockASign) {
    const app::ScriptParse p = ParseScript("away 28800\nclock -86400\nclock +30\n");
    ASSERT_TRUE(p.ok()) << p.errors.front();
    const auto& c = p.script.commands;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].op, Op::Away);
    // Away and clock keep their seconds as numbers instead of turning them into frames.
    EXPECT_EQ(c[0].numbers, (std::vector<double>{28800}));
    EXPECT_EQ(c[1].op, Op::Clock);
    EXPECT_EQ(c[1].numbers, (std::vector<double>{-86400}));
    EXPECT_EQ(c[2].numbers, (std::vector<double>{30}));
}

TEST(ScriptParser, EveryBadLineIsReportedWithItsNumber) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"tapp 1 2", "unknown command \"tapp\""},
        {"wait", "wrong number of arguments; write: wait SECONDS"},
        {"wait 1 2", "wrong number of arguments"},
        {"wait abc", "not a number"},
        {"wait -1", "must not be negative"},
        {"wait nan", "not a number"},
        {"wait 1e9", "too long"},
        {"frames 2.5", "whole number"},
        {"tap 361 5", "x must be from 0 to 360"},
        {"tap 5 -1", "y must be from 0 to 640"},
        {"drag 0 0 10", "wrong number of arguments"},
        {"until A 0", "must be above 0"},
        {"expect A text=x text=y", "once each"},
        {"expect A interactable=maybe", "yes or no"},
        {"expect A \"open", "a quote is not closed"},
        {"monkey 10 -3", "seed must be a whole number"},
        {"back now", "wrong number of arguments"},
        {"away 0", "above 0"},
        {"away 1.5", "whole number"},
        {"away -60", "whole number"},
        {"away 20000000", "too long"},
        {"clock 60", "+SECONDS or -SECONDS"},
        {"clock +0", "above 0"},
        {"clock -1.5", "+SECONDS or -SECONDS"},
        {"clock +", "+SECONDS or -SECONDS"},
        {"clock -20000000", "too large"},
    };
    std::string text = "wait 1\n";
    for (const auto& c : cases) text += std::string(c.line) + "\n";
    const app::ScriptParse p = ParseScript(text);
    // Equal counts mean no bad line is skipped and none is reported twice, which lets errors and
    // cases be matched by index below.
    ASSERT_EQ(p.errors.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string& e = p.errors[i];
        // rfind with start 0 can match only at the very beginning, so this is a prefix test: the
        // line number has to open the message.
        EXPECT_EQ(e.rfind("line " + std::to_string(i + 2) + ": ", 0), 0u) << e;
        EXPECT_NE(e.find(cases[i].error), std::string::npos) << cases[i].line << " gave: " << e;
    }
}

TEST(ScriptParser, AnEmptyScriptHasNoCommandsAndNoErrors) {
    for (const char* text : {"", "\n\n", "# only a comment\n   \n"}) {
        const app::ScriptParse p = ParseScript(text);
        EXPECT_TRUE(p.ok());
        EXPECT_TRUE(p.script.commands.empty());
    }
}

}  // namespace
