#pragma once

#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"

enum class ButtonParameters {
    ActiveColor = 0,
    NotActiveColor = 1,
    ActiveShadowColor = 2,
    NotActiveShadowColor = 3,
    ActiveTextColor = 4,
    NotActiveTextColor = 5
};

template <>
struct engine::reflect::EnumNames<ButtonParameters> {
    static constexpr std::string_view names[] = {"ActiveColor",       "NotActiveColor",
                                                 "ActiveShadowColor", "NotActiveShadowColor",
                                                 "ActiveTextColor",   "NotActiveTextColor"};
};

// Colours of one button that differ from the palette.
class UIButtonCustomColors : public engine::Component {
  public:
    struct Pair {
        ButtonParameters parameter = ButtonParameters::ActiveColor;
        engine::Color color = engine::Color::white();
        TAPCAST_FIELDS(Pair, engine::reflect::NoBase, parameter, color)
    };
    std::vector<Pair> colors;
    TAPCAST_FIELDS(UIButtonCustomColors, engine::Component, colors)

    const std::vector<Pair>& Colors() const { return colors; }
    // The pair's colour, else the palette's.
    engine::Color GetColor(ButtonParameters parameter) const;
    // The palette colour of the parameter (the text colours included, so a label never turns magenta).
    static engine::Color GetDefaultColor(ButtonParameters parameter);
    // Colours the graphic; false when the palette colour was used.
    bool SetColorToGraphic(ButtonParameters parameter, engine::ui::Graphic* graphic) const;
};
