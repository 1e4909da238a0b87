#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "core/stream/StreamGameUI.h"
#include "ui/popups/BasePopup.h"

// The stream popups' shared part: the texts of the shared buttons and rows are set from their keys at
// each opening, so they follow the language in use.
class StreamPopupBase : public BasePopup {
  public:
    std::vector<engine::Ref<engine::ui::Text>> labels;
    std::vector<std::string> labelKeys;

    void OnShow() override { Relabel(); }
    void Relabel();

    TAPCAST_FIELDS(StreamPopupBase, BasePopup, labels, labelKeys)
};

// The game chooser: one cell per game of the stream controller's catalogue, in its order; a pick starts
// the recording of that game and closes the chooser. A cell without a game of its own is hidden.
class ChooseGamePopup : public StreamPopupBase {
  public:
    std::vector<engine::Ref<StreamGameUI>> gameCells;

    void OnShow() override;
    void PickGame(const StreamGame& game);
    void Close() { Hide(); }
    void OnDestroy() override;

    TAPCAST_FIELDS(ChooseGamePopup, StreamPopupBase, gameCells)
    TAPCAST_METHODS(ChooseGamePopup, StreamPopupBase, Close)

  private:
    bool picked = false;
    std::vector<std::pair<engine::Ref<StreamGameUI>, engine::Event<const StreamGame&>::Token>> listening;
};

// Offers to finish the recording at once for hard currency. The controller charges only while recording;
// the popup also takes one press per opening, so a burst of presses charges once.
class SkipStreamPopup : public StreamPopupBase {
  public:
    engine::Ref<engine::ui::Text> priceLabel;
    engine::Ref<engine::ui::Text> timeLabel;

    void OnShow() override;
    void SkipForHard();
    // The rewarded video was watched to its end: the recording finishes without a charge.
    void OnRewardSuccess() override;

    TAPCAST_FIELDS(SkipStreamPopup, StreamPopupBase, priceLabel, timeLabel)
    TAPCAST_METHODS(SkipStreamPopup, StreamPopupBase, SkipForHard, Close)

    void Close() { Hide(); }

  private:
    bool pressed = false;
};

// The finished stream: its rating and the reward for publishing it. The rating is drawn once per opening,
// so the shown sum is the sum paid; the take pays once.
class StreamRewardPopup : public StreamPopupBase {
  public:
    engine::Ref<engine::ui::Text> amountLabel;
    engine::Ref<engine::ui::Text> ratingLabel;

    void OnShow() override;
    void Take();
    // The rewarded video was watched to its end: the stream is published for twice the sum.
    void OnRewardSuccess() override;

    TAPCAST_FIELDS(StreamRewardPopup, StreamPopupBase, amountLabel, ratingLabel)
    TAPCAST_METHODS(StreamRewardPopup, StreamPopupBase, Take, Close)

    void Close() { Hide(); }

  private:
    int perfomance = 0;
    bool taken = false;
};

// The end of a comment-rating game: won, lost or a share of the reward. The row shows what the free take
// pays (a third of the sum, nothing for a lost game), the video button the whole sum its video pays. Either
// take, a tap on the backdrop or the back key takes the waiting result once and restarts the chat.
class RateGameResultPopup : public StreamPopupBase {
  public:
    engine::Ref<engine::ui::Text> amountLabel;
    engine::Ref<engine::ui::Text> scoreLabel;
    engine::Ref<engine::ui::Text> videoLabel;

    void OnShow() override;
    void Take();
    void Close() { Take(); }
    // The rewarded video was watched to its end: the whole sum, once.
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { Take(); }

    TAPCAST_FIELDS(RateGameResultPopup, StreamPopupBase, amountLabel, scoreLabel, videoLabel)
    TAPCAST_METHODS(RateGameResultPopup, StreamPopupBase, Take, Close)

  private:
    void TakeAndReport(bool rewarded);
    bool taken = false;
};

// The guest streamer's offer: a free start, or while the waiting period after an event lasts, its countdown
// and a start for a rewarded video or for hard currency ("joint_stream_mode" says which are offered). One
// start per opening, so a burst of presses charges once. Too few crystals greys the crystal button; a tap on
// it then tells the player so, with a way to the store.
class GuestEventPopup : public StreamPopupBase {
  public:
    engine::Ref<engine::GameObject> startButton;
    engine::Ref<engine::GameObject> waitingView;
    engine::Ref<engine::ui::Text> countdownLabel;
    engine::Ref<engine::ui::Text> priceLabel;
    engine::Ref<engine::GameObject> videoButton;
    engine::Ref<engine::GameObject> crystalButton;
    engine::Ref<engine::GameObject> noBitzPopup;

    void Init() override;
    void OnShow() override;
    void OnDefaultHide() override;
    void OnDestroy() override;
    void Update() override;
    // Rebuilds the view from the event's spans; the countdown's colon blinks at each call.
    void Refresh();
    void StartFree();
    void TryBuyForBitz();
    // The too-few-crystals panel's button: the offer closes and the store opens.
    void CloseNoBitzPopup();
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void Close() { Hide(); }

    TAPCAST_FIELDS(GuestEventPopup, StreamPopupBase, startButton, waitingView, countdownLabel, priceLabel,
                   videoButton, crystalButton, noBitzPopup)
    TAPCAST_METHODS(GuestEventPopup, StreamPopupBase, StartFree, TryBuyForBitz, CloseNoBitzPopup, Close)

  private:
    void HookTick(bool hook);
    // The crystal button's look follows the balance; a grey one still answers a tap with the panel.
    void RefreshCrystalButton();
    bool pressed = false;
    bool isDividerDots = true;
    bool tickHooked = false;
    bool onScreenSet = false;
};

void RegisterStreamPopups();
