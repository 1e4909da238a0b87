#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// What a text does when even its smallest size does not fit its rect: wrap on past the rect, or end the
// last line that fits in "…".
enum class TextOverflow { Wrap, Ellipsis };

}  // namespace engine::ui

template <>
struct engine::reflect::EnumNames<engine::ui::FontStyle> {
    static constexpr std::string_view names[] = {"Normal", "Bold", "Italic", "BoldAndItalic"};
};

template <>
struct engine::reflect::EnumNames<engine::ui::TextOverflow> {
    static constexpr std::string_view names[] = {"Wrap", "Ellipsis"};
};

namespace engine::ui {

// A label. With richText on, <b>, <color=#RRGGBB[AA]> and <sprite=N> tags style the text. Words wrap at the
// rect's width; a text whose lines leave its rect shrinks, a pixel at a time, down to minFontSize, and past
// that follows overflow.
class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    int minFontSize = 12;
    TextOverflow overflow = TextOverflow::Wrap;
    TAPCAST_FIELDS(Text, Graphic, text, fontSize, fontStyle, alignment, richText, minFontSize, overflow)

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // The runs a renderer draws (one plain run when richText is off).
    RichText Parsed() const;
    // The text as a player reads it (tags removed).
    std::string plainText() const;
};

}  // namespace engine::ui
