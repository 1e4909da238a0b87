#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"

// The guest streamer on the main screen: the offer button while the event is offered, and the time left
// while the guest is on. It reads the event controller every frame and keeps no state of its own.
class GuestEventView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> offerButton;
    engine::Ref<engine::GameObject> timerPanel;
    engine::Ref<engine::ui::Text> timerLabel;

    void Update() override;
    void OnOfferClick();

    TAPCAST_FIELDS(GuestEventView, engine::Component, offerButton, timerPanel, timerLabel)
    TAPCAST_METHODS(GuestEventView, engine::Component, OnOfferClick)
};
