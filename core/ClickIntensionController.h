#pragma once

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"

#include "core/BaseController.h"

// How hard the player is tapping, 0..1: every tap on the room adds stepUp, and it falls back toward 0 by
// itself. Published every frame raw and smoothed, for the shake, the zoom, the vibration and the streamer.
class ClickIntensionController : public BaseController {
  public:
    static inline engine::Event<float> IntensionChangedEvent;
    static inline engine::Event<float> SmoothIntensionChangedEvent;

    float stepUp = 0.1f;
    float stepDown = 1.0f;
    float smooth = 4.0f;
    bool isDebug = true;
    engine::Ref<engine::GameObject> debugElement;
    engine::Ref<engine::ui::Image> indicator;
    engine::Ref<engine::ui::Image> indicatorSmooth;

    float intension = 0.0f;
    float intensionSmooth = 0.0f;

    void Subscribe() override;
    void UnSubscribe() override;
    void Init() override;
    void CustomeUpdate() override;

    void OnClickPositionHandler(engine::Vector3 screenPosition);

    TAPCAST_FIELDS(ClickIntensionController, BaseController, stepUp, stepDown, smooth, isDebug, debugElement,
                   indicator, indicatorSmooth)
};
