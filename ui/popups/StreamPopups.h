#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "core/stream/StreamGameUI.h"
#include "services/FirebaseAnalytics.h"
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

namespace Kestrova::Windows::Tools {
class SlicedProgressBar;
}

// The game chooser: built once per scene from the stream controller's catalogue, one cell per game in its
// order and an empty cell last. A pick closes the chooser and, once it has closed, starts that game.
class ChooseGamePopup : public StreamPopupBase {
  public:
    Controllers::StreamController* streamController = nullptr;
    std::string streamGameUIPrefab = "Popups/StreamGameCell";
    std::string emptyGamePrefab = "Popups/StreamGameEmptyCell";
    engine::Ref<engine::Transform> gamesGroup;
    bool isInited = false;

    // The first call builds the cells; later openings reuse them.
    void Setup(Controllers::StreamController* controller);
    void OnShow() override;
    void OnShadeClickHandler() override;
    void Close() { Hide(); }
    void OnDestroy() override;

    TAPCAST_FIELDS(ChooseGamePopup, StreamPopupBase, streamGameUIPrefab, emptyGamePrefab, gamesGroup)
    TAPCAST_METHODS(ChooseGamePopup, StreamPopupBase, Close)

  private:
    void PickGame(const StreamGame& game);
    bool picked = false;
    std::vector<std::pair<engine::Ref<StreamGameUI>, engine::Event<const StreamGame&>::Token>> listening;
};

// Offers to finish the recording at once for hard currency or a rewarded video. Too little hard currency
// opens the store once this popup has closed. One press per opening, so a burst of presses charges once.
class SkipStreamPopup : public StreamPopupBase {
  public:
    Controllers::StreamController* streamController = nullptr;
    engine::Ref<engine::ui::Text> hardAmount;
    engine::Ref<engine::ui::Text> timeLabel;

    void Setup(Controllers::StreamController* controller);
    void OnShow() override;
    // The price falls and the time runs down while the offer is open: both follow, so the price shown is
    // the price the pay button charges.
    void Update() override;
    // The pay button.
    void SkipByHardCurrency();
    // The rewarded video was watched to its end: the recording finishes without a charge.
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void Close() { Hide(); }

    TAPCAST_FIELDS(SkipStreamPopup, StreamPopupBase, hardAmount, timeLabel)
    TAPCAST_METHODS(SkipStreamPopup, StreamPopupBase, SkipByHardCurrency, Close)

  private:
    void ShowPriceAndTime();
    bool pressed = false;
    // What the labels were last given, so an unchanged figure is not formatted again.
    int shownPrice_ = std::numeric_limits<int>::min();
    int shownTime_ = std::numeric_limits<int>::min();
    std::string shownPriceText_;
    std::string shownTimeText_;
};

// The finished recording, ready to go out: publishing leads to the stream's reward.
class ReadyToPublishStreamPopup : public StreamPopupBase {
  public:
    Controllers::StreamController* streamController = nullptr;

    void Setup(Controllers::StreamController* controller) { streamController = controller; }
    // Closes, then opens the reward.
    void Publish();
    void Close() { Hide(); }

    TAPCAST_FIELDS(ReadyToPublishStreamPopup, StreamPopupBase)
    TAPCAST_METHODS(ReadyToPublishStreamPopup, StreamPopupBase, Publish, Close)
};

// The finished stream's reward. It first shows the rating of the video: the rating panel grows, the slider
// fills to the rating, the best rating makes the smile rock, and then the reward and the buttons grow in
// (about 6 s in all, in game time). The rating is drawn once per opening, so the shown sum is the sum paid;
// the take pays once, twice the sum after a rewarded video, and the income bonus once either way.
class StreamRewardPopup : public StreamPopupBase {
  public:
    Controllers::StreamController* streamController = nullptr;
    engine::Ref<engine::ui::Text> videoNumber;
    engine::Ref<engine::ui::Text> perfomanceLabel;
    engine::Ref<engine::ui::Text> rewardLabel;
    engine::Ref<engine::ui::Text> amount;
    engine::Ref<engine::ui::Text> incomePercAmount;
    engine::Ref<engine::ui::Image> gamePreview;
    engine::Ref<engine::ui::RectTransform> rewardPanelRect;
    engine::Ref<engine::Transform> ratingPanel;
    engine::Ref<engine::Transform> rewardPanel;
    engine::Ref<engine::Transform> buttonsPanel;
    engine::Ref<engine::Transform> sliderHandler;
    engine::Ref<engine::Transform> maxSmile;
    engine::Ref<Kestrova::Windows::Tools::SlicedProgressBar> perfomanceSlider;
    int32_t randomPerfomanceValue = 0;
    double softReward = 0;
    double incomePerc = 0;
    int32_t stateCount = 3;

