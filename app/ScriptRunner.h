#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Monkey.h"
#include "app/ScriptParser.h"
#include "app/Screenshoter.h"

namespace app {

// What the program that plays a script offers it.
struct ScriptHost {
    // Writes the current frame to a PNG file: empty on success, otherwise why not. Empty when the build
    // cannot draw (no SDL2).
    std::function<std::string(const std::string& file)> screenshot;
    // The texts on screen that leave their boxes or run into one another, one line each (empty when all
    // fit). Empty when the build cannot draw.
    std::function<std::string()> checkText;
    // Writes the current frame with only some of its layers (the screenshot taker's pictures).
    Kestrova::Screenshoter::Screenshoter::Draw screenshotLayers;
};

// Exit statuses of a scripted run.
inline constexpr int kScriptPlayed = 0;  // every command ran (or the script quit the game)
inline constexpr int kScriptFailed =
    1;                                  // a check or a step failed, or the game stopped before the script did
inline constexpr int kScriptWrong = 2;  // the script has errors; nothing ran

// Plays a script one frame at a time: the commands that take no time run between frames, the others queue
// this frame's input or just let frames pass. Every frame is 1/60 of a game second.
class ScriptRunner {
  public:
    // startAt: the command to begin with (a run started again after "away" goes on where it left).
    ScriptRunner(Script script, const Options& options, ScriptHost host, std::size_t startAt = 0);

    // Before each frame; false when no further frame is wanted (the script is over, or has failed).
    bool BeforeFrame();
    void AfterFrame();
    // After the run: tells how a script that has not finished was cut short.
    void Stopped(const std::string& why);

    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }
    // After an "away" ended the run: the seconds to let pass and the command to go on with.
    std::optional<int64_t> awaySeconds() const { return awaySeconds_; }
    std::size_t nextCommand() const { return index_ + 1; }

  private:
    enum class Tick { RunFrame, Next, Stop };

    Tick Step(const ScriptCommand& c);
    Tick Check(const ScriptCommand& c);
    Tick Fail(const ScriptCommand& c, const std::string& why, bool showScreen = true);
    void Finish(int exitCode);
    // With --screenshot, writes the frame the script ends on; false (and failed) when it cannot.
    bool EndScreenshot(const ScriptCommand& last);

    Script script_;
    const Options& options_;
    ScriptHost host_;
    std::size_t index_ = 0;
    bool started_ = false;
    int phase_ = 0;
    int64_t remaining_ = 0;
    int64_t step_ = 0;
    engine::Vector2 from_{}, to_{};
    std::optional<Monkey> monkey_;
    std::optional<Kestrova::Screenshoter::Screenshoter> screens_;
    int screensTaken_ = 0;  // the screens taken so far, numbering the next one's files
    bool finished_ = false;
    int exitCode_ = kScriptPlayed;
    std::optional<int64_t> awaySeconds_;
    bool textsMisfit_ = false;  // a check-text found a text that does not fit
};

// Reads and checks the script of options.script, then plays it through `play` (the headless runner or the
// window) and prints the run's summary. Returns the exit status above.
int PlayScript(const Options& options, const ScriptHost& host,
               const std::function<RunSummary(const Options&, const FrameHooks&)>& play);

}  // namespace app
