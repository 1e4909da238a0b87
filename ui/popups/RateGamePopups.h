#pragma once

#include <cstdint>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "ui/popups/StreamPopups.h"

// What the won and the rewarded rating-game results share: a sum of soft currency that a rewarded video
// pays whole and the free take (the collect button, a tap on the backdrop, the back key) pays a third of.
// Each result pays once; then the popup's own event tells the rating game the player has dismissed it.
class RateGamePaidPopup : public StreamPopupBase {
  public:
    engine::Ref<engine::ui::Text> descriptionLabel;
    engine::Ref<engine::ui::Text> moneyLabel;
    // The take button's face: the third it pays.
    engine::Ref<engine::ui::Text> takeLabel;
    // The video button's face: the whole sum its video pays.
    engine::Ref<engine::ui::Text> videoLabel;
    // The full sum, kept whole as a double so a large income never wraps.
    double amount = 0;
    int32_t correctRateCount = 0;
    int32_t allRateCount = 0;

    TAPCAST_FIELDS(RateGamePaidPopup, StreamPopupBase, descriptionLabel, moneyLabel, takeLabel, videoLabel)
    TAPCAST_METHODS(RateGamePaidPopup, StreamPopupBase, OnCollectButtonClick)

    void Setup(int32_t correct, int32_t all);
    // The free take: a third of the sum.
    void OnCollectButtonClick();
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { OnCollectButtonClick(); }
    void OnShow() override {
        Relabel();
        taken = false;
    }

  protected:
    virtual double Amount(double activeIncome) const { return activeIncome * 0; }
    virtual const char* DescriptionKey() const { return ""; }
    virtual void RaiseTaken() {}

  private:
    bool taken = false;
};

// A perfect game: the active income × RateGamePerfectCoef. Opening it counts a won game.
class RateGameWinPopup : public RateGamePaidPopup {
  public:
    static inline engine::Event<> GetRateGameWinEvent;
    void Init() override;
    TAPCAST_FIELDS(RateGameWinPopup, RateGamePaidPopup)

  protected:
    double Amount(double activeIncome) const override;
    const char* DescriptionKey() const override { return "win_description"; }
    void RaiseTaken() override { GetRateGameWinEvent.Invoke(); }
};

// An ordinary game: the active income × the share rated right × RateGameOrdinaryCoef.
class RateGameRewardPopup : public RateGamePaidPopup {
  public:
    static inline engine::Event<> GetRateGameRewardEvent;
    TAPCAST_FIELDS(RateGameRewardPopup, RateGamePaidPopup)

  protected:
    double Amount(double activeIncome) const override;
    const char* DescriptionKey() const override { return "chatgame_reward_description"; }
    void RaiseTaken() override { GetRateGameRewardEvent.Invoke(); }
};

// A failed game: the score only. However it closes (its button, the backdrop, the back key) it tells the
// rating game once.
class RateGameLosePopup : public StreamPopupBase {
  public:
    static inline engine::Event<> GetRateGameLoseEvent;
    engine::Ref<engine::ui::Text> descriptionLabel;
    int32_t incorrectRateCount = 0;
    int32_t allRateCount = 0;

    TAPCAST_FIELDS(RateGameLosePopup, StreamPopupBase, descriptionLabel)
    TAPCAST_METHODS(RateGameLosePopup, StreamPopupBase, OnCloseButtonClick)

    void Setup(int32_t incorrect, int32_t all);
    void OnShow() override {
        Relabel();
        closed = false;
    }
    void OnCloseButtonClick();
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { OnCloseButtonClick(); }
    void OnClose();

  private:
    bool closed = false;
};

void RegisterRateGamePopups();
