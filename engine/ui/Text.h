#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

}  // namespace engine::ui

template <>
struct engine::reflect::EnumNames<engine::ui::FontStyle> {
    static constexpr std::string_view names[] = {"Normal", "Bold", "Italic", "BoldAndItalic"};
};

namespace engine::ui {

// A label. With richText on, <b>, <color=#RRGGBB[AA]> and <sprite=N> tags style the text.
class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    TAPCAST_FIELDS(Text, Graphic, text, fontSize, fontStyle, alignment, richText)

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // The runs a renderer draws (one plain run when richText is off).
    RichText Parsed() const;
    // The text as a player reads it (tags removed).
    std::string plainText() const;
};

}  // namespace engine::ui
