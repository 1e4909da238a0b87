/*
 * Runs a comment-rating game as a loop driven by the score bar. Show grows the panel and then
 * starts a game, which sets the bar moving; when Update brings it to rest, CheckNextStep shows a
 * comment or ends the game. An answer settles the score and sets the bar moving again, so
 * isFillChanging_ is both the animation flag and the lock on input. The game ends through
 * OnEndEvent, after the last comment or from Close, and isEnded keeps that to one announcement.
 * Init comes before the first Show, as it caches the rect to resize.
 */
#include "core/chat/CommentRatePanel.h"

#include "ui/UIController.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/CustomeSoundController.h"
#include "core/chat/ChatController.h"
#include "data/config/Constants.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Tween.h"

using Data::Constants;
using Data::TypeMessageSense;

std::string CommentRatePanel::CounterText() const {
    return std::to_string(currentCounter_) + "/" + std::to_string(currentMaxCounter_);
}

void CommentRatePanel::Init() {
    currentRect =
        engine::Ref<engine::ui::RectTransform>(dynamic_cast<engine::ui::RectTransform*>(transform()));
    // The score bar fills from the left.
    if (engine::ui::Image* bar = progressFill.get()) {
        bar->type = engine::ui::ImageType::Filled;
        bar->fillMethod = engine::ui::FillMethod::Horizontal;
    }
    if (UIChatElement* line = message.get()) line->gameObject()->SetActive(false);
    hasMessage_ = false;
    HideElements();
}

void CommentRatePanel::ShowElements() {
    if (engine::GameObject* group = progressGroup.get()) group->SetActive(true);
    if (engine::ui::Text* label = counter.get()) label->gameObject()->SetActive(true);
    for (const auto& b : buttons)
        if (b) b->SetActive(true);
}

void CommentRatePanel::HideElements() {
    if (engine::GameObject* group = progressGroup.get()) group->SetActive(false);
    if (engine::ui::Text* label = counter.get()) label->gameObject()->SetActive(false);
    for (const auto& b : buttons)
        if (b) b->SetActive(false);
}

void CommentRatePanel::ResizeTo(engine::Vector2 size, engine::Ease ease, std::function<void()> then) {
    sizeTween.Kill();
    engine::ui::RectTransform* rect = currentRect.get();
    if (rect == nullptr) {
        // With no rect to animate, the callback still comes after openDuration, so the game starts
        // all the same.
        AfterOpenDelay(openDuration, std::move(then));
        return;
    }
    engine::Ref<CommentRatePanel> self(this);
    sizeTween = engine::Tweens::To([rect] { return rect->sizeDelta(); },
                                   [rect](engine::Vector2 v) { rect->SetSizeDelta(v); }, size, openDuration)
                    .SetEase(ease)
                    .SetTarget(this, [self] { return self.get() != nullptr; })
                    .OnComplete([self, then = std::move(then)] {
                        // Show and Hide pass callbacks holding a bare this, so they may run only
                        // while the panel still exists.
                        if (self.get() != nullptr && then) then();
                    });
}

void CommentRatePanel::ShakeMessage() {
    UIChatElement* line = message.get();
    if (line == nullptr) return;
    engine::Transform& t = *line->transform();
    engine::Tweens::Kill(&t, true);
    // A quick answer can land inside the half-second pop-in of ShowMessage; full scale is set by
    // hand so the comment doesn't stay part-grown once that tween is gone.
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::Tweens::ShakePosition(t, 0.5f, {30.0f, 0.0f, 0.0f}, 10, 90.0f);
}

void CommentRatePanel::MoneyIconAnimation(bool active) {
    coinTween.Kill();
    engine::Transform* coin = moneyIcon.get();
    if (coin == nullptr) return;
    if (!active) {
        coin->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        return;
    }
    coinTween = engine::Tweens::ShakeRotation(*coin, 0.5f, {0.0f, 0.0f, 25.0f}, 10, 90.0f).SetLoops(-1);
}

void CommentRatePanel::SetProgressColor(bool isPositive) {
    engine::ui::Image* bar = progressFill.get();
    if (bar == nullptr) return;
    const std::string& sprite = isPositive ? positiveSprite : negativeSprite;
    if (!sprite.empty()) bar->sprite = sprite;
}

