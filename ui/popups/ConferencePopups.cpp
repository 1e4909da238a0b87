/*
 * Runs a conference through three popups: an invitation, a series of questions and a reward. The
 * invitation and the last question each ask UIController for the next step from their Hide
 * callback, so it opens once the earlier popup has gone. UIController::questionCount counts the
 * questions asked, and ConferencePopup::confName carries the title chosen by the invitation to the
 * welcome screen. Taking the reward or leaving by the back key during the questions ends in
 * EndConferenceMode.
 */
#include "ui/popups/ConferencePopups.h"

#include <cmath>

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/config/RemoteConfig.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "progression/quests/QuestEventHooks.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"
#include "ui/popups/AudienceRewards.h"
#include "ui/popups/ViewerOfferPopup.h"

using namespace AudienceRewards;

namespace {

// The numbered text keys start at 1, so a count of 1 or less gives 1 without drawing.
int Draw(int count) {
    return count > 1 ? engine::Random::Range(1, count) : 1;
}

// Equal or reversed bounds give lo, so a range configured as one value works too.
float Draw(float lo, float hi) {
    return lo < hi ? engine::Random::Range(lo, hi) : lo;
}

void SendOffer(OfferType state) {
    // Converted by number, so both enums must keep the same values in the same order. SendReward
    // relies on this for BonusType as well.
    FirebaseAnalytics::SendConferenceOfferEvent(static_cast<Data::OfferType>(state));
}

void SendReward(Data::OfferRewardType state, double soft, BonusType type) {
    FirebaseAnalytics::SendConferenceOfferRewardEvent(state, Sum(soft), static_cast<Data::BonusType>(type));
}

// The room comes back and other popups may open again.
void EndConferenceMode() {
    if (UIController* ui = UIController::instance) {
        ui->SwitchMainCanvasOn();
        ui->isConferenceOpened(false);
    }
    // Outside the test for the UI, so the next conference starts counting from zero even when no
    // controller exists.
    UIController::questionCount = 0;
    QuestEventHooks::ConferenceActiveEvent.Invoke(false);
}

}  // namespace

// ---- invitation ----

void ConferenceInvitationPopup::Init() {
    // Kept in a static field because the question popup shows the same title later on its welcome
    // screen.
    ConferencePopup::confName =
        Localized("conference_title_" + std::to_string(Draw(Data::Constants::ConferenceNamesCount())));
    SetLabel(name, ConferencePopup::confName);
    // The label depends on the object's name: "AcceptButton" gets the accept text, any other name
    // the refusal. Renaming the button in the template changes its text.
    for (const auto& b : buttons)
        if (b) b->SetText(Localized(b->gameObject()->name() == "AcceptButton" ? "accept" : "no_thanks"));
    SendOffer(OfferType::Shown);
}

void ConferenceInvitationPopup::OnButtonClick() {
    if (IsClosing()) return;
    // The conference opens once the invitation has gone: one popup holds the screen at a time.
    Hide([] {
        // The controller is looked up when the close ends, not when the button is pressed, as it
        // may be gone by then.
        if (UIController::instance != nullptr) (void)UIController::instance->OpenConferenceScreen();
    });
    CustomeSoundController::PlayButton();
    OnYes();
}

void ConferenceInvitationPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnEscapeButtonClick();
}

void ConferenceInvitationPopup::OnEscapeButtonClick() {
    // Both answers start a close, which sets IsClosing at once. A second press therefore stops
    // here or in OnButtonClick, and one showing reports either an acceptance or a refusal, not
    // both.
    if (IsClosing()) return;
    HideWithTimer();
    OnNo();
}

void ConferenceInvitationPopup::OnYes() {
    SendOffer(OfferType::Accepted);
}

void ConferenceInvitationPopup::OnNo() {
    SendOffer(OfferType::Declined);
}

// ---- the questions ----

bool ConferenceQuestionPopup::IsShowWelcomeScreen() {
    // Init raises the counter before asking, so 1 means the first question.
    return UIController::questionCount == 1;
}

