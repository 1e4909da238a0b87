/*
 * Turns the text of a script into a list of checked commands. ParseScript takes one line at a
 * time: SplitWords cuts it into words, the table in Commands gives the operation and its argument
 * counts, and ReadArguments checks the words and stores their values. A line that fails adds a
 * numbered message and is left out while the parse goes on, so one pass gathers the faults of the
 * whole script. The result can therefore hold commands and errors together, and a caller has to
 * look at the errors before it runs anything.
 */
#include "app/ScriptParser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

namespace app {

namespace {

using Op = ScriptCommand::Op;

// Both edges count as on the canvas. The messages in ReadArguments spell these sizes out, so they
// change together.
constexpr double kCanvasWidth = 360.0;
constexpr double kCanvasHeight = 640.0;

// Splits a line into words; quotes group blanks and "#" into a word. False with a reason on a lone quote.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    std::string word;
    // Kept apart from word being empty, so that "" still counts as a word: type "" has one
    // argument, an empty one.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                word += next == 'n' ? '\n' : next;
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        // Outside quotes this ends the line even in the middle of a word: "tap 10 20#x" still has
        // 20 as its last word, pushed after the loop.
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            // A string that has been moved from holds an unspecified value, so it is emptied
            // before the next word.
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        // A quote opens inside the current word and does not start a new one: text="Play now" is
        // the single word text=Play now, the form expect needs.
        if (c == '"') {
            quoted = true;
        } else {
            word += c;
        }
    }
    if (quoted) {
        error = "a quote is not closed";
        return false;
    }
    if (inWord) words.push_back(std::move(word));
    return true;
}

// The whole word has to be used up, so "5s" fails; errno catches a value out of range and isfinite
// the words "inf" and "nan", which strtod accepts. out is written only on success.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseWhole(const std::string& text, uint64_t& out) {
    // strtoull accepts a minus and wraps the value, so "-1" would come out as the largest 64-bit
    // number; a word that begins with a sign is refused first.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = static_cast<uint64_t>(v);
    return true;
}

// Rounds to the nearest frame: 0.01 seconds is 0.6 of a frame and gives 1, while 0.005 is 0.3 and
// gives 0.
int64_t ToFrames(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * 60.0));
}

// The counts leave out the command's own name; usage is what the message shows when they don't
// fit.
struct Shape {
    Op op;
    std::size_t minArgs;
    std::size_t maxArgs;
    const char* usage;
};

// ReadArguments indexes its words without checking how many there are and relies on the minimum
// given here. A new command that takes arguments needs a case there too, or its words are accepted
// and dropped.
const std::map<std::string, Shape, std::less<>>& Commands() {
    static const std::map<std::string, Shape, std::less<>> commands = {
        {"wait", {Op::Wait, 1, 1, "wait SECONDS"}},
        {"frames", {Op::Frames, 1, 1, "frames N"}},
        {"tap", {Op::Tap, 2, 2, "tap X Y"}},
        {"hold", {Op::Hold, 3, 3, "hold X Y SECONDS"}},
        {"drag", {Op::Drag, 5, 5, "drag X1 Y1 X2 Y2 SECONDS"}},
        {"press", {Op::Press, 1, 1, "press PATH"}},
        {"until", {Op::Until, 1, 2, "until PATH [SECONDS]"}},
        {"expect", {Op::Expect, 1, 3, "expect PATH [text=TEXT] [interactable=yes|no]"}},
        {"expect-missing", {Op::ExpectMissing, 1, 1, "expect-missing PATH"}},
        {"back", {Op::Back, 0, 0, "back"}},
        {"space", {Op::Space, 0, 0, "space"}},
        {"pause", {Op::Pause, 0, 0, "pause"}},
        {"resume", {Op::Resume, 0, 0, "resume"}},
        {"focus-lost", {Op::FocusLost, 0, 0, "focus-lost"}},
        {"focus", {Op::Focus, 0, 0, "focus"}},
        {"quit", {Op::Quit, 0, 0, "quit"}},
        {"dump-ui", {Op::DumpUi, 0, 0, "dump-ui"}},
        {"status", {Op::Status, 0, 0, "status"}},
        {"save", {Op::Save, 0, 0, "save"}},
        {"screenshot", {Op::Screenshot, 1, 1, "screenshot FILE"}},
        {"monkey", {Op::Monkey, 1, 2, "monkey SECONDS [SEED]"}},
        {"type", {Op::Type, 1, 1, "type TEXT"}},
        {"away", {Op::Away, 1, 1, "away SECONDS"}},
        {"clock", {Op::Clock, 1, 1, "clock +SECONDS|-SECONDS"}},
        {"check-text", {Op::CheckText, 0, 0, "check-text"}},
        {"screens", {Op::Screens, 0, 1, "screens [SETTINGS-FILE]"}},
    };
    return commands;
}

