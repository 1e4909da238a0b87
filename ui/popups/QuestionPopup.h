#pragma once

#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/wardrobe/BaseAvatar.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/UIAnswerButton.h"

enum class QuestionPopupState : int { None = 0, Shown = 1, Right = 2, Correct = 3 };

// A viewer's question with one answer per trait. A friendly or charismatic answer is paid through the
// money popup; an aggressive one offends the viewers and pays nothing.
class QuestionPopup : public BasePopup {
  public:
    static inline engine::Event<> NegativeAnswerEvent;
    static inline engine::Event<> OnCompleteEvent;

    engine::Ref<engine::Transform> buttonsParent;
    engine::Ref<engine::ui::Text> userNameLabel;
    engine::Ref<engine::ui::Text> questionLabel;
    engine::Ref<engine::ui::Image> personIcon;
    TAPCAST_FIELDS(QuestionPopup, BasePopup, buttonsParent, userNameLabel, questionLabel, personIcon)

    std::vector<engine::Ref<UIAnswerButton>> answerButtons;
    // The avatar catalogue the viewer's picture is drawn from.
    static BaseAvatar* baseAvatar() { return BaseAvatar::Instance(); }
    int32_t currentIndex = 1;

    void Init() override;
    void OnShow() override;
    void OnDestroy() override;
    void AnswerHandler(Data::PersonType type);
    // The money an answer pays: the whole part of a drawn factor times the active income.
    static double DrawMoney();

  private:
    void Unhook();
    // Every button hooked once, whatever the number of openings.
    std::vector<engine::Ref<UIAnswerButton>> hooked_;
};

// The money of a paid answer: free, or tripled after a rewarded video. Every way out pays the free sum.
class AddMoneyPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> rewardAmountLabel;
    TAPCAST_FIELDS(AddMoneyPopup, BasePopup, rewardAmountLabel)
    TAPCAST_METHODS(AddMoneyPopup, BasePopup, OnCollectButtonClick)

    static constexpr int32_t kRewardMultiply = 3;
    double amount = 0;

    void Setup(double money);
    void OnShow() override;
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { OnCollectButtonClick(); }
    void OnCollectButtonClick();
};
