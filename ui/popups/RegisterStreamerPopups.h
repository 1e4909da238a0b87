#pragma once

// Registers the streamer's component classes (figure, face, sex and skin, outfit, dressing room, start
// customisation) and its state behaviours, which scenes, templates and animator data name.
void RegisterStreamerComponents();
