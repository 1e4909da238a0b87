#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/BaseController.h"
#include "core/TapGenerator.h"
#include "core/stream/ServerSpan.h"
#include "core/stream/StreamButton.h"
#include "core/stream/StreamPanel.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

// One streamable game of the chooser.
struct StreamGame {
    int Id = 0;
    std::string NameKey;
    std::string Icon;
    std::string video;
    std::string videoPreview;
    TAPCAST_FIELDS(StreamGame, engine::reflect::NoBase, Id, NameKey, Icon, video, videoPreview)
};

// The catalogue of streamable games, in display order.
struct StreamGamesSettings {
    std::vector<StreamGame> StreamGames;
    TAPCAST_FIELDS(StreamGamesSettings, engine::reflect::NoBase, StreamGames)
    const std::vector<StreamGame>& GetStreamGames() const { return StreamGames; }
    // The first game with this id, or null.
    const StreamGame* GetStreamGame(int id) const;
};

namespace Controllers {

// Stream recording. The player picks a game; the recording runs for a target that grows with the streams
// already published, each counted tap adds a second, and once the target is reached (or skipped) the stream
// waits to be published for soft currency, level progress and a lasting income bonus. Its state lives in
// the save and in the "ActiveStream" span (measured on the server clock), so it runs on while the game is
// closed and is found in the right state at the next start. Views bind to the events below; the flows work
// without them.
class StreamController : public BaseController {
  public:
    enum class StreamState { Idle, Recording, AwaitingPublication };
    enum class SkipResult { Skipped, NotEnoughCurrency, NotRecording };

    // The stream controller of the running scene, or null; cleared when it is torn down, so a later scene
    // without one is not mistaken for a recording scene.
    static inline StreamController* instance = nullptr;
    // True when the recording view shows, false for the default and the awaiting-publication views.
    static inline engine::Event<bool> OnStateChangedEvent;

    // The button asks for the chooser (63), the reward (64) or the skip popup (65).
    engine::Event<int32_t> OnPopupRequestEvent;

    static constexpr const char* ActiveStreamKey = "ActiveStream";
    static constexpr int32_t kChooseGamePopup = 63;
    static constexpr int32_t kStreamRewardPopup = 64;
    static constexpr int32_t kSkipStreamPopup = 65;

    engine::Ref<StreamTapGenerator> streamTapGenerator;
    StreamGamesSettings streamGamesSettings;
    engine::Ref<StreamButton> streamButton;
    engine::Ref<StreamPanel> streamPanel;
    float doneAnimationTime = 1.0f;
    // Ratings of a published stream (the reward popup draws one).
    int stateCount = 3;
    float normalSpeed = 1.0f;

    // ---- queries ----
    bool IsStreamActive() const;
    StreamState State() const;
    StreamButtonState ButtonState() const { return buttonState; }
    bool IsButtonBlocked() const { return isButtonBlocked; }
    bool IsPanelActive() const { return isPanelActive; }
    int tapCount() const;
    const StreamGamesSettings& StreamGamesSettings_() const { return streamGamesSettings; }
    int GetCurrentTime() const;
    int GetTargetTime() const;
    int GetTimeLeft() const { return GetTargetTime() - GetCurrentTime(); }
    // Latches IsStreamFinished in the save the first time it finds the target reached.
    bool IsTimeUp();
    int GetSkipPrice() const;
    double GetSoftCoef(int perfomanceId) const;
    double GetIncomePerc(int perfomanceId) const;
    double GetStreamIncomePerc(int perfomanceId) const { return GetIncomePerc(perfomanceId) - 1.0; }
    double GetStreamRewardAmount(int perfomanceId) const;
    // The rating of the stream being published: the best while PositivePerfomanceCount > 0, else random.
    int DrawPerfomance() const;

    // ---- life cycle ----
    void Init() override;
    void PostInit() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void OnDestroyCustom() override;
    void OnDestroy() override;

    // ---- commands ----
    void Refresh();
    // Starts recording this game (from the chooser); nothing while a stream runs.
    bool StartStream(const StreamGame& game);
    void OnButtonClick();
    void OnClickHandler(engine::Vector3 tapPosition);
    void OnTactPassedHandler();
    void DressingRoomActivateHandler(bool active);
    void ShowDoneAnimation();
    void FinishStream();
    void ShowDefault(bool isForce);
    void ShowProgress();
    void ShowAwaitingPublication();
    void SetButtonState(StreamButtonState state);
    void SetStreamPanelActive(bool active);

    // Skips the rest of the recording for GetSkipPrice() hard currency. Charges only while recording, so a
    // second press finds the stream already finished and charges nothing.
    SkipResult SkipByHardCurrency();
    // The same after a rewarded video.
    SkipResult SkipByVideo();
    // Publishes the finished stream with this rating: pays its soft currency (twice after a rewarded video)
    // as currency and level progress, adds its income bonus once, and ends the stream. False (nothing paid)
    // unless the stream awaits publication, so a repeated press pays nothing more.
    // Pays the reward of that rating (twice over when doubled): shownSoft, the sum the reward popup showed,
    // when given, so a change of income during the popup's show changes nothing the player was promised.
    bool TakeReward(int perfomanceId, bool doubled, double shownSoft = -1.0);

    TAPCAST_FIELDS(StreamController, BaseController, streamTapGenerator, streamGamesSettings, streamButton,
                   streamPanel, doneAnimationTime, stateCount, normalSpeed)

  private:
    void HookTick(bool hook);
    void FinishBySkip();
    engine::Routine DoneAnimationRoutine();
    // The tap mark flies from the tap to the progress bar's handle; the panel reacts where it lands.
    void FlyTapMark(engine::Vector3 tapPosition);
    const ServerSpan& Span() const { return span; }

    ServerSpan span{ActiveStreamKey, TimerType::ActiveStream};
    StreamButtonState buttonState = StreamButtonState::Start;
    bool isButtonBlocked = false;
    bool isPanelActive = false;
    bool tickHooked = false;
    bool isDoneAnimating = false;
    void* subscribedUi = nullptr;
};

}  // namespace Controllers

using Controllers::StreamController;
