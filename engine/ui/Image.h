#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

}  // namespace engine::ui

template <>
struct engine::reflect::EnumNames<engine::ui::ImageType> {
    static constexpr std::string_view names[] = {"Simple", "Sliced", "Tiled", "Filled"};
};
template <>
struct engine::reflect::EnumNames<engine::ui::FillMethod> {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                                 "Radial360"};
};

namespace engine::ui {

// A picture (a sprite by name), plain, nine-sliced, tiled or partly filled.
class Image : public Graphic {
  public:
    // The sprite's resource name; empty for none (a plain coloured rectangle).
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // How much of a filled image shows, 0..1; set it through SetFillAmount, which clamps.
    float fillAmount = 1.0f;
    TAPCAST_FIELDS(Image, Graphic, sprite, type, fillMethod, fillOrigin, fillClockwise, preserveAspect,
                   fillAmount)

    // Clamped to 0..1; a value that is not a number counts as 0.
    void SetFillAmount(float value);
    void SetSprite(std::string name) { sprite = std::move(name); }
};

}  // namespace engine::ui
