#pragma once

#include <string>

// Registers the game's component classes that scenes and templates name.
void RegisterGameComponents();
// Registers the game's scenes with the scene manager, in build order (the first is loaded at start). False,
// logged and with the reason in *error, when the game's assets are missing or name no scene to start with.
bool RegisterGameScenes(std::string* error = nullptr);
