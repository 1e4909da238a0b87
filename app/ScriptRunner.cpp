/*
 * Plays a parsed script against the running game and turns the outcome into an exit status.
 * PlayScript gets the text from a file, standard input or the run before an "away", sets up the
 * clock and gives the runner to the frame loop as two hooks. Before a frame the runner works
 * through commands until one needs that frame or the script is over. Step handles the commands
 * that can take frames or end the run and passes the rest to Check, which acts at once. Failures
 * go through Fail, and every ending through Finish.
 */
#include "app/ScriptRunner.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>

#include "app/AwayRestart.h"
#include "app/SavedGame.h"
#include "app/ScriptedTouch.h"
#include "app/TimeServer.h"
#include "app/UiProbe.h"
#include "engine/DeviceClock.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiDump.h"

namespace app {

namespace {

using Op = ScriptCommand::Op;

// Changing this value changes the game that every script run without --seed plays.
constexpr uint64_t kScriptRandomSeed = 1;

long long Frame() {
    return static_cast<long long>(engine::Time::frameCount());
}

// Adds a newline only when the text lacks one, so an empty text still prints an empty line.
// Flushing at once keeps this output in order with the messages on stderr.
void Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (text.empty() || text.back() != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

ScriptRunner::ScriptRunner(Script script, const Options& options, ScriptHost host, std::size_t startAt)
    : script_(std::move(script)), options_(options), host_(std::move(host)), index_(startAt) {}

// Loops so that commands taking no time run before the same frame: with an "expect" that passes
// followed by a "tap", the check and the finger going down can happen in one call. A command that
// needs more frames keeps index_ and is entered again on the next call; phase_, remaining_ and
// step_ tell it how far it got.
bool ScriptRunner::BeforeFrame() {
    while (!finished_) {
        // A failed closing screenshot has already finished the script as failed, so no frame
        // follows either way. back() needs at least one command; PlayScript turns an empty script
        // away before it builds a runner.
        if (index_ >= script_.commands.size()) {
            if (EndScreenshot(script_.commands.back())) Finish(kScriptPlayed);
            break;
        }
        const ScriptCommand& c = script_.commands[index_];
        // The counters are reset once for each command, not on each call, or a "wait" would start
        // over before every frame.
        if (!started_) {
            started_ = true;
            phase_ = 0;
            remaining_ = c.frames;
            step_ = 0;
            // One is added to the frame number because the frame being prepared has not been
            // counted yet.
            if (options_.verbose)
                std::printf("script: frame %lld: line %d: %s\n", Frame() + 1, c.line, c.source.c_str());
        }
        switch (Step(c)) {
            case Tick::RunFrame:
                return true;
            case Tick::Stop:
                return false;
            case Tick::Next:
                ++index_;
                // Makes the next command reset the counters. Without this, a second "tap" would
                // start in phase 2 and be skipped.
                started_ = false;
                break;
        }
    }
    return false;
}

void ScriptRunner::AfterFrame() {
    // The touch gets this call even when the script has finished, so it stays ahead of the early
    // return.
    ScriptedTouch::AfterFrame();
    if (finished_ || !monkey_) return;
    // While monkey_ is set, index_ still points at its command, because Step clears monkey_ before
    // it moves on. The failure is therefore reported against the right script line.
    if (const std::string broken = monkey_->Check(Frame()); !broken.empty()) {
        Fail(script_.commands[index_], "monkey: " + broken);
    }
}

void ScriptRunner::Stopped(const std::string& why) {
    if (finished_) return;
    // A last line that makes the game quit (a press on a button that leaves it) is done by quitting.
    if (engine::Runtime::hasQuit() && index_ + 1 >= script_.commands.size()) {
        Finish(kScriptPlayed);
        return;
    }
    // index_ can equal the number of commands when a run resumes after an "away" on the last line
    // and stops before its first frame. The clamp then blames that last line instead of reading
    // past the end.
    const ScriptCommand& c = script_.commands[std::min(index_, script_.commands.size() - 1)];
    Fail(c, why + " before this line was done", false);
}

// True when no screenshot was asked for or it was written. After false the script is already
// finished as failed, so a caller must not call Finish(kScriptPlayed), which would overwrite that
// status.
bool ScriptRunner::EndScreenshot(const ScriptCommand& last) {
    if (!options_.screenshot) return true;
    const std::string error = host_.screenshot ? host_.screenshot(*options_.screenshot)
                                               : "this build cannot draw (it was built without SDL2)";
    if (error.empty()) return true;
    Fail(last, "--screenshot: " + error, false);
    return false;
}

void ScriptRunner::Finish(int exitCode) {
    // Misfits found by "check-text" do not stop the script, so they are turned into a failure
    // here. This holds for "quit" and "away" too: after a misfit, an "away" ends with
    // kScriptFailed and PlayScript does not start the game again.
    if (exitCode == kScriptPlayed && textsMisfit_) exitCode = kScriptFailed;
    finished_ = true;
    exitCode_ = exitCode;
    monkey_.reset();
}

// Reports to stderr, finishes the script and returns Stop, so a step can end with "return
// Fail(...)". Callers pass showScreen as false where a list of widgets would not explain the
// failure, as with a file that cannot be written.
ScriptRunner::Tick ScriptRunner::Fail(const ScriptCommand& c, const std::string& why, bool showScreen) {
    std::fprintf(stderr, "tapcast: script line %d (%s), frame %lld: %s\n", c.line, c.source.c_str(), Frame(),
                 why.c_str());
    if (showScreen) {
        const std::string screen = engine::ui::DumpUi();
        std::fprintf(stderr, "the screen shows:\n%s",
                     screen.empty() ? "  (no visible UI)\n" : screen.c_str());
    }
    std::fflush(stderr);
    Finish(kScriptFailed);
    return Tick::Stop;
}

// RunFrame asks for a frame and a new call with the same command, Next moves on without a frame,
// and Stop ends the run, with Finish already called.
ScriptRunner::Tick ScriptRunner::Step(const ScriptCommand& c) {
    switch (c.op) {
        case Op::Wait:
        case Op::Frames:
            // "frames 3" returns RunFrame with 3, 2 and 1 left, then Next on the fourth call, so
            // the following command starts before the fourth frame.
            if (remaining_ <= 0) return Tick::Next;
            --remaining_;
            return Tick::RunFrame;

        case Op::Tap:
        case Op::Press:
        case Op::Hold:
        case Op::Drag:
            // Phase 0 puts the finger down, phase 1 holds or moves it and then lifts it, and phase
            // 2 moves on. Down and up fall in separate frames, so a plain tap takes two frames
            // once the finger is free.
            if (phase_ == 0) {
                // A touch waits for the finger to be free (the consent answer may be using it).
                if (!ScriptedTouch::Free()) return Tick::RunFrame;
                // A screen sliding into place is pressed once it has stopped, as a player would.
                if (c.op == Op::Press && step_ < kSlideWaitFrames && IsSliding(c.path)) {
                    ++step_;
                    return Tick::RunFrame;
                }
                if (c.op == Op::Press) {
                    // Aimed after the slide wait, since a point taken earlier would miss a widget
                    // that has moved. A widget still sliding after kSlideWaitFrames is aimed at
                    // anyway.
                    const PressAim aim = AimAt(c.path);
                    if (!aim.point) return Fail(c, "press " + Quoted(c.path) + ": " + aim.why);
                    from_ = to_ = *aim.point;
                } else {
                    from_ = to_ = ScriptedTouch::FromCanvas(c.numbers[0], c.numbers[1]);
                    if (c.op == Op::Drag) to_ = ScriptedTouch::FromCanvas(c.numbers[2], c.numbers[3]);
                }
                ScriptedTouch::Down(from_);
                phase_ = 1;
                return Tick::RunFrame;
            }
            if (phase_ == 1) {
                // The count begins after the frame of the touch: a hold of 60 frames takes 62 in
                // all, with one for down and one for up.
                if (c.op == Op::Hold && remaining_ > 0) {
                    --remaining_;
                    return Tick::RunFrame;
                }
                // With 4 frames the finger moves to 0.25, 0.5, 0.75 and 1 of the way, then lifts
                // at to_ in a further frame. The minimum of 1 avoids a division by zero and makes
                // a drag of no length in time jump to its end in one move.
                if (c.op == Op::Drag && step_ < std::max<int64_t>(1, c.frames)) {
                    ++step_;
                    const float t =
                        static_cast<float>(step_) / static_cast<float>(std::max<int64_t>(1, c.frames));
                    ScriptedTouch::Move(from_ + (to_ - from_) * t);
                    return Tick::RunFrame;
                }
                ScriptedTouch::Up(to_);
                phase_ = 2;
                return Tick::RunFrame;
            }
            return Tick::Next;

        case Op::Back:
        case Op::Space:
            // The key goes down before one frame and up before the next, so the game runs a frame
            // with the key held.
            if (phase_ == 0) {
                engine::Input::QueueKeyDown(c.op == Op::Space ? engine::KeyCode::Space
                                                              : engine::KeyCode::Escape);
                phase_ = 1;
                return Tick::RunFrame;
            }
            if (phase_ == 1) {
                engine::Input::QueueKeyUp(c.op == Op::Space ? engine::KeyCode::Space
                                                            : engine::KeyCode::Escape);
                phase_ = 2;
                return Tick::RunFrame;
            }
            return Tick::Next;

        case Op::Until: {
            // Looks before counting, so a widget already visible costs no frame. With a limit of
            // 60 frames it looks 61 times, the last one after the 60th frame.
            const WidgetLook look = LookAt(c.path);
            if (look.visible) return Tick::Next;
            if (remaining_ <= 0) {
                char limit[32];
                std::snprintf(limit, sizeof limit, "%g",
                              c.numbers.empty() ? kDefaultUntilSeconds : c.numbers[0]);
                return Fail(c, "until " + Quoted(c.path) + ": not visible within " + limit +
                                   " game seconds (" + (look.object ? look.why : "missing: " + look.why) +
                                   ")");
            }
            --remaining_;
            return Tick::RunFrame;
        }

        case Op::Monkey:
            // An empty monkey_ marks the first call for this command; later calls skip the seeding
            // and carry on with the same monkey.
            if (!monkey_) {
                uint64_t seed = 0;
                // The seed on the script line wins over --seed. With neither, two 32-bit draws
                // fill the upper and lower half of a random one, which is printed so that the run
                // can be repeated.
                if (c.seed) {
                    seed = *c.seed;
                } else if (options_.seed) {
                    seed = *options_.seed;
                } else {
                    seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
                }
                std::printf("monkey: seed %llu for %g game seconds (replay it with: monkey %g %llu)\n",
                            static_cast<unsigned long long>(seed), c.numbers[0], c.numbers[0],
                            static_cast<unsigned long long>(seed));
                std::fflush(stdout);
                monkey_.emplace(c.frames, seed, options_.verbose);
            }
            if (monkey_->BeforeFrame(Frame() + 1)) return Tick::RunFrame;
            monkey_.reset();
            // Whatever the monkey did, the game on disk must still be one the next start can load.
            if (const SavedGame saved = ReadSavedGame(); !saved.loads())
                return Fail(c, "monkey: the saved game does not load: " + saved.error, false);
            return Tick::Next;

        case Op::Screens:
            if (!screens_) {
                if (!host_.screenshotLayers)
                    return Fail(c, "screens: this build cannot draw (it was built without SDL2)", false);
                std::string error;
                const auto settings = Kestrova::Screenshoter::ScreenshotTakerSettings::Load(c.path, &error);
                if (!settings) return Fail(c, "screens: the settings cannot be used: " + error, false);
                // Each finished "screens" command moves the file numbering on by one: with a start
                // index of 5, the first uses 5 and the second 6, so the later pictures get another
                // number.
                screens_.emplace(*settings, settings->ScreenshotNameIndex + screensTaken_,
                                 host_.screenshotLayers);
            }
            if (screens_->Step()) return Tick::RunFrame;
            if (!screens_->error().empty()) {
                // Copied before the reset, which destroys the object that reports the error.
                const std::string why = screens_->error();
                screens_.reset();
                return Fail(c, "screens: " + why, false);
            }
            for (const std::string& file : screens_->written()) Print("screens: wrote " + file);
            screens_.reset();
            ++screensTaken_;
            return Tick::Next;

        case Op::Away:
            // Quits as "quit" does; the program then starts again, returning after the time away.
            engine::Runtime::Quit();
            // The cast drops any fraction: 90.7 seconds become 90.
            awaySeconds_ = static_cast<int64_t>(c.numbers[0]);
            Finish(kScriptPlayed);
            return Tick::Stop;

        case Op::Quit:
            // The picture is taken while the game still runs; if it fails, the script ends as
            // failed without the Quit call below.
            if (!EndScreenshot(c)) return Tick::Stop;
            // The game quits as it does when the player leaves it: OnApplicationQuit, then its save.
            engine::Runtime::Quit();
            Finish(kScriptPlayed);
            return Tick::Stop;

        default:
            return Check(c);
    }
}

// Nothing here asks for a frame: each command ends in Next, or in Stop through Fail. Several in a
// row therefore see the game between the same two frames.
ScriptRunner::Tick ScriptRunner::Check(const ScriptCommand& c) {
    switch (c.op) {
        case Op::Expect: {
            const WidgetLook look = LookAt(c.path);
            const std::string what = "expect " + Quoted(c.path) + ": ";
            if (!look.visible) return Fail(c, what + (look.object ? look.why : "missing: " + look.why));
            // Compares optionals, so a widget that shows no text at all fails against any expected
            // text, even an empty one.
            if (c.text && look.text != c.text) {
                return Fail(c, what +
                                   (look.text ? "its text is " + Quoted(*look.text)
                                              : std::string("it shows no text")) +
                                   ", not " + Quoted(*c.text));
            }
            if (c.interactable && look.interactable != *c.interactable)
                return Fail(c, what + (look.interactable ? "it is interactable" : "it is not interactable"));
            return Tick::Next;
        }
        case Op::Type: {
            // As the keyboard types: into the field the player pressed, as far as its limit allows.
            for (engine::ui::InputField* field :
                 engine::GameObject::FindObjectsOfType<engine::ui::InputField>()) {
                // The text goes to the first focused field found, and the search ends there.
                if (!field->isFocused()) continue;
                field->AppendText(c.text.value_or(std::string()));
                return Tick::Next;
            }
            return Fail(c, "type: no text field has the focus; press one first");
        }
        case Op::ExpectMissing: {
            // Passes for a widget that exists but is not visible as well as for one that does not
            // exist.
            const WidgetLook look = LookAt(c.path);
            if (look.visible) return Fail(c, "expect-missing " + Quoted(c.path) + ": it is on the screen");
            return Tick::Next;
        }
        case Op::Clock:
            // Only the device's clock moves: the time server still tells the true time.
            engine::DeviceClock::MoveDeviceClock(std::chrono::seconds(static_cast<int64_t>(c.numbers[0])));
            return Tick::Next;
        case Op::Pause:
            engine::Runtime::Pause(true);
            return Tick::Next;
        case Op::Resume:
            engine::Runtime::Pause(false);
            return Tick::Next;
        case Op::FocusLost:
            engine::Runtime::Focus(false);
            return Tick::Next;
        case Op::Focus:
            engine::Runtime::Focus(true);
            return Tick::Next;
        case Op::DumpUi: {
            const std::string screen = engine::ui::DumpUi();
            std::fputs(screen.c_str(), stdout);
            std::fflush(stdout);
            return Tick::Next;
        }
        case Op::Status: {
            const std::string line = FormatStatus(Frame());
            Print(line.empty()
                      ? "status: the game has not loaded its save yet, frame " + std::to_string(Frame())
                      : line);
            return Tick::Next;
        }
        case Op::Save: {
            const SavedGame saved = ReadSavedGame();
            if (!saved.loads()) return Fail(c, "save: the saved game does not load: " + saved.error, false);
            // Prints "null" when nothing is stored, which is not a failure, unlike a save that
            // does not load.
            Print(saved.stored ? saved.json : "null");
            return Tick::Next;
        }
        case Op::Screenshot: {
            if (!host_.screenshot)
                return Fail(c, "screenshot: this build cannot draw (it was built without SDL2)", false);
            if (const std::string error = host_.screenshot(c.path); !error.empty())
                return Fail(c, "screenshot: " + error, false);
            return Tick::Next;
        }
        case Op::CheckText: {
            if (!host_.checkText)
                return Fail(c, "check-text: this build cannot draw (it was built without SDL2)", false);
            // Every screen a script checks is reported, so one run names every misfit; the run fails at its
            // end.
            if (const std::string report = host_.checkText(); !report.empty()) {
                std::fprintf(stderr, "tapcast: script line %d (%s), frame %lld: texts that do not fit:\n%s",
                             c.line, c.source.c_str(), Frame(), report.c_str());
                std::fflush(stderr);
                textsMisfit_ = true;
            }
            return Tick::Next;
        }
        default:
            return Tick::Next;
    }
}

// Needs options.script to be set. The text is read and checked in full before play is called, so a
// script with an error on its last line plays no frame.
int PlayScript(const Options& options, const ScriptHost& host,
               const std::function<RunSummary(const Options&, const FrameHooks&)>& play) {
    const std::string& name = *options.script;
    std::string text;
    std::string resumeError;
    const std::optional<AwayResume> resume = TakeAwayResume(&resumeError);
    if (!resumeError.empty()) {
        std::fprintf(stderr, "tapcast: %s\n", resumeError.c_str());
        return kScriptFailed;
    }
    if (resume) {
        // The text comes from the earlier run, not from its source: standard input has already
        // been read to its end, and a changed file could make nextCommand point at another
        // command.
        text = resume->scriptText;
        engine::DeviceClock::PassTime(resume->passed);
        engine::DeviceClock::MoveDeviceClock(resume->deviceError);
    } else if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "tapcast: cannot read the script %s\n", name.c_str());
            return kScriptWrong;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ScriptParse parsed = ParseScript(text);
    if (!parsed.ok()) {
        for (const std::string& e : parsed.errors)
            std::fprintf(stderr, "tapcast: %s: %s\n", name.c_str(), e.c_str());
        return kScriptWrong;
    }
    if (parsed.script.commands.empty()) {
        std::fprintf(stderr, "tapcast: %s: the script has no commands\n", name.c_str());
        return kScriptWrong;
    }

    // Equality is allowed: an "away" as the third of 3 commands hands over 3, and the new run then
    // finishes before its first frame.
    if (resume && resume->nextCommand > parsed.script.commands.size()) {
        std::fprintf(stderr, "tapcast: %s: the restart after \"away\" names no command of the script\n",
                     name.c_str());
        return kScriptFailed;
    }
    // A script plays in game time: the clock moves with its frames, from where the run before an "away"
    // left it.
    std::optional<engine::DeviceClock::TimePoint> from = StartOfClock(options);
    if (resume && resume->clock) from = engine::DeviceClock::TimePoint(*resume->clock);
    const engine::ClockFollowsFrames clock(from, (resume && resume->clock) || ClockFollowsFramesIn(options));
    // The script is moved away here, so parsed must not be used for it below. The runner keeps a
    // reference to options, and the hooks keep one to the runner, so both must outlive the call to
    // play.
    ScriptRunner runner(std::move(parsed.script), options, host, resume ? resume->nextCommand : 0);
    FrameHooks hooks;
    hooks.before = [&runner] { return runner.BeforeFrame(); };
    hooks.after = [&runner] { runner.AfterFrame(); };
    // The game's own random numbers (the loading steps, the chat, rewards) repeat from run to run as well:
    // seeded by --seed, else by a fixed seed, so a script plays the same game each time.
    Options played = options;
    // Set in the copy only. The runner still sees options without a seed, so a "monkey" with no
    // seed of its own draws a random one even though the game's seed is fixed.
    if (!played.seed) played.seed = kScriptRandomSeed;
    const RunSummary summary = play(played, hooks);
    // Tested before Stopped, which would otherwise blame the first script line for a game that
    // never started.
    if (summary.exitCode == 1 && summary.frames == 0) {
        // The game could not start (its store cannot be used): nothing of the script was played.
        std::fprintf(stderr, "tapcast: %s\n", summary.error.c_str());
        return 1;
    }
    if (!runner.finished()) {
        runner.Stopped(engine::Runtime::hasQuit() ? "the game quit" : "the run was stopped");
    }
    // From here on the runner's status decides the result; the summary is only printed.
    const int code = runner.exitCode();
    std::printf("%s\n", FormatSummary(summary).c_str());
    if (options.stats) std::printf("%s\n", FormatFrameStats(summary).c_str());
    std::fflush(stdout);
    if (const std::optional<int64_t> away = runner.awaySeconds(); away && code == kScriptPlayed) {
        AwayResume next;
        next.scriptText = text;
        next.nextCommand = runner.nextCommand();
        // Hands over the total time passed, not just this stretch, because the new process starts
        // from nothing: after "away 60", a later "away 30" passes on 90 seconds.
        next.passed = engine::DeviceClock::passedTime() + std::chrono::seconds(*away);
        next.deviceError = engine::DeviceClock::deviceError();
        if (const auto base = engine::DeviceClock::PinnedBase()) next.clock = base->time_since_epoch();
        if (options.verbose)
            std::printf("script: away for %lld seconds; the game starts again\n",
                        static_cast<long long>(*away));
        // The time service and the data folder are let go before the next start takes them.
        StopTimeServer();
        // Coming back from this call at all is treated as a failure, and its result is printed as
        // the reason.
        const std::string why = StartAgainAfterAway(next);
        std::fprintf(stderr, "tapcast: away: %s\n", why.c_str());
        return kScriptFailed;
    }
    return code;
}

}  // namespace app