// Fills the command from its words; an empty result means it is well formed.
std::string ReadArguments(ScriptCommand& c, const std::vector<std::string>& args) {
    // Stores the time twice, as seconds at the end of numbers and as frames; an empty result means
    // it was accepted.
    auto seconds = [&](const std::string& word, const char* what, bool allowZero) -> std::string {
        double v = 0.0;
        if (!ParseNumber(word, v)) return std::string(what) + " is not a number: \"" + word + "\"";
        if (v < 0.0 || (!allowZero && v == 0.0))
            return std::string(what) + (allowZero ? " must not be negative" : " must be above 0");
        if (v > kMaxScriptSeconds) return std::string(what) + " is too long (at most 10000000 seconds)";
        c.numbers.push_back(v);
        c.frames = ToFrames(v);
        return {};
    };
    auto coordinate = [&](const std::string& word, bool isX) -> std::string {
        double v = 0.0;
        const char* axis = isX ? "x" : "y";
        if (!ParseNumber(word, v)) return std::string(axis) + " is not a number: \"" + word + "\"";
        const double limit = isX ? kCanvasWidth : kCanvasHeight;
        if (v < 0.0 || v > limit)
            return std::string(axis) + " must be from 0 to " + (isX ? "360" : "640") +
                   " (the 360 x 640 canvas)";
        c.numbers.push_back(v);
        return {};
    };
    // The braced list is evaluated in full, left to right, before the first error is picked, so
    // numbers keeps the order of the words: "hold 10 20 1.5" gives 10, 20, 1.5 and 90 frames. A
    // failed command may be half filled, but ParseScript drops it.
    auto first = [](std::initializer_list<std::string> errors) {
        for (const std::string& e : errors)
            if (!e.empty()) return e;
        return std::string{};
    };
    switch (c.op) {
        case Op::Wait:
            return seconds(args[0], "the time", true);
        case Op::Frames: {
            uint64_t n = 0;
            if (!ParseWhole(args[0], n))
                return "the frame count must be a whole number >= 0: \"" + args[0] + "\"";
            // Compared as a double before the cast, since a 64-bit unsigned count may not fit the
            // signed field.
            if (static_cast<double>(n) > kMaxScriptSeconds * 60.0) return "the frame count is too large";
            c.frames = static_cast<int64_t>(n);
            return {};
        }
        case Op::Tap:
            return first({coordinate(args[0], true), coordinate(args[1], false)});
        case Op::Hold:
            return first(
                {coordinate(args[0], true), coordinate(args[1], false), seconds(args[2], "the time", true)});
        case Op::Drag:
            return first({coordinate(args[0], true), coordinate(args[1], false), coordinate(args[2], true),
                          coordinate(args[3], false), seconds(args[4], "the time", true)});
        case Op::Press:
        case Op::ExpectMissing:
        case Op::Screenshot:
            c.path = args[0];
            return {};
        case Op::Type:
            c.text = args[0];
            return {};
        case Op::Screens:
            if (!args.empty()) c.path = args[0];
            return {};
        case Op::Until:
            c.path = args[0];
            // The default limit takes the same way as a written one: 30 in numbers and 1800
            // frames.
            return args.size() > 1 ? seconds(args[1], "the time limit", false) : seconds("30", "", false);
        case Op::Expect:
            c.path = args[0];
            for (std::size_t i = 1; i < args.size(); ++i) {
                const std::string& a = args[i];
                // A second text= falls through to the error below. "text=" with nothing after it
                // sets an empty text, which differs from giving none.
                if (a.rfind("text=", 0) == 0 && !c.text) {
                    c.text = a.substr(5);
                } else if (a.rfind("interactable=", 0) == 0 && !c.interactable) {
                    const std::string v = a.substr(13);
                    if (v != "yes" && v != "no") return "interactable= takes yes or no, not \"" + v + "\"";
                    c.interactable = v == "yes";
                } else {
                    return "expect takes text=TEXT and interactable=yes|no, once each; not \"" + a + "\"";
                }
            }
            return {};
        case Op::Away: {
            uint64_t n = 0;
            if (!ParseWhole(args[0], n) || n == 0)
                return "the time away must be a whole number of seconds above 0: \"" + args[0] + "\"";
            if (static_cast<double>(n) > kMaxScriptSeconds)
                return "the time away is too long (at most 10000000 seconds)";
            c.numbers.push_back(static_cast<double>(n));
            return {};
        }
        case Op::Clock: {
            const std::string& word = args[0];
            uint64_t n = 0;
            // The sign is cut off before the number is read, and ParseWhole refuses another, so
            // "+-5" fails.
            if (word.size() < 2 || (word[0] != '+' && word[0] != '-') || !ParseWhole(word.substr(1), n) ||
                n == 0)
                return "the clock moves by +SECONDS or -SECONDS, a whole number above 0: \"" + word + "\"";
            if (static_cast<double>(n) > kMaxScriptSeconds)
                return "the clock move is too large (at most 10000000 seconds)";
            c.numbers.push_back(word[0] == '-' ? -static_cast<double>(n) : static_cast<double>(n));
            return {};
        }
        case Op::Monkey: {
            if (std::string e = seconds(args[0], "the time", true); !e.empty()) return e;
            if (args.size() > 1) {
                uint64_t seed = 0;
                if (!ParseWhole(args[1], seed))
                    return "the seed must be a whole number >= 0: \"" + args[1] + "\"";
                c.seed = seed;
            }
            return {};
        }
        // Left for the commands without arguments, whose words the count check has already limited
        // to the name.
        default:
            return {};
    }
}

}  // namespace

