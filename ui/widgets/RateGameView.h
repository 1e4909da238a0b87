#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

struct RateGameResult;

// The main screen's side of the comment-rating game: the start button's press (the controller switches its
// faces), the like, ban and close controls of the running game, and the opener of the result popup when a
// game ends.
class RateGameView : public engine::Component {
  public:
    void Start() override;
    void OnDestroy() override;

    void OnStartClick();
    void OnLikeClick();
    void OnBanClick();
    // The game's close control: the game ends with what was answered so far.
    void OnCloseClick();

    TAPCAST_FIELDS(RateGameView, engine::Component)
    TAPCAST_METHODS(RateGameView, engine::Component, OnStartClick, OnLikeClick, OnBanClick, OnCloseClick)

  private:
    void OnResult(const RateGameResult& result);
    bool hooked = false;
};
