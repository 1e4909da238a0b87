#pragma once

#include <functional>
#include <vector>

#include "core/chat/ChatMessage.h"
#include "core/chat/UIChatElement.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Math.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// One game of comment rating: comments come one at a time, the player likes the friendly ones and bans the
// rude ones. A right answer adds a point, a wrong one costs RatePenalty (never below 0); the score bar moves
// after every answer and the next comment waits for it.
class CommentRatePanel : public engine::Component {
  public:
    // The game ended or was left: score, right answers, wrong answers, comments in the game.
    engine::Event<int, int, int, int> OnEndEvent;
    static inline engine::Event<> OnCorrectEvent;
    static inline engine::Event<> OnMistakeEvent;
    static inline engine::Event<bool> OnLikeEvent;
    static inline engine::Event<bool> OnBanEvent;
    // A new comment is on show (a view animates it in).
    engine::Event<const ChatMessage&> OnMessageShownEvent;

    // The panel's size closed (over the chat) and open.
    engine::Vector2 minimizeSize{136.0f, 40.0f};
    engine::Vector2 maximizeSize{184.0f, 200.0f};
    engine::Ref<engine::ui::Text> counter;
    engine::Ref<UIChatElement> message;
    // The score bar: its group, its fill, the fill's picture after a right and after a wrong answer.
    engine::Ref<engine::GameObject> progressGroup;
    engine::Ref<engine::ui::Image> progressFill;
    std::string positiveSprite;
    std::string negativeSprite;
    // The like and ban buttons and the close control.
    std::vector<engine::Ref<engine::GameObject>> buttons;
    // The coin at the bar's end, shaking while the bar moves.
    engine::Ref<engine::Transform> moneyIcon;
    float lerpDuration = 0.6f;
    float openDuration = 0.5f;

    // ---- state a view reads ----
    int currentCounter() const { return currentCounter_; }
    int currentMaxCounter() const { return currentMaxCounter_; }
    int currentScores() const { return currentScores_; }
    int correctRateCount() const { return correctRateCount_; }
    int incorrectRateCount() const { return incorrectRateCount_; }
    const ChatMessage& currentMessage() const { return currentMessage_; }
    bool hasMessage() const { return hasMessage_; }
    bool isFillChanging() const { return isFillChanging_; }
    float fill() const { return fill_; }
    float fillTarget() const { return fillTarget_; }
    // The last answer was right (the bar's look).
    bool isPositive() const { return isPositive_; }
    bool isOpen() const { return isOpen_; }
    std::string CounterText() const;

    void Init();
    void Show(std::function<void()> onComplete = {});
    void Hide(std::function<void()> onComplete = {});
    void ShowFast();
    void HideFast();
    // The score bar, the counter and the buttons.
    void ShowElements();
    void HideElements();
    // A wrong answer shakes the comment sideways.
    void ShakeMessage();
    void MoneyIconAnimation(bool active);
    void SetProgressColor(bool isPositive);
    void StartNewGame();
    void RefreshCounter();
    void ChangeTargetFill();
    void OnLikeButtonClick() { Answer(true); }
    void OnDislikeButtonClick() { Answer(false); }
    void Close();
    void ShowMessage();
    void CheckNextStep();
    void Update() override;

    // Ten slots: rude in BadCommentAppearPercent / 10 of them (at most ten), friendly in the rest.
    static std::vector<int> NewSenseList();

    TAPCAST_FIELDS(CommentRatePanel, engine::Component, minimizeSize, maximizeSize, counter, message,
                   progressGroup, progressFill, positiveSprite, negativeSprite, buttons, moneyIcon,
                   lerpDuration, openDuration)

  private:
    void Answer(bool like);
    void AfterOpenDelay(float seconds, std::function<void()> then);
    void ResizeTo(engine::Vector2 size, engine::Ease ease, std::function<void()> then);

    // The panel's own rect, cached at Init.
    engine::Ref<engine::ui::RectTransform> currentRect;
    engine::Tween sizeTween;
    engine::Tween coinTween;
    int currentCounter_ = 0;
    int currentMaxCounter_ = 0;
    int currentScores_ = 0;
    int correctRateCount_ = 0;
    int incorrectRateCount_ = 0;
    ChatMessage currentMessage_;
    bool hasMessage_ = false;
    std::vector<int> messagesTypes;
    int currentIndex = 0;
    float fill_ = 0.0f;
    float fillTarget_ = 0.0f;
    bool isFillChanging_ = false;
    float timeElapsed = 0.0f;
    bool isPositive_ = true;
    bool isOpen_ = false;
    bool isEnded = false;
};
