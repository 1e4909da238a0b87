#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"

// The icon that flies from the room to the interface when a clothing item is updated.
class FlyingVisualIcon : public engine::Component {
  public:
    static inline engine::Event<> OnVisualUpdatedEvent;
    engine::Ref<engine::ui::Image> icon;
    float scaleTime = 1.0f;
    float movingTime = 0.5f;
    TAPCAST_FIELDS(FlyingVisualIcon, engine::Component, icon, scaleTime, movingTime)

    // From two world points, through the main camera, to the interface's 360 x 640 frame.
    void Show(engine::Vector3 startPos, engine::Vector3 endPos, const std::string& sprite);
    void Hide();
    // A viewport point (0..1 per axis) in the interface's reference frame, centred on its middle.
    static engine::Vector3 FixPosition(engine::Vector3 viewport);
    void Move(engine::Vector3 end);
};
