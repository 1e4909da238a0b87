#pragma once

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Tween.h"

// A speech bubble that pops in, stays `showTime` seconds and shrinks away.
class InfoBubble : public engine::Component {
  public:
    engine::Ref<engine::GameObject> bubbleTransform;
    float showTime = 3.0f;
    TAPCAST_FIELDS(InfoBubble, engine::Component, bubbleTransform, showTime)

    bool isActive() const { return isActive_; }
    void Start() override { ForceHide(); }
    void ForceHide();
    // Nothing while it shows already.
    void Show();
    void OnDestroy() override { sequence_.Kill(); }

  private:
    bool isActive_ = false;
    engine::Sequence sequence_;
};
