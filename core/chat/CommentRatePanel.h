#pragma once

#include <functional>
#include <vector>

#include "core/chat/ChatMessage.h"
#include "core/chat/UIChatElement.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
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

    engine::Ref<engine::ui::Text> counter;
    engine::Ref<UIChatElement> message;
    engine::Ref<engine::GameObject> progressGroup;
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

    TAPCAST_FIELDS(CommentRatePanel, engine::Component, counter, message, progressGroup, lerpDuration,
                   openDuration)

  private:
    void Answer(bool like);
    void AfterOpenDelay(float seconds, std::function<void()> then);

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
