#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

// The main screen's side of the comment-rating game: the start button (shown while a game may start), the
// like and ban buttons of the running game. The rating game opens its own result popup.
class RateGameView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> startButton;

    void Update() override;

    void OnStartClick();
    void OnLikeClick();
    void OnBanClick();

    TAPCAST_FIELDS(RateGameView, engine::Component, startButton)
    TAPCAST_METHODS(RateGameView, engine::Component, OnStartClick, OnLikeClick, OnBanClick)
};
