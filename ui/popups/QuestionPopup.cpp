/*
 * Asks the player a random question from the progress tables and settles the answer. Init fills
 * the texts, the picture and the answer buttons; a press closes the popup, and the outcome follows
 * once the hide completes. An aggressive answer raises the negative event and starts the timer,
 * while the others carry a drawn sum to the money popup. That popup pays the plain amount on
 * collect or a multiplied one on a successful reward, then hides and starts the timer. Showings
 * and outcomes are reported to analytics.
 */
#include "ui/popups/QuestionPopup.h"

#include <cmath>

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressTables.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Random.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/wardrobe/BaseAvatar.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"
#include "ui/popups/AudienceRewards.h"
#include "ui/popups/ViewerOfferPopup.h"

using namespace AudienceRewards;

namespace {

// The cast carries over the bare number, so both enums must give the same value to the same state.
void SendState(QuestionPopupState state) {
    FirebaseAnalytics::SendQuestionPopupStateEvent(static_cast<Data::QuestionPopupState>(state));
}

void SendReward(OfferType state, double soft, int32_t k) {
    FirebaseAnalytics::SendQuestionRewardEvent(static_cast<Data::OfferType>(state), Sum(soft), k);
}

}  // namespace

// ---- the question ----

double QuestionPopup::DrawMoney() {
    // An empty or reversed range yields the lower limit. The fraction is cut before the income is
    // applied: a draw of 3.7 at an income of 100 gives 3 * 100 = 300, which goes through Sum.
    // Without resources the income counts as 0.
    const float lo = Data::Constants::questionSoftMin();
    const float hi = Data::Constants::questionSoftMax();
    const float r = lo < hi ? engine::Random::Range(lo, hi) : lo;
    auto* resources = PlayerData::ResourcesWrapper();
    const double income = resources != nullptr ? resources->Economics().CurrentActiveIncome() : 0.0;
    return Sum(std::trunc(static_cast<double>(r)) * income);
}

void QuestionPopup::OnShow() {
    SendState(QuestionPopupState::Shown);
}

void QuestionPopup::Init() {
    SetLabel(userNameLabel,
             Kestrova::Localization::LocalizeTextCulture::ToUpper(ViewerOfferPopup::DrawNickname()));
    auto* table = PlayerSaveData::ProgressTables::Table("Questions");
    const int count = table != nullptr ? table->MaxLevel("Questions") : 0;
    // Question numbers start at 1, which is also used when the table is missing or holds a single
    // question.
    currentIndex = count > 1 ? engine::Random::Range(1, count) : 1;
    if (table != nullptr) SetLabel(questionLabel, Localized(table->GetQuestion("Questions", currentIndex)));
    answerButtons.clear();
    if (buttonsParent) {
        for (UIAnswerButton* b :
             buttonsParent->gameObject()->GetComponentsInChildren<UIAnswerButton>(false)) {
            answerButtons.emplace_back(b);
            if (table != nullptr) {
                switch (b->CurrentType()) {
                    case Data::PersonType::Friendliness:
                        b->Init(table->GetFriendlinessAnswer("Questions", currentIndex));
                        break;
                    case Data::PersonType::Charisma:
                        b->Init(table->GetCharismaAnswer("Questions", currentIndex));
                        break;
                    case Data::PersonType::Aggression:
                        b->Init(table->GetAgressionAnswer("Questions", currentIndex));
                        break;
                }
            }
            b->SetActive(true);
            bool known = false;
            // hooked_ outlives answerButtons, which each Init rebuilds. A button met before is not
            // hooked again, or one press would run AnswerHandler twice.
            for (const auto& h : hooked_) known = known || h.get() == b;
            if (!known) {
                b->OnButtonClickEvent.Add(this, &QuestionPopup::AnswerHandler);
                hooked_.emplace_back(b);
            }
        }
    }
    if (personIcon) {
        BaseAvatar* avatars = baseAvatar();
        if (avatars != nullptr) personIcon->SetSprite(avatars->GetRandomPerson());
    }
}

void QuestionPopup::AnswerHandler(Data::PersonType type) {
    if (IsClosing() || !gameObject()->activeInHierarchy()) return;
    for (const auto& b : answerButtons)
        if (b) b->SetActive(false);
    const double money = DrawMoney();
    // The callback runs after the hide, when the popup may be gone, so it checks this reference
    // before StartTimer and works on captured copies of the answer and the sum.
    engine::Ref<QuestionPopup> self(this);
    Hide([self, type, money] {
        QuestionPopupState state = QuestionPopupState::Right;
        if (type == Data::PersonType::Aggression) {
            NegativeAnswerEvent.Invoke();
            if (self) self->StartTimer();
            state = QuestionPopupState::Correct;
        } else if (UIController::instance == nullptr ||
                   UIController::instance->OpenAddMoneyPopup(money) == nullptr) {
            // Another popup holds the screen: the answer is paid at once rather than lost, as the money
            // popup's free take would pay it.
            AddSoftAndLevelProgress(money);
        }
        // Reached by every answer, also when no money popup could open.
        SendState(state);
        OnCompleteEvent.Invoke();
        QuestEventHooks::QuestionCompleteEvent.Invoke();
    });
}

void QuestionPopup::Unhook() {
    for (const auto& b : hooked_)
        if (b) b->OnButtonClickEvent.Remove(this, &QuestionPopup::AnswerHandler);
    hooked_.clear();
}

void QuestionPopup::OnDestroy() {
    Unhook();
    BasePopup::OnDestroy();
}

// ---- the money of an answer ----

void AddMoneyPopup::Setup(double money) {
    amount = Sum(money);
    SetLabel(rewardAmountLabel, Short(amount));
    const std::string tripled = Plus(Times(amount, kRewardMultiply));
    if (adsRewardButton) adsRewardButton->SetText(tripled);
    if (acceptButton) acceptButton->SetText(tripled);
    // The accept button may be in this list too; skipping it keeps the multiplied text set above.
    for (const auto& b : buttons)
        if (b && b.get() != acceptButton.get()) b->SetText(Plus(amount));
}

void AddMoneyPopup::OnShow() {
    SendReward(OfferType::Shown, 0, 1);
}

void AddMoneyPopup::OnCollectButtonClick() {
    // Collecting and the reward both pay before Hide and both check this first, so once one has
    // started the close the other pays nothing more.
    if (IsClosing()) return;
    AddSoftMoneyAndLevelProgress(amount, PopupBonusType::SoftCurrenceAndLevelProgress);
    Hide();
    StartTimer();
    CustomeSoundController::PlayButton();
    ShowInterstitialAfterTake(Data::Constants::IsShowAdsQuestion());
    SentEventForManuallyClosing();
    SendReward(OfferType::Declined, amount, 1);
}

void AddMoneyPopup::OnRewardSuccess() {
    if (IsClosing()) return;
    // Worked out once, so the sum paid and the sum reported come from the same figure.
    const double paid = Times(amount, kRewardMultiply);
    AddSoftMoneyAndLevelProgress(paid, PopupBonusType::SoftCurrenceAndLevelProgress);
    BasePopup::OnRewardSuccess();
    Hide();
    StartTimer();
    SendReward(OfferType::Accepted, paid, kRewardMultiply);
}

void AddMoneyPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnCollectButtonClick();
}
