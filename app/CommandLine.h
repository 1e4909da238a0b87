#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for. Later options (status lines, taps, a window) are added here.
struct Options {
    bool headless = false;
    bool help = false;
    std::optional<double> seconds;  // game seconds to run; none = until quit or a signal
    std::optional<std::string> dataDir;
    std::optional<uint64_t> seed;
    bool window = false;                    // open the window even where no display is announced
    std::optional<std::string> screenshot;  // draw the frame at game second --seconds to this PNG, then stop
    bool stats = false;                     // report each frame's draw calls and draw time
    std::optional<double> tapsPerSecond;    // taps on the screen centre per game second
    std::optional<std::string> testScene;   // tests only: start a built-in fixture scene instead of the game
    bool dumpUi = false;                    // print the visible UI tree when the run ends
    std::optional<std::string> script;      // play the commands of this file ("-": standard input)
    std::optional<bool> consent;            // answer the consent dialog: true accept, false refuse
    bool verbose = false;                   // scripts and the monkey print each step they take
    std::optional<std::string> logLevel;    // lowest level shown on the terminal: "error", "warning", "info"
    std::optional<std::string> timeServer;  // where the clocks ask the time ("none": nobody); checked
    std::optional<int64_t> clockStart;      // headless and scripted runs: the Unix second the clock starts at
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Unknown options and bad values are errors.
ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