// Uses a tween on a throwaway number as a timer: what counts is the time it takes, not the value.
// The number is shared because the lambdas outlive this call.
void CommentRatePanel::AfterOpenDelay(float seconds, std::function<void()> then) {
    // The panel's size change is a view matter; the game only waits for it.
    auto t = std::make_shared<float>(0.0f);
    engine::Ref<CommentRatePanel> self(this);
    engine::Tweens::To([t] { return *t; }, [t](float v) { *t = v; }, 1.0f, seconds)
        .SetTarget(this, [self] { return self.get() != nullptr; })
        .OnComplete([self, then = std::move(then)] {
            if (self.get() != nullptr && then) then();
        });
}

void CommentRatePanel::Show(std::function<void()> onComplete) {
    if (UIChatElement* line = message.get()) line->gameObject()->SetActive(false);
    hasMessage_ = false;
    ShowFast();
    ResizeTo(maximizeSize, engine::Ease::InBack, [this, onComplete = std::move(onComplete)] {
        ShowElements();
        StartNewGame();
        if (onComplete) onComplete();
    });
}

void CommentRatePanel::Hide(std::function<void()> onComplete) {
    HideElements();
    if (UIChatElement* line = message.get()) line->gameObject()->SetActive(false);
    hasMessage_ = false;
    // isOpen_ stays true until the panel has shrunk, so stopping the bar here is what keeps Update
    // from bringing up another comment meanwhile.
    isFillChanging_ = false;
    MoneyIconAnimation(false);
    ResizeTo(minimizeSize, engine::Ease::OutBack, [this, onComplete = std::move(onComplete)] {
        HideFast();
        if (onComplete) onComplete();
    });
}

void CommentRatePanel::ShowFast() {
    isOpen_ = true;
    gameObject()->SetActive(true);
}

void CommentRatePanel::HideFast() {
    isOpen_ = false;
    gameObject()->SetActive(false);
}

// Leaves messagesTypes and currentIndex alone, so the list of ten senses carries on across games:
// if one game uses six of a new list, the next begins at the seventh slot.
void CommentRatePanel::StartNewGame() {
    currentCounter_ = 0;
    currentMaxCounter_ = std::max(Constants::RateGameCountForStart(), 0);
    currentScores_ = 0;
    correctRateCount_ = 0;
    incorrectRateCount_ = 0;
    fill_ = 0.0f;
    if (engine::ui::Image* bar = progressFill.get()) bar->fillAmount = 0.0f;
    isEnded = false;
    RefreshCounter();
}

void CommentRatePanel::RefreshCounter() {
    if (engine::ui::Text* label = counter.get()) label->SetText(CounterText());
    ChangeTargetFill();
}

void CommentRatePanel::ChangeTargetFill() {
    // A game of no comments leaves the bar empty rather than dividing by zero.
    fillTarget_ = currentMaxCounter_ > 0
                      ? static_cast<float>(currentScores_) / static_cast<float>(currentMaxCounter_)
                      : 0.0f;
    // Set even when the target equals the fill, as at the start or after a mistake at score 0: the
    // next comment comes from the end of this wait, so without it the game would stall.
    isFillChanging_ = true;
    timeElapsed = 0.0f;
    MoneyIconAnimation(true);
    if (fillTarget_ > fill_) CustomeSoundController::PlayRateGameProgressMove();
}

void CommentRatePanel::Update() {
    if (!isFillChanging_) return;
    // Covers a growing share of the gap left: with lerpDuration 0.6 and 0.3 s elapsed, a fill of
    // 0.2 heading for 0.4 goes to 0.3 in this frame.
    fill_ += (fillTarget_ - fill_) * std::clamp(timeElapsed / lerpDuration, 0.0f, 1.0f);
    timeElapsed += engine::Time::deltaTime();
    engine::ui::Image* bar = progressFill.get();
    if (timeElapsed < lerpDuration) {
        if (bar != nullptr) bar->fillAmount = fill_;
        return;
    }
    fill_ = fillTarget_;
    if (bar != nullptr) bar->fillAmount = fill_;
    isFillChanging_ = false;
    timeElapsed = 0.0f;
    MoneyIconAnimation(false);
    // Comes last because an OnEndEvent listener may start a game, and clearing isFillChanging_
    // after that would stop its bar.
    CheckNextStep();
}

void CommentRatePanel::CheckNextStep() {
    if (!isOpen_ || isEnded) return;
    if (currentCounter_ < currentMaxCounter_) {
        ShowMessage();
    } else {
        isEnded = true;
        hasMessage_ = false;
        OnEndEvent.Invoke(currentScores_, correctRateCount_, incorrectRateCount_, currentMaxCounter_);
    }
}

