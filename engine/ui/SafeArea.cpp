/*
 * Keeps one optional override rectangle for the whole program, which rect() prefers over the full
 * screen size, read anew on each call.
 */
#include "engine/ui/SafeArea.h"

#include <optional>

#include "engine/Screen.h"

namespace engine::ui {

namespace {

std::optional<Rect>& Custom() {
    static std::optional<Rect> area;
    return area;
}

}  // namespace

Rect SafeArea::rect() {
    if (Custom()) return *Custom();
    return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void SafeArea::Set(Rect area) {
    Custom() = area;
}

void SafeArea::Reset() {
    Custom().reset();
}

}  // namespace engine::ui
