/*
 * Holds the screen size in two process-wide numbers that SetResolution changes together or not at
 * all, so 0 x 640 is logged and changes neither.
 */
#include "engine/Screen.h"

#include <string>

#include "engine/Debug.h"

namespace engine {

namespace {
int g_width = 360;
int g_height = 640;
}  // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Debug::LogError("Screen size " + std::to_string(width) + " x " + std::to_string(height) + " refused");
        return;
    }
    g_width = width;
    g_height = height;
}

}  // namespace engine
