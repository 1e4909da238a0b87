/*
 * Runs the game from the command line: it parses the arguments, prepares the run, then hands over
 * to a script, a window or screenshot, or the headless runner. Bad arguments and the help text
 * return before the engine is configured or logging starts. Exit status 2 means a request that
 * cannot be honoured and 1 a failed window run; other paths pass on the status of the step they
 * ran.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Logging.h"
#include "app/RunGuard.h"
#include "app/ScriptRunner.h"
#include "app/TimeServer.h"
#include "engine/Application.h"
#ifdef TAPCAST_HAS_DESKTOP
#include "app/desktop/DesktopPlayer.h"
#endif

int main(int argc, char** argv) {
    // Before anything else: a stop that comes while the game starts still ends it normally, saved.
    app::InstallStopSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "tapcast: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    engine::Application::ConfigureFromArguments(argc, argv);
    if (const int status = app::PrepareRun(); status != 0) return status;
    app::StartLogging(parsed.options);
    // A named local lives until main returns, so it spans whichever run follows; an unnamed
    // temporary would be destroyed at the end of this statement.
    const app::TimeServerForRun timeServer(parsed.options);
    // Tested first, so a script takes precedence over the window, screenshot and headless branches
    // below.
    if (parsed.options.script) {
#ifdef TAPCAST_HAS_DESKTOP
        return app::desktop::PlayScriptOnDesktop(parsed.options);
#else
        if (parsed.options.window) {
            std::fprintf(stderr,
                         "tapcast: this build has no window (SDL2 was not found); leave out --window\n");
            return 2;
        }
        return app::PlayScript(parsed.options, {}, [](const app::Options& o, const app::FrameHooks& hooks) {
            return app::RunHeadless(o, hooks);
        });
#endif
    }
#ifdef TAPCAST_HAS_DESKTOP
    // A window where there is a display (or when asked for), headless otherwise.
    const app::Options& o = parsed.options;
    // A screenshot wins even over --headless, while --headless wins over --window and over a
    // display that is present.
    if (o.screenshot || (!o.headless && (o.window || app::desktop::DisplayPresent()))) {
        const app::desktop::DesktopSummary summary =
            o.screenshot ? app::desktop::RunScreenshot(o) : app::desktop::RunWindow(o);
        if (!summary.error.empty()) {
            std::fprintf(stderr, "tapcast: %s\n", summary.error.c_str());
            return 1;
        }
        std::printf("%s\n", app::FormatSummary(summary.run).c_str());
        if (o.stats) std::printf("%s\n", app::desktop::FormatDrawStats(summary).c_str());
        return 0;
    }
#else
    if (!parsed.options.headless && (parsed.options.window || parsed.options.screenshot)) {
        std::fprintf(stderr, "tapcast: this build has no window (SDL2 was not found); pass --headless\n");
        return 2;
    }
#endif
    // In a desktop build this is reached with --headless, or with no display and no --window.
    if (parsed.options.testScene) {
        std::fprintf(stderr, "tapcast: --test-scene needs the window player\n");
        return 2;
    }
    const app::RunSummary summary = app::RunHeadless(parsed.options);
    std::printf("%s\n", app::FormatSummary(summary).c_str());
    if (parsed.options.stats) std::printf("%s\n", app::FormatFrameStats(summary).c_str());
    // The summary is already printed by now, so a failed run still reports how far it got.
    if (summary.exitCode != 0) {
        std::fprintf(stderr, "tapcast: %s\n", summary.error.c_str());
        return summary.exitCode;
    }
    return 0;
}
