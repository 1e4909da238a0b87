#pragma once

#include <string_view>

namespace engine {

// The easing curves of tweens and sequences. Each maps progress 0..1 to eased progress (0 at 0, 1 at 1);
// back and elastic overshoot, bounce stays within 0..1.
enum class Ease {
    Unset,  // the tween's default (OutQuad)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease used when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far back eases swing past their ends.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for progress t (clamped to 0..1). `overshoot` is the back eases' swing; for elastic eases
// it is the amplitude (values below 1 count as 1, the default overshoot means 1) and `period` the oscillation
// period (0 = 0.3, or 0.45 for InOutElastic).
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.0f);

// "OutBack" -> Ease::OutBack; false for an unknown name (data files name eases).
bool ParseEase(std::string_view name, Ease& out);
std::string_view EaseName(Ease ease);

}  // namespace engine
