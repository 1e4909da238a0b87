#pragma once

// Registers the game's scenes with the scene manager, in build order (the first is loaded at start).
void RegisterGameScenes();
