/*
 * Finds what surrounds a graphic by asking from its own object at each call, and holds the
 * out-of-line bodies of Image and Text.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
    return engine::detail::ComponentCast<RectTransform>(transform());
}

Canvas* Graphic::canvas() const {
    return Canvas::NearestOf(*transform());
}

float Graphic::EffectiveAlpha() const {
    return color.a * CanvasGroup::GroupAlpha(*gameObject());
}

void Image::SetFillAmount(float value) {
    // NaN is caught first, since comparisons against it are false and a clamp may let it through.
    fillAmount = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
}

RichText Text::Parsed() const {
    if (richText) return RichText::Parse(text);
    // Without markup the whole string, even an empty one, becomes one run.
    RichText plain;
    plain.plain = text;
    TextRun run;
    run.text = text;
    plain.runs.push_back(run);
    return plain;
}

std::string Text::plainText() const {
    return richText ? RichText::Parse(text).plain : text;
}

}  // namespace engine::ui