std::vector<int> CommentRatePanel::NewSenseList() {
    std::vector<int> slots(10, static_cast<int>(TypeMessageSense::Good));
    std::vector<int> free{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int bad = Constants::BadCommentAppearPercent();
    // Whole tens count: 25 gives 2 rude slots, 9 gives none, 150 is held at 10.
    const int badSlots = bad > 9 ? std::min(bad / 10, 10) : 0;
    for (int i = 0; i < badSlots; ++i) {
        const int pick = engine::Random::Index(static_cast<int>(free.size()));
        slots[static_cast<std::size_t>(free[static_cast<std::size_t>(pick)])] =
            static_cast<int>(TypeMessageSense::Bad);
        // A picked slot leaves the pool; drawing it twice would give fewer rude comments than the
        // percentage asks for.
        free.erase(free.begin() + pick);
    }
    return slots;
}

void CommentRatePanel::ShowMessage() {
    // The list is used up or not drawn yet. The share of rude comments is therefore exact over a
    // list of ten, not over a game.
    if (currentIndex >= static_cast<int>(messagesTypes.size())) {
        messagesTypes = NewSenseList();
        currentIndex = 0;
    }
    const auto sense = static_cast<TypeMessageSense>(messagesTypes[static_cast<std::size_t>(currentIndex++)]);
    const bool rude = sense == TypeMessageSense::Bad;
    const int count = std::max(1, rude ? Constants::BadMessageCount() : Constants::GoodMessageCount());
    std::string key = std::string(rude ? Constants::LocKeyBadMessage : Constants::LocKeyGoodMessage) +
                      std::to_string(engine::Random::Range(1, count));
    const int nickname = engine::Random::Range(1, std::max(1, Constants::NicknameCount()));
    currentMessage_ = ChatMessage(0, UIController::GetRandomAvatar(), nickname, std::move(key), sense);
    hasMessage_ = true;
    if (UIChatElement* line = message.get()) {
        line->gameObject()->SetActive(true);
        line->RefreshMessage(currentMessage_.icon, currentMessage_.userNameIndex, currentMessage_.messageKey,
                             currentMessage_.sense);
        engine::Transform& t = *line->transform();
        engine::Tweens::Kill(&t);
        t.SetLocalScale({0.0f, 0.0f, 1.0f});
        engine::Tweens::Scale(t, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
    }
    OnMessageShownEvent.Invoke(currentMessage_);
    CustomeSoundController::PlayPopupOpen();
}

void CommentRatePanel::Answer(bool like) {
    // One answer per comment, and none while the bar still moves.
    if (isFillChanging_ || !hasMessage_ || isEnded) return;
    // Liking a friendly comment and banning a rude one are both right: for the ban this compares
    // false with false, which is true.
    const bool right = like == (currentMessage_.sense == TypeMessageSense::Good);
    if (right) {
        ++currentScores_;
        ++correctRateCount_;
        isPositive_ = true;
        SetProgressColor(true);
        if (like) {
            CustomeSoundController::PlayRateGameLike();
        } else {
            CustomeSoundController::PlayRateGameDislike();
        }
        // Listeners run before the counter moves on: they find the new score, but currentCounter_
        // still leaves out this answer.
        OnCorrectEvent.Invoke();
        (like ? OnLikeEvent : OnBanEvent).Invoke(true);
    } else {
        ShakeMessage();
        ++incorrectRateCount_;
        // With a penalty of 2, a score of 1 drops to 0, not -1. The inner max keeps the upper
        // bound from falling below the lower, which std::clamp doesn't allow.
        currentScores_ =
            std::clamp(currentScores_ - Constants::RatePenalty(), 0, std::max(currentMaxCounter_, 0));
        isPositive_ = false;
        SetProgressColor(false);
        OnMistakeEvent.Invoke();
        (like ? OnLikeEvent : OnBanEvent).Invoke(false);
        CustomeSoundController::PlayRateGameError();
    }
    currentMessage_.SetResponded();
    hasMessage_ = false;
    // Right and wrong answers both use up a comment, so the game's length is fixed. Of ten, three
    // right and then one wrong at penalty 1 give 4/10 and a target of 0.2.
    ++currentCounter_;
    RefreshCounter();
}

void CommentRatePanel::Close() {
    if (isEnded) return;
    isEnded = true;
    hasMessage_ = false;
    // Leaving early reports the score so far with the full number of comments, for example 3 right
    // and 0 wrong of 10.
    OnEndEvent.Invoke(currentScores_, correctRateCount_, incorrectRateCount_, currentMaxCounter_);
}
