#pragma once

// Registers the game's component classes that scenes and templates name.
void RegisterGameComponents();
// Registers the game's scenes with the scene manager, in build order (the first is loaded at start).
void RegisterGameScenes();
