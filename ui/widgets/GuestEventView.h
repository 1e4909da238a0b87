#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"

// The guest streamer's offer button under its window: shown while the event is offered (the event
// controller drives the window, the REC icon and the timer panel itself).
class GuestEventView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> offerButton;

    void Update() override;
    void OnOfferClick();

    TAPCAST_FIELDS(GuestEventView, engine::Component, offerButton)
    TAPCAST_METHODS(GuestEventView, engine::Component, OnOfferClick)
};
