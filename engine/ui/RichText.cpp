/*
 * Turns markup into styled runs in one left-to-right scan. Characters gather in a pending buffer,
 * and each understood tag flushes that buffer before it changes the bold depth or the colour
 * stack, so text keeps the style it was read under. The plain text is built alongside the runs.
 */
#include "engine/ui/RichText.h"

#include <charconv>

#include "engine/Reflect.h"

namespace engine::ui {

namespace {

// Wraps the array because a bare float[4] cannot be a vector element.
struct ColorState {
    float rgba[4];
};

}  // namespace

RichText RichText::Parse(std::string_view markup) {
    RichText out;
    int boldDepth = 0;
    std::vector<ColorState> colors;
    std::string pending;

    auto flush = [&] {
        if (pending.empty()) return;
        TextRun run;
        run.text = std::move(pending);
        // A moved-from string has an unspecified value, so it is cleared before it gathers more
        // text.
        pending.clear();
        run.bold = boldDepth > 0;
        if (!colors.empty()) {
            run.hasColor = true;
            for (int i = 0; i < 4; ++i) run.color[i] = colors.back().rgba[i];
        }
        out.plain += run.text;
        out.runs.push_back(std::move(run));
    };

    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            const std::size_t close = markup.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = markup.substr(i + 1, close - i - 1);
                bool understood = true;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    // A closing tag with nothing open is dropped from the text and leaves the
                    // depth at zero.
                    if (boldDepth > 0) --boldDepth;
                } else if (tag == "/color") {
                    flush();
                    if (!colors.empty()) colors.pop_back();
                } else if (tag.starts_with("color=")) {
                    ColorState c{{1, 1, 1, 1}};
                    if (reflect::ParseHtmlColor(tag.substr(6), c.rgba)) {
                        flush();
                        colors.push_back(c);
                    } else {
                        understood = false;
                    }
                } else if (tag.starts_with("sprite=")) {
                    const std::string_view digits = tag.substr(7);
                    int index = -1;
                    const auto [end, ec] =
                        std::from_chars(digits.data(), digits.data() + digits.size(), index);
                    // The whole tail must be a number: 3 passes, while 3x stops early and -1 is
                    // negative, so both stay literal.
                    if (ec == std::errc() && end == digits.data() + digits.size() && index >= 0 &&
                        !digits.empty()) {
                        flush();
                        TextRun run;
                        run.sprite = index;
                        run.bold = boldDepth > 0;
                        out.plain += "[sprite " + std::to_string(index) + "]";
                        out.runs.push_back(std::move(run));
                    } else {
                        understood = false;
                    }
                } else {
                    understood = false;
                }
                if (understood) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // When a tag was not understood, only its opening bracket is added here and the scan
        // resumes right behind it, so a valid tag that starts before the same closing bracket is
        // still found.
        pending += markup[i];
        ++i;
    }
    flush();
    return out;
}

}  // namespace engine::ui
