#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One line of a play script. Coordinates are reference-canvas units (360 x 640, origin lower left, as the
// UI dump prints them); times are game seconds.
struct ScriptCommand {
    enum class Op {
        Wait,           // wait S
        Frames,         // frames N
        Tap,            // tap X Y
        Hold,           // hold X Y S
        Drag,           // drag X1 Y1 X2 Y2 S
        Press,          // press PATH
        Until,          // until PATH [S]
        Expect,         // expect PATH [text=TEXT] [interactable=yes|no]
        ExpectMissing,  // expect-missing PATH
        Back,
        Space,
        Pause,
        Resume,
        FocusLost,
        Focus,
        Quit,
        DumpUi,
        Status,
        Save,
        Screenshot,  // screenshot FILE
        Monkey,      // monkey S [SEED]
        Type,        // type TEXT (into the text field that has the focus)
        Away,        // away S: quit, let S seconds pass on both clocks, start again as a returning player
        Clock,       // clock +S | clock -S: set the device's clock S seconds ahead or behind
        CheckText,   // check-text: every text on screen fits its box and stays clear of the others
        Screens,     // screens [SETTINGS]: the screen in every language and size of the screenshot settings
    };
    Op op = Op::Wait;
    int line = 0;
    std::string source;           // the line as written, for messages
    std::vector<double> numbers;  // coordinates and seconds, in the order written
    int64_t frames = 0;           // frames N, and every time above as whole frames
    std::string path;             // the UI path, or the screenshot's file
    std::optional<std::string> text;
    std::optional<bool> interactable;
    std::optional<uint64_t> seed;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

struct ScriptParse {
    Script script;
    std::vector<std::string> errors;  // "line 3: unknown command "tapp"", in line order
    bool ok() const { return errors.empty(); }
};

// Reads a whole script. One command a line; "#" outside quotes starts a comment; blank lines are skipped.
// A word may be written in double quotes (with \" \\ \n inside) to hold blanks or a "#".
ScriptParse ParseScript(std::string_view text);

// The longest run a single command may ask for, in game seconds (about four months).
inline constexpr double kMaxScriptSeconds = 1.0e7;
// The default limit of "until", in game seconds.
inline constexpr double kDefaultUntilSeconds = 30.0;

}  // namespace app
