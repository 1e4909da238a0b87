/*
 * Turns the program's arguments into an Options value, or into a message saying what is wrong with
 * them. ParseCommandLine walks the words once from left to right, splits off a value written after
 * "=", and lets the matching branch fetch, check and store it; the first bad option ends the walk.
 * Which options exclude one another is checked after the walk, so their order on the line does not
 * matter. Options read before a mistake stay filled in, so ok() has to be checked before they are
 * used.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/Debug.h"
#include "sdk/Scripts/KestrovaSettings.h"

namespace app {

namespace {

// Accepts a text only when strtod consumes it to the end, so "1.5" passes and "1.5x" does not.
// strtod also understands "inf" and "nan", which the isfinite test turns away. On failure out
// keeps its old value.
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod and strtoull report a number out of range through errno but never reset it, so an
    // older error would look like a bad number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0) return false;
    out = v;
    return true;
}

bool ParseSeed(const std::string& text, uint64_t& out) {
    // strtoull takes a sign and would turn "-1" into the largest unsigned value instead of
    // failing, so a leading sign is refused before the call.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = static_cast<uint64_t>(v);
    return true;
}

}  // namespace

// Returns the text and leaves the printing to the caller. The names and limits in it are typed by
// hand: changing the 30 taps or the accepted log levels in ParseCommandLine means changing them
// here too.
std::string Usage() {
    return "usage: tapcast [--headless | --window] [--seconds N] [--data-dir DIR] [--seed S] [--stats] "
           "[--dump-ui]\n"
           "               [--taps-per-second K] [--script FILE|-] [--consent accept|refuse] [--verbose]\n"
           "               [--log-level L] [--time-server URL|none] [--clock-start T]\n"
           "       tapcast --screenshot FILE [--seconds N] [--taps-per-second K]\n"
           "  --headless      run the game without a window, as fast as the machine allows\n"
           "                  (the default where no display is set)\n"
           "  --window        play in a window (the default where a display is set)\n"
           "  --screenshot F  draw the frame at game second N (default 0) to the PNG file F, then stop\n"
           "  --stats         report draw calls and draw time per frame when the game stops\n"
           "  --seconds N     stop after N game seconds (60 frames each); default: until quit or Ctrl-C\n"
           "  --data-dir DIR  keep saves and logs in DIR instead of the user's data folder\n"
           "  --seed S        seed the game's random numbers for a repeatable run\n"
           "  --taps-per-second K  tap the screen centre K times a game second (at most 30)\n"
           "  --dump-ui       print the visible UI tree when the run ends (one frame unless --seconds)\n"
           "  --script FILE   play the commands of FILE (\"-\": standard input), headless unless --window\n"
           "  --consent accept|refuse  answer the consent dialog without a script\n"
           "  --verbose       print every step a script or its monkey takes\n"
           "  --log-level L   show log lines of level L and above on the terminal: error, warning (the\n"
           "                  default) or info; the full log goes to tapcast.log in the data folder\n"
           "  --time-server URL|none  ask this server the time instead of the game's own time service on\n"
           "                  this machine (https, or http on this machine); none: ask nobody\n"
           "  --clock-start T headless and scripted runs: the clock starts at Unix second T instead of now\n"
           "                  (with --seed, a run can be played again exactly)\n"
           "  --test-scene N  (tests) start the built-in fixture scene N (still, busy) instead of the game\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--name=value" and "--name value" are both accepted.
        std::string name = arg;
        // Stays unset when there is no "=", which keeps "--data-dir" (value in the next word)
        // apart from "--data-dir=" (a value that is empty).
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Only the first "=" splits, so "--data-dir=a=b" names the folder "a=b".
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        // Fetches the current option's value. Without an inline one it takes the next word and
        // moves i past it, so the loop does not read that word as an option; a branch must
        // therefore call it at most once. The word is taken as it stands, which lets "--script -"
        // work. False means the line ended first, and each branch answers that with its own
        // message.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // Switches take no value: "--headless=1" fails this test, matches no later branch and ends
        // as an unknown option.
        if (name == "--headless" && !inlineValue) {
            o.headless = true;
        } else if (name == "--dump-ui" && !inlineValue) {
            o.dumpUi = true;
        } else if ((name == "--help" || name == "-h") && !inlineValue) {
            // Help does not stop the walk, so a mistake further along the line is still reported.
            o.help = true;
        } else if (name == "--seconds") {
            double s = 0.0;
            if (!value(v) || !ParseSeconds(v, s)) {
                result.error = "--seconds needs a number of seconds >= 0";
                return result;
            }
            o.seconds = s;
        } else if (name == "--data-dir") {
            if (!value(v) || v.empty()) {
                result.error = "--data-dir needs a folder";
                return result;
            }
            o.dataDir = v;
        } else if (name == "--seed") {
            uint64_t seed = 0;
            if (!value(v) || !ParseSeed(v, seed)) {
                result.error = "--seed needs a whole number >= 0";
                return result;
            }
            o.seed = seed;
        } else if (name == "--window" && !inlineValue) {
            o.window = true;
        } else if (name == "--stats" && !inlineValue) {
            o.stats = true;
        } else if (name == "--screenshot") {
            if (!value(v) || v.empty()) {
                result.error = "--screenshot needs a file name";
                return result;
            }
            o.screenshot = v;
        } else if (name == "--taps-per-second") {
            double k = 0.0;
            // ParseSeconds serves here as a check for any finite number from 0 up. A tap takes one
            // frame to press and another to release, so 60 frames a second have room for 30 at
            // most.
            if (!value(v) || !ParseSeconds(v, k) || k > 30.0) {
                result.error = "--taps-per-second needs a number from 0 to 30";
                return result;
            }
            o.tapsPerSecond = k;
        } else if (name == "--script") {
            if (!value(v) || v.empty()) {
                result.error = "--script needs a file name, or - for standard input";
                return result;
            }
            o.script = v;
        } else if (name == "--consent") {
            if (!value(v) || (v != "accept" && v != "refuse")) {
                result.error = "--consent needs accept or refuse";
                return result;
            }
            // The optional keeps three cases apart: true for accept, false for refuse, and unset
            // when nobody asked for an answer.
            o.consent = v == "accept";
        } else if (name == "--verbose" && !inlineValue) {
            o.verbose = true;
        } else if (name == "--log-level") {
            // Receives the parsed level only because ParseLevel needs somewhere to put it; the
            // option keeps the word itself.
            engine::LogType level = engine::LogType::Warning;
            if (!value(v) || !engine::Debug::ParseLevel(v, level)) {
                result.error = "--log-level needs error, warning or info";
                return result;
            }
            o.logLevel = v;
        } else if (name == "--time-server") {
            // A missing value gets no message of its own here; it goes on as an empty text to the
            // same address check as any other.
            if (!value(v)) v.clear();
            if (v == "none") {
                o.timeServer = v;
            } else if (const auto url = Kestrova::KestrovaSettings::CheckedServerUrl(v, false)) {
                // Keeps the address as the check returned it, not as it was typed.
                o.timeServer = *url;
            } else {
                result.error =
                    "--time-server needs none or a server's address: https://HOST[:PORT], or http:// on "
                    "this machine (127.0.0.1, localhost)";
                return result;
            }
        } else if (name == "--clock-start") {
            uint64_t t = 0;
            // ParseSeed does the work because a start time follows the same rule: whole, unsigned,
            // decimal. The upper limit also means the cast to int64_t below cannot change the
            // value. Zero is accepted and still counts as a start that was set.
            if (!value(v) || !ParseSeed(v, t) || t > 32'503'680'000ull) {
                result.error = "--clock-start needs a Unix time in seconds, from 0 to 32503680000";
                return result;
            }
            o.clockStart = static_cast<int64_t>(t);
        } else if (name == "--test-scene") {
            if (!value(v) || v.empty()) {
                result.error = "--test-scene needs a scene name";
                return result;
            }
            o.testScene = v;
        } else {
            // Quotes the whole word, including any "=value", so the message shows what was typed.
            result.error = "unknown option: " + arg;
            return result;
        }
    }
    // These tests form one chain, so a line with several conflicts reports only the first.
    if (o.headless && (o.window || o.screenshot)) {
        result.error = "--headless cannot be combined with --window or --screenshot";
    } else if (o.script && (o.seconds || o.tapsPerSecond || o.testScene)) {
        // What counts is that the option was given, not its value: "--seconds 0" conflicts with a
        // script as well.
        result.error =
            "--script says itself how long to play and where to tap; leave out --seconds, "
            "--taps-per-second and --test-scene";
    } else if (o.window && o.screenshot) {
        result.error = "--screenshot draws off screen; leave out --window";
    }
    return result;
}

}  // namespace app
