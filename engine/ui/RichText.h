#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// One stretch of text drawn with one style, or one inline sprite.
struct TextRun {
    std::string text;
    bool bold = false;
    // Colour from the innermost open <color> tag; when hasColor is false the label's own colour applies.
    bool hasColor = false;
    float color[4] = {1, 1, 1, 1};
    // Index of an inline sprite (<sprite=N>); -1 for a text run.
    int sprite = -1;
};

struct RichText {
    std::vector<TextRun> runs;
    // The text as a reader sees it: tags removed, each sprite shown as "[sprite N]".
    std::string plain;

    // Splits markup into runs. Understood tags: <b> </b> <color=#RRGGBB> <color=#RRGGBBAA> </color>
    // <sprite=N>; anything else, including a malformed tag, stays literal text. Unclosed tags simply run to
    // the end.
    static RichText Parse(std::string_view markup);
};

}  // namespace engine::ui
