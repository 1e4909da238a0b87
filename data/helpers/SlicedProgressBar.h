#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/RectTransform.h"

namespace Kestrova::Windows::Tools {

enum class Direction { LeftToRight = 0, RightToLeft = 1, DownToTop = 2, TopToDown = 3 };

}  // namespace Kestrova::Windows::Tools

template <>
struct engine::reflect::EnumNames<Kestrova::Windows::Tools::Direction> {
    static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "DownToTop", "TopToDown"};
};

namespace Kestrova::Windows::Tools {

// A bar for sliced (nine-patch) fill images: it moves FillRect's anchors instead of stretching the
// image, so the image keeps its corners and is only uncovered as the value grows.
class SlicedProgressBar : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> FillRect;
    Direction direction = Direction::LeftToRight;
    float fillValue = 0.0f;
    TAPCAST_FIELDS(SlicedProgressBar, engine::Component, FillRect, direction, fillValue)

    float fillAmount() const { return fillValue; }
    // Stores the value limited to [0, 1] (NaN gives 0) and fits FillRect's anchors to it along the axis of
    // direction, with zero offsets on that axis; the other axis is left as it is.
    void SetFillAmount(float value);
    // Pins FillRect's drawable child to its left middle at the size of the whole bar, so that the image
    // keeps its full size while FillRect uncovers part of it.
    void RefreshFIllImageSize();
};

}  // namespace Kestrova::Windows::Tools
