#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"

// A frame-by-frame picture on the object's image: after `delay`, each frame of `sprite` for `stepTime`,
// then again while looping; a pass that does not loop stops on its last frame.
class StepAnimation : public engine::Component {
  public:
    std::vector<std::string> sprite;
    float delay = 0.0f;
    float stepTime = 0.1f;
    bool isLoop = true;
    TAPCAST_FIELDS(StepAnimation, engine::Component, sprite, delay, stepTime, isLoop)

    void Start() override;
    // No effect while playing.
    void Play();
    // No effect unless playing; shows frame 0.
    void Stop();
    bool isPlaying() const { return playing; }
    int frame() const { return current; }

  private:
    engine::ui::Image* Picture();
    void Show(int index);
    engine::Routine StepRoutine();

    engine::Ref<engine::ui::Image> image;
    engine::RoutineHandle routine;
    bool playing = false;
    int current = 0;
};
