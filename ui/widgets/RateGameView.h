#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

struct RateGameResult;

// The main screen's side of the comment-rating game: the start button (shown while a game may start), the
// like and ban buttons of the running game, and the opener of the result popup when a game ends.
class RateGameView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> startButton;

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void OnStartClick();
    void OnLikeClick();
    void OnBanClick();

    TAPCAST_FIELDS(RateGameView, engine::Component, startButton)
    TAPCAST_METHODS(RateGameView, engine::Component, OnStartClick, OnLikeClick, OnBanClick)

  private:
    void OnResult(const RateGameResult& result);
    bool hooked = false;
};
