/*
 * Copies the width of requiredRect to the rects once, in Start, so a later change of that width
 * does not reach them.
 */
#include "ui/widgets/UIWightCorrector.h"

#include "engine/Screen.h"

void UIWightCorrector::Start() {
    screenSize = engine::Vector2{static_cast<float>(engine::Screen::width()),
                                 static_cast<float>(engine::Screen::height())};
    if (!requiredRect) return;
    const float width = requiredRect->rect().width;
    for (const auto& rect : rects) {
        if (!rect) continue;
        rect->SetSizeDelta(engine::Vector2{width, rect->sizeDelta().y});
    }
}
