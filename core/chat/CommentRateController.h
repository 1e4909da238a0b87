#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/BaseController.h"
#include "core/chat/ChatMessage.h"
#include "core/chat/CommentRatePanel.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace PlayerSaveData {
class ProgressDataWrapper;
}

// How a game of comment rating ended and what it pays. The sum is the full (rewarded-video) one; the free
// take pays a third of it. Computed in double, so a large income never wraps, and a game of no comments
// pays nothing rather than dividing by zero.
struct RateGameResult {
    enum class Kind { NoAction, Lose, Win, Reward };
    Kind kind = Kind::NoAction;
    int correct = 0;
    int incorrect = 0;
    int all = 0;
    double amount = 0;

    // Win: income × RateGamePerfectCoef; Reward: income × correct / all × RateGameOrdinaryCoef; else 0.
    static RateGameResult Decide(int scores, int correct, int incorrect, int all, double activeIncome);
    // What the free take pays: a third (0.33) of the sum, in whole coins.
    double FreeAmount() const { return FreeShare(amount); }
    static double FreeShare(double sum);
    // The sums of a perfect and of an ordinary game for this active income.
    static double WinSum(double activeIncome);
    static double RewardSum(double activeIncome, int correct, int all);
};

// The comment-rating game: unlocks at a level (or from the second prestige), the first game free, every
// later one earned by letting the chat post RateGameCountForStart friendly or rude comments. The result
// waits in PendingResult until the player takes it; taking pays exactly once.
class CommentRateController : public BaseController {
  public:
    enum class ButtonFace { LockedByLevel, LockedByProgress, Available };

    static inline engine::Event<> CommentRateAvailableEvent;
    static inline engine::Event<bool> OnActivateEvent;
    static inline engine::Event<> OnCloseWithNoActionsEvent;
    // A result is ready to show (a view opens its popup); NoAction results are not announced.
    static inline engine::Event<const RateGameResult&> OnResultEvent;
    // The start button changed face or its progress bar moved.
    static inline engine::Event<> OnButtonChangedEvent;
    static inline float progressForStart = 0.0f;
    static inline CommentRateController* instance = nullptr;
    static constexpr const char* IsFirstTimeAvailableKey = "IsFirstTimeAvailable";

    engine::Ref<CommentRatePanel> ratePanel;
    // Scene references of the button's two looks and their groups (the faces below are what switch).
    engine::Ref<engine::GameObject> buttonAvailable;
    engine::Ref<engine::GameObject> buttonNotAvailable;
    // The unlock condition on the locked-by-level face ("LEVEL 3").
    engine::Ref<engine::ui::Text> conditionLabel;
    engine::Ref<engine::GameObject> groupActive;
    engine::Ref<engine::GameObject> groupNotActive;
    // The locked-by-progress face's bar: the friendly or rude chat messages counted toward the next game.
    engine::Ref<engine::ui::Image> visualProgressForStart;
    engine::Ref<engine::GameObject> chatButtonAvailable;
    engine::Ref<engine::GameObject> chatButtonLockedByProgress;
    engine::Ref<engine::GameObject> chatButtonLockedByLevel;
    float lerpDuration = 0.8f;

    // ---- state a view reads ----
    bool isAvailable() const;
    int MaxCountForStart() const;
    bool IsAvailableNow() const { return isAvailable() && canStart; }
    bool IsActive() const { return isActive; }
    bool CanStart() const { return canStart; }
    ButtonFace Face() const { return face; }
    float ProgressFill() const { return fill; }
    static bool IsFirstTimeAvailable();
    const std::optional<RateGameResult>& PendingResult() const { return pendingResult; }

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void CustomeUpdate() override;
    void OnDestroyCustom() override;

    // The rating button: starts a game when one may start.
    void OnButtonClick();
    void StartRate();
    void StopRate(std::function<void()> onComplete = {});
    void SetActive(bool active);
    void CheckProgressForStart();
    void IncrementProgressForStart(Data::TypeMessageSense sense);
    void ResetProgressForStart();
    void ChangeTargetFill();
    // The start progress bar shows the fill now.
    void RefreshProgressForStart();
    // The locked button's condition: the level the game unlocks at, in capitals.
    void RefreshTextOnButton();
    // The available face pops in.
    void StartAvailableAnimation();
    void NewLevelHandler();
    void CheatActivateRateGameHandler();
    void OnEscapeButtonPressedHandler();
    void OnEndHandler(int scores, int correct, int incorrect, int all);
    // The guest-streamer event began or ended: the chatter under an open game comes back when it ends.
    void OnStreamEventChangedHandler(bool active);
    // Takes the waiting result: the rewarded take pays the whole sum, the free one a third; both as soft
    // currency and level progress. Then the chat restarts and the button locks until the next progress.
    // False (nothing paid) when no result waits, so a repeated press pays nothing more.
    bool TakeResult(bool rewarded);
    // A result popup was dismissed (it paid what its take pays): the result is gone, the chat restarts and
    // the save is written.
    void OnResultDismissedHandler();
    void StartChat();

    TAPCAST_FIELDS(CommentRateController, BaseController, ratePanel, buttonAvailable, buttonNotAvailable,
                   conditionLabel, groupActive, groupNotActive, visualProgressForStart, chatButtonAvailable,
                   chatButtonLockedByProgress, chatButtonLockedByLevel, lerpDuration)

  private:
    void SetFace(ButtonFace value);
    // Opens the popup of the waiting result; when another popup refuses it, it is offered again once
    // that one has closed.
    void OfferResult();
    void OnPopupActiveHandler(int32_t popupType, bool active);
    static bool IsGuestEventRunning();

    bool canStart = false;
    bool isActive = false;
    bool isCollectProgress = false;
    float fill = 0.0f;
    float fillTarget = 0.0f;
    bool isFillChanging = false;
    float timeElapsed = 0.0f;
    ButtonFace face = ButtonFace::LockedByLevel;
    std::optional<RateGameResult> pendingResult;
    bool isResultOffered = false;
    PlayerSaveData::ProgressDataWrapper* subscribedProgress = nullptr;
    CommentRatePanel* subscribedPanel = nullptr;
    bool languageHooked = false;
};
