#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

// The main screen's side of the comment-rating game: the start button's press (the controller switches its
// faces), the like, ban and close controls of the running game. The rating game opens its own result popup.
class RateGameView : public engine::Component {
  public:
    void OnStartClick();
    void OnLikeClick();
    void OnBanClick();
    // The game's close control: the game ends with what was answered so far.
    void OnCloseClick();

    TAPCAST_FIELDS(RateGameView, engine::Component)
    TAPCAST_METHODS(RateGameView, engine::Component, OnStartClick, OnLikeClick, OnBanClick, OnCloseClick)
};