// Prepares one question. It runs for the first one and again from ReactionRoutine for each that
// follows, so what belongs to the whole conference is guarded by the counter or by isSubscribed.
void ConferenceQuestionPopup::Init() {
    if (UIController* ui = UIController::instance) ui->isConferenceOpened(true);
    // Must be tested before the counter is raised, so the start of the conference is announced
    // once.
    if (UIController::questionCount == 0) QuestEventHooks::ConferenceActiveEvent.Invoke(true);
    QuestionSetActive(true);
    ++UIController::questionCount;
    currentIndex = Draw(Data::Constants::QuestionsCount());
    const std::string key = "conference_" + std::to_string(currentIndex);
    SetLabel(questionLabel, Localized(key));
    if (answerButtons.empty() && buttonsParent) {
        for (UIAnswerButton* b : buttonsParent->gameObject()->GetComponentsInChildren<UIAnswerButton>(false))
            answerButtons.emplace_back(b);
    }
    for (const auto& b : answerButtons) {
        if (!b) continue;
        static constexpr const char* kSuffix[] = {"_friendly", "_charismatic", "_aggressive"};
        // The answer's type picks the text. With question 7, a type of value 1 gives
        // "conference_7_charismatic"; a value of 4 gives the same, since 4 % 3 is 1.
        b->Init(key + kSuffix[static_cast<int>(b->CurrentType()) % 3]);
        b->SetActive(true);
        if (!isSubscribed) b->OnButtonClickEvent.Add(this, &ConferenceQuestionPopup::AnswerHandler);
    }
    // Set after the loop, so the first pass subscribes to all the buttons and later passes to
    // none.
    isSubscribed = true;
    answering_ = false;
    if (IsShowWelcomeScreen()) {
        isFakeLoading = true;
        if (fakeLoading) {
            fakeLoading->type = engine::ui::ImageType::Filled;
            fakeLoading->fillMethod = engine::ui::FillMethod::Horizontal;
        }
        fakeLoadingProgress = 0;
        if (fakeLoading) fakeLoading->SetFillAmount(0);
        WelcomeScreenSetActive(true);
        SetLabel(confName, ConferencePopup::confName);
    } else {
        WelcomeScreenSetActive(false);
    }
    ReactionScreenSetActive(false);
}

void ConferenceQuestionPopup::Update() {
    if (!isFakeLoading) return;
    // At 0.3 per second the bar fills in about 3.3 s. The last frame may pass 1, so the drawn
    // amount is capped.
    fakeLoadingProgress += 0.3f * engine::Time::deltaTime();
    if (fakeLoading) fakeLoading->SetFillAmount(std::min(fakeLoadingProgress, 1.0f));
    if (fakeLoadingProgress < 1.0f) return;
    isFakeLoading = false;
    WelcomeScreenSetActive(false);
    ReactionScreenSetActive(false);
    if (UIController* ui = UIController::instance) ui->CanSetActive(false);
}

void ConferenceQuestionPopup::AnswerHandler(Data::PersonType type) {
    // One answer per question, and none under the welcome screen or while closing.
    if (answering_ || isFakeLoading || IsClosing() || !gameObject()->activeInHierarchy()) return;
    answering_ = true;
    // Init switches the buttons on again when it prepares the next question.
    for (const auto& b : answerButtons)
        if (b) b->SetActive(false);
    StartRoutine(ReactionRoutine());
    OnConferenceReactionEvent.Invoke(type);
    OnAnsweredEvent.Invoke();
}

engine::Routine ConferenceQuestionPopup::ReactionRoutine() {
    // Init has already counted the current question, so reaching kQuestions means the last one was
    // just answered. This branch shows the reaction for 3.5 s in all, the same as the other one.
    if (UIController::questionCount >= kQuestions) {
        HideClouds();
        UpdateReactionText();
        QuestionSetActive(false);
        ReactionScreenSetActive(true);
        CloudSetActive(0, true);
        co_await engine::WaitForSeconds(0.5f);
        CloudSetActive(1, true);
        co_await engine::WaitForSeconds(3.0f);
        CloudSetActive(0, false);
        CloudSetActive(1, false);
        ReactionScreenSetActive(false);
        FinishConference();
        OnNewQuestionAppearEvent.Invoke();
        co_return;
    }
    Init();
    // Init has just cleared this flag for the new question. It is set again so that no answer is
    // taken while the reaction still covers the screen, and it is released at the end of the
    // routine.
    answering_ = true;
    HideClouds();
    UpdateReactionText();
    QuestionSetActive(false);
    ReactionScreenSetActive(true);
    CloudSetActive(0, true);
    co_await engine::WaitForSeconds(0.5f);
    CloudSetActive(1, true);
    co_await engine::WaitForSeconds(1.5f);
    CloudSetActive(0, false);
    CloudSetActive(1, false);
    CloudSetActive(2, true);
    co_await engine::WaitForSeconds(1.5f);
    ReactionScreenSetActive(false);
    QuestionSetActive(true);
    answering_ = false;
    OnNewQuestionAppearEvent.Invoke();
}

