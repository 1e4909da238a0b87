#pragma once

#include <string>

namespace app::desktop {

// Test-only scenes for the window and the screenshot, until the game's own scenes draw something:
// "still" holds images (flat, filled, sliced), rich texts, a mask, a faded group and 3D placeholders;
// "busy" adds a few hundred widgets that change every frame. False for any other name.
bool RegisterFixtureScene(const std::string& name);

}  // namespace app::desktop
