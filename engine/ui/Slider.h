#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace engine::ui

template <>
struct engine::reflect::EnumNames<engine::ui::SliderDirection> {
    static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

namespace engine::ui {

// A value between minValue and maxValue shown by a fill rect and a handle; dragging or tapping sets it.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    BoundEvent<float> onValueChanged;
    TAPCAST_FIELDS(Slider, Selectable, minValue, maxValue, wholeNumbers, direction, fillRect, handleRect,
                   onValueChanged, value)
    TAPCAST_METHODS(Slider, engine::Component, SetValue)

    float GetValue() const { return value; }
    // Clamped (and rounded for whole numbers); raises onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 along the slider.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void Awake() override;

  private:
    float Clean(float v) const;
    void UpdateVisuals();
    void SetFromScreen(Vector2 screen);

    float value = 0.0f;
};

}  // namespace engine::ui
