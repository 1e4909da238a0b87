#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/UIAnswerButton.h"
#include "ui/widgets/UIButtonSetup.h"

// The reward layout the remote "conf_reward_mode" asks for; any value but 0 is two buttons.
enum class ConfRewardMode : int { OneButton = 0, TwoButton = 1 };

// The invitation to a conference: a random title, accept or refuse.
class ConferenceInvitationPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> name;
    TAPCAST_FIELDS(ConferenceInvitationPopup, BasePopup, name)
    TAPCAST_METHODS(ConferenceInvitationPopup, BasePopup, OnButtonClick, OnNo, OnEscapeButtonClick)

    void Init() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override;
    void OnButtonClick();
    void OnYes();
    void OnNo();
};

// The conference itself: a welcome screen with a loading bar, then three questions, each followed by the
// audience's reaction. The back key ends the conference at once and gives the room back; the question
// counter starts again with every conference.
class ConferenceQuestionPopup : public BasePopup {
  public:
    static inline engine::Event<Data::PersonType> OnConferenceReactionEvent;
    static inline engine::Event<> OnAnsweredEvent;
    static inline engine::Event<> OnNewQuestionAppearEvent;
    static constexpr int kQuestions = 3;

    engine::Ref<engine::GameObject> questionScreen;
    engine::Ref<engine::GameObject> welcomeScreen;
    engine::Ref<engine::GameObject> reactionScreen;
    engine::Ref<engine::ui::Text> confName;
    engine::Ref<engine::ui::Image> fakeLoading;
    engine::Ref<engine::ui::Text> reactionText1;
    engine::Ref<engine::ui::Text> reactionText2;
    engine::Ref<engine::Transform> buttonsParent;
    std::vector<engine::Ref<engine::GameObject>> clouds;
    engine::Ref<engine::ui::Text> questionLabel;
    TAPCAST_FIELDS(ConferenceQuestionPopup, BasePopup, questionScreen, welcomeScreen, reactionScreen,
                   confName, fakeLoading, reactionText1, reactionText2, buttonsParent, clouds, questionLabel)

    std::vector<engine::Ref<UIAnswerButton>> answerButtons;
    int32_t currentIndex = 1;
    bool isSubscribed = false;
    bool isFakeLoading = false;
    float fakeLoadingProgress = 0;

    void Init() override;
    void Update() override;
    void OnShadeClickHandler() override {}
    void OnEscapeButtonClick() override;
    void OnDestroy() override;
    void AnswerHandler(Data::PersonType type);

    void QuestionSetActive(bool active);
    void ReactionScreenSetActive(bool active);
    void WelcomeScreenSetActive(bool active);
    static bool IsShowWelcomeScreen();
    void HideClouds();
    void CloudSetActive(int index, bool active);
    void UpdateReactionText();

  private:
    engine::Routine ReactionRoutine();
    void FinishConference();
    bool answering_ = false;
};

// The conference's reward: viewers, subscribers and soft currency; free, or multiplied after a video.
class ConferencePopup : public BasePopup {
  public:
    static inline engine::Event<> OnGetConferenceRewardEvent;
    static inline std::string confName;

    engine::Ref<engine::ui::Text> viewersAmount;
    engine::Ref<engine::ui::Text> subscribersAmount;
    engine::Ref<engine::ui::Text> moneyLabel;
    engine::Ref<UIButtonSetup> blueButtonGet;
    engine::Ref<engine::ui::Text> adsButtonText;
    TAPCAST_FIELDS(ConferencePopup, BasePopup, viewersAmount, subscribersAmount, moneyLabel, blueButtonGet,
                   adsButtonText)
    TAPCAST_METHODS(ConferencePopup, BasePopup, OnButtonClick)

    double viewers = 0;
    double subscribers = 0;
    double money = 0;
    static ConfRewardMode mode();
    double Factor() const { return mode() == ConfRewardMode::OneButton ? 3 : 2; }

    void Init() override;
    void OnShow() override;
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { OnButtonClick(); }
    void OnButtonClick();

  private:
    void Pay(double factor);
};
