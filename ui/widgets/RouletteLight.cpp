/*
 * Runs one endless blink routine over the lamps. Init collects them if none were given and stops
 * an earlier routine first, so two never flip isOn against each other.
 */
#include "ui/widgets/RouletteLight.h"

#include "engine/GameObject.h"

void RouletteLight::Init() {
    if (light.empty()) InitLightArray();
    if (routine) StopRoutine(routine);
    routine = StartRoutine(BlinkRoutine());
}

void RouletteLight::InitLightArray() {
    light.clear();
    // The object's own image is the background of the search, not a lamp.
    for (engine::ui::Image* image : GetComponentsInChildren<engine::ui::Image>(true))
        if (image->gameObject() != gameObject()) light.emplace_back(image);
}

void RouletteLight::OnEnable() {
    if (selfActivate) Init();
}

void RouletteLight::OnDisable() {
    if (selfActivate && routine) StopRoutine(routine);
    routine = {};
}

void RouletteLight::Apply() {
    // With isOn false lamps 0, 2 and 4 are lit; with isOn true, lamps 1, 3 and 5.
    for (std::size_t i = 0; i < light.size(); ++i)
        if (light[i]) light[i]->color = ((i % 2 == 1) == isOn) ? lightOn : lightOff;
}

engine::Routine RouletteLight::BlinkRoutine() {
    bool first = true;
    for (;;) {
        // The first pass paints the current phase without flipping it.
        if (!first) isOn = !isOn;
        first = false;
        Apply();
        co_await engine::WaitForSeconds(0.5);
    }
}