ScriptParse ParseScript(std::string_view text) {
    ScriptParse result;
    int lineNumber = 0;
    // An empty script passes once as a blank line and gives neither commands nor errors. A final
    // line break does not start another line.
    while (!text.empty() || lineNumber == 0) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before any continue, so blank and comment lines keep the numbers in step with
        // the script.
        ++lineNumber;
        auto fail = [&](const std::string& why) {
            result.errors.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            fail(error);
            continue;
        }
        if (words.empty()) continue;
        const auto it = Commands().find(words[0]);
        if (it == Commands().end()) {
            fail("unknown command \"" + words[0] + "\"");
            continue;
        }
        const Shape& shape = it->second;
        const std::vector<std::string> args(words.begin() + 1, words.end());
        if (args.size() < shape.minArgs || args.size() > shape.maxArgs) {
            fail("wrong number of arguments; write: " + std::string(shape.usage));
            continue;
        }
        ScriptCommand c;
        c.op = shape.op;
        c.line = lineNumber;
        // Keeps the line as written, with its quotes and comment; only carriage returns and spaces
        // at the end go.
        c.source = std::string(line);
        while (!c.source.empty() && (c.source.back() == '\r' || c.source.back() == ' ')) c.source.pop_back();
        if (std::string why = ReadArguments(c, args); !why.empty()) {
            fail(words[0] + ": " + why);
            continue;
        }
        result.script.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace app
