/*
 * Steps an image through a list of sprite names with a coroutine. Play starts the routine and Stop
 * ends it, both guarded by the shared playing flag, and each frame change goes through Show.
 */
#include "ui/widgets/StepAnimation.h"

#include <algorithm>

#include "engine/GameObject.h"

engine::ui::Image* StepAnimation::Picture() {
    if (!image) image = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
    return image.get();
}

void StepAnimation::Start() {
    if (!sprite.empty()) Show(0);
}

void StepAnimation::Show(int index) {
    if (sprite.empty()) return;
    // The empty check above keeps the upper bound from falling to -1. With 4 sprites, index 7
    // shows frame 3.
    current = std::clamp(index, 0, static_cast<int>(sprite.size()) - 1);
    if (auto* picture = Picture()) picture->SetSprite(sprite[static_cast<std::size_t>(current)]);
}

void StepAnimation::Play() {
    if (playing) return;
    playing = true;
    routine = StartRoutine(StepRoutine());
}

void StepAnimation::Stop() {
    if (!playing) return;
    playing = false;
    StopRoutine(routine);
    Show(0);
}

engine::Routine StepAnimation::StepRoutine() {
    // A step never shorter than a frame, so a zero step time cannot spin inside one frame.
    const double step = std::max(0.016, static_cast<double>(stepTime));
    while (playing) {
        if (delay > 0.0f) co_await engine::WaitForSeconds(delay);
        for (int i = 0; i < static_cast<int>(sprite.size()) && playing; ++i) {
            Show(i);
            co_await engine::WaitForSeconds(step);
        }
        if (!isLoop) playing = false;
        // With no sprites the loop above awaits nothing, so this wait is what lets a looping pass
        // without a delay yield.
        if (sprite.empty()) co_await engine::WaitForSeconds(step);
    }
}