void ConferenceQuestionPopup::FinishConference() {
    QuestionSetActive(false);
    UIController::questionCount = 0;
    // Started by hand, because a plain Hide closes without the timer.
    StartTimer();
    // The reward opens once this screen has gone; the conference mode lasts until it is taken.
    Hide([] {
        // If no reward popup can be opened, nobody is left to end the conference, so it ends here;
        // otherwise the main canvas would not be switched back on.
        if (UIController::instance == nullptr ||
            UIController::instance->OpenConferenceRewardPopup() == nullptr)
            EndConferenceMode();
    });
}

void ConferenceQuestionPopup::OnEscapeButtonClick() {
    // The back key leaves the conference for good: nothing is paid and the room comes back.
    if (IsClosing()) return;
    // A reaction still waiting would otherwise go on to prepare the next question or open the
    // reward after the player has left.
    StopAllRoutines();
    isFakeLoading = false;
    answering_ = false;
    HideClouds();
    Hide();
    EndConferenceMode();
}

void ConferenceQuestionPopup::OnDestroy() {
    if (isSubscribed) {
        for (const auto& b : answerButtons)
            if (b) b->OnButtonClickEvent.Remove(this, &ConferenceQuestionPopup::AnswerHandler);
    }
    isSubscribed = false;
    BasePopup::OnDestroy();
}

void ConferenceQuestionPopup::QuestionSetActive(bool active) {
    if (questionScreen) questionScreen->SetActive(active);
}

void ConferenceQuestionPopup::ReactionScreenSetActive(bool active) {
    if (reactionScreen) reactionScreen->SetActive(active);
}

void ConferenceQuestionPopup::WelcomeScreenSetActive(bool active) {
    if (welcomeScreen) welcomeScreen->SetActive(active);
}

void ConferenceQuestionPopup::HideClouds() {
    for (const auto& c : clouds)
        if (c) c->SetActive(false);
}

