#pragma once

namespace engine {

// Registers the presentation components (animators, clip players, audio, particles, video, lights,
// renderers, cameras) by name, so templates can name them. Safe to call more than once.
void RegisterPresentationComponents();

}  // namespace engine