    // The catalogue of the stream controller, or null without one.
    const StreamGamesSettings* streamGamesSettings() const;
    void Setup(Controllers::StreamController* controller);
    void OnShow() override;
    void OnDefaultHide() override;
    void OnDestroy() override;
    // The take button (also a tap on the backdrop and the back key).
    void Get();
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { Get(); }
    // The show has reached its end: the reward and the buttons have grown in.
    bool IsShowFinished() const { return showFinished; }

    TAPCAST_FIELDS(StreamRewardPopup, StreamPopupBase, videoNumber, perfomanceLabel, rewardLabel, amount,
                   incomePercAmount, gamePreview, rewardPanelRect, ratingPanel, rewardPanel, buttonsPanel,
                   sliderHandler, maxSmile, perfomanceSlider, stateCount)
    TAPCAST_METHODS(StreamRewardPopup, StreamPopupBase, Get)

  private:
    engine::Routine ShowRoutine();
    void StopShow();
    void Publish(bool doubled);
    engine::RoutineHandle showRoutine;
    bool taken = false;
    bool showFinished = false;
};

// The guest streamer's offer. With no event running and no waiting time pending it offers a free start;
// while an event runs it shows the event's countdown; after an event, during the waiting time, a blinking
// countdown and a start for a rewarded video, for hard currency, or both ("joint_stream_mode" says which).
// A start is handed to the event controller through OnStartStreamClickEvent, once per opening. Too little
// hard currency greys the crystal button; a tap on it then tells the player so, with a way to the store.
class EventPopup : public StreamPopupBase {
  public:
    // Set while the popup is on screen: the backdrops stay as they are.
    static inline bool OnScreen = false;
    // A start was chosen (its kind is in StreamerEventController::StreamEventStartType).
    engine::Event<> OnStartStreamClickEvent;
    engine::Event<> OnStopStreamEvent;

    engine::Ref<engine::ui::Text> timeLabel;
    engine::Ref<UIButtonSetup> button;
    engine::Ref<UIButtonSetup> buttonBitz;
    engine::Ref<engine::GameObject> enabledContainer;
    engine::Ref<engine::GameObject> disabledContainer;
    // Shown instead of both containers while an event runs.
    engine::Ref<engine::GameObject> inProgressContainer;
    engine::Ref<engine::GameObject> noBitzPopup;
    int32_t bitzPrice = 10;
    bool isDividerDots = true;

    // Online and in free-reward mode: the waiting time never applies.
    bool isReadyForFree() const;

    void Init() override;
    void OnDefaultHide() override;
    void OnDestroy() override;
    void Update() override;
    // Rebuilds the view; the event controller calls it while the popup is shown.
    void Refresh();
    void OnButtonClick();
    void TryBuyForBitz();
    void OnBitzSuccess();
    // The too-few-crystals panel's button: the offer closes and the store opens.
    void CloseNoBitzPopup();
    void StartEventInProgressTimer();
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void Close() { Hide(); }

    TAPCAST_FIELDS(EventPopup, StreamPopupBase, timeLabel, button, buttonBitz, enabledContainer,
                   disabledContainer, inProgressContainer, noBitzPopup)
    TAPCAST_METHODS(EventPopup, StreamPopupBase, OnButtonClick, TryBuyForBitz, CloseNoBitzPopup, Close)

  private:
    void ShowCountdown(int seconds);
    void RefreshButtons();
    void RefreshBitzButton();
    // Hands the start to the event controller and closes; false when a start was chosen already.
    bool StartAs(Data::StreamEventStartType type);
    bool pressed = false;
    bool onScreenSet = false;
};

void RegisterStreamPopups();