void ConferenceQuestionPopup::CloudSetActive(int index, bool active) {
    // A missing cloud is skipped, so a template with fewer than three still works.
    if (index < 0 || index >= static_cast<int>(clouds.size()) || !clouds[index]) return;
    engine::GameObject* cloud = clouds[index].get();
    cloud->SetActive(active);
    if (!active) return;
    engine::Transform& t = *cloud->transform();
    // Stops an unfinished pop-in before the scale restarts from zero.
    engine::Tweens::Kill(&t);
    t.SetLocalScale(engine::Vector3::zero());
    engine::Tweens::Scale(t, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
}

void ConferenceQuestionPopup::UpdateReactionText() {
    const int count = Data::Constants::GreatCount();
    // The two draws are independent, so both clouds may show the same text.
    SetLabel(reactionText1, Localized("great_" + std::to_string(Draw(count))));
    SetLabel(reactionText2, Localized("great_" + std::to_string(Draw(count))));
}

// ---- the reward ----

ConfRewardMode ConferencePopup::mode() {
    // Only 0 selects the single button; any other value gives two.
    return RemoteConfig::RemoteConfig::GetValue("conf_reward_mode") == 0 ? ConfRewardMode::OneButton
                                                                         : ConfRewardMode::TwoButton;
}

void ConferencePopup::Init() {
    auto* progress = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();
    const float devider = Data::Constants::conferenceViewersDevider();
    const double v = progress != nullptr
                         ? static_cast<double>(progress->GetRoundAudienceCount(Data::AudienceType::Viewers))
                         : 0;
    const double s =
        progress != nullptr
            ? static_cast<double>(progress->GetRoundAudienceCount(Data::AudienceType::Subscribers))
            : 0;
    // 1000 viewers and a divider of 20 give 50 before Sum is applied. A divider of 0 or less gives
    // no viewers instead of a division by zero.
    viewers = devider > 0 ? Sum(v / devider) : 0;
    // Drawn once here and kept in the fields, so the labels and the later payment use the same
    // figures.
    const float sd = Draw(Data::Constants::conferenceSubscribersDeviderLeft(),
                          Data::Constants::conferenceSubscribersDeviderRight());
    subscribers = sd > 0 ? Sum(s / sd) : 0;
    // The factor is cut to a whole number: a draw of 3.7 multiplies the active income by 3.
    const double factor = std::trunc(
        Draw(Data::Constants::conferenceSoftDeviderLeft(), Data::Constants::conferenceSoftDeviderRight()));
    money = Times(resources != nullptr ? resources->Economics().CurrentActiveIncome() : 0.0, factor);

    // The rows show the free reward; each button shows what it pays.
    SetLabel(viewersAmount, Plus(viewers));
    SetLabel(subscribersAmount, Plus(subscribers));
    SetLabel(moneyLabel, Short(money));
    const bool free = IsFreeReward();
    engine::Debug::Log("Conf mode = " + std::to_string(static_cast<int>(mode())));
    engine::Debug::Log(std::string("Free reward = ") + (free ? "True" : "False"));
    const bool twoButtons = mode() == ConfRewardMode::TwoButton;
    if (blueButtonGet) {
        // The plain take is a separate button only in two-button mode, and free-reward mode hides
        // it.
        blueButtonGet->gameObject()->SetActive(twoButtons && !free);
        blueButtonGet->SetText(Plus(money));
    }
    // Uses the same Factor() as OnRewardSuccess, so the button promises what the video pays.
    const std::string multiplied = Plus(Times(money, Factor()));
    SetLabel(adsButtonText, multiplied);
    if (acceptButton) acceptButton->SetText(multiplied);
}

void ConferencePopup::OnShow() {
    SendReward(Data::OfferRewardType::Shown, 0, BonusType::None);
}

// Pays money, level progress and audience, all scaled by one factor. It must run before Hide, as
// the base refuses to pay a popup that is not open. The audience part has no such check, so
// callers test IsClosing first.
void ConferencePopup::Pay(double factor) {
    AddSoftMoneyAndLevelProgress(Times(money, factor), PopupBonusType::SoftCurrenceAndLevelProgress);
    if (auto* progress = PlayerData::ProgressWrapper()) {
        progress->AddAudienceCount(Data::AudienceType::Viewers, Times(viewers, factor), true);
        progress->AddAudienceCount(Data::AudienceType::Subscribers, Times(subscribers, factor), true);
    }
}

void ConferencePopup::OnButtonClick() {
    if (IsClosing()) return;
    Pay(1);
    Hide();
    StartTimer();
    EndConferenceMode();
    CustomeSoundController::PlayButton();
    // Only the plain take may be followed by an interstitial; the other path has already shown a
    // video.
    ShowInterstitialAfterTake(Data::Constants::IsShowAdsInConference());
    SentEventForManuallyClosing();
    OnGetConferenceRewardEvent.Invoke();
    QuestEventHooks::GetConferenceRewardEvent.Invoke();
    SendReward(Data::OfferRewardType::Closed, money, BonusType::Free);
}

void ConferencePopup::OnRewardSuccess() {
    // The video's callback may arrive after the plain reward was taken. IsClosing stays true once
    // the popup has closed, so nothing is paid a second time.
    if (IsClosing()) return;
    // Read once, so the report carries the factor that was paid.
    const double k = Factor();
    Pay(k);
    // The framework's part raises the closed-manually event, once.
    BasePopup::OnRewardSuccess();
    Hide();
    StartTimer();
    EndConferenceMode();
    OnGetConferenceRewardEvent.Invoke();
    QuestEventHooks::GetConferenceRewardEvent.Invoke();
    SendReward(Data::OfferRewardType::Get, Times(money, k), BonusType::Ads);
}

void ConferencePopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    // A backdrop tap takes the plain reward instead of giving it up.
    OnButtonClick();
}
