/*
 * Runs three popups that offer money scaled from the player's active income: a donation, a new
 * subscriber and a sponsor. Init lets the subclass fill in its person and draw the amount, then
 * writes the sum and the button labels from it. A tap or a finished video pays, hides the popup,
 * starts the timer, raises the subclass's events and reports to analytics. The sponsor differs: it
 * has no free take, so its plain taps decline, and its video pays the amount unmultiplied.
 */
#include "ui/popups/ViewerOfferPopup.h"

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/wardrobe/BaseAvatar.h"
#include "services/FirebaseAnalytics.h"
#include "ui/popups/AudienceRewards.h"

using namespace AudienceRewards;

namespace {

// Taking the picker as a member pointer lets the three popups share one null check; without a
// catalogue the sprite name is empty.
std::string Avatar(std::string (BaseAvatar::*pick)() const) {
    BaseAvatar* avatars = ViewerOfferPopup::baseAvatar();
    return avatars != nullptr ? (avatars->*pick)() : std::string();
}

}  // namespace

// ---- the shared offer ----

double ViewerOfferPopup::DrawAmount(float min, float max) {
    auto* resources = PlayerData::ResourcesWrapper();
    // Without the resources wrapper the income counts as 0, and so does the product below.
    const double income = resources != nullptr ? resources->Economics().CurrentActiveIncome() : 0.0;
    // Equal or reversed bounds skip the draw and give min: 5 and 3 give 5. With an income of 200,
    // a factor of 1.5 makes 300.
    const float r = min < max ? engine::Random::Range(min, max) : min;
    return Sum(income * static_cast<double>(r));
}

std::string ViewerOfferPopup::DrawNickname() {
    const int count = Data::Constants::NicknameCount();
    // Nicknames are numbered from 1, so a count of 0 or 1 gives nickname_1 without a draw.
    const int n = count > 1 ? engine::Random::Range(1, count) : 1;
    return Localized("nickname_" + std::to_string(n));
}

void ViewerOfferPopup::Init() {
    // This has to come first: it draws the amount that the label and the buttons below show.
    InitElements();
    SetLabel(moneyLabel, Short(amount));
    ShowButtons();
}

void ViewerOfferPopup::ShowButtons() {
    // The take says what it pays; the video and the accept button say the multiplied sum.
    const double paid = HasFreeTake() ? Times(amount, rewardMultiply) : amount;
    // With an amount of 100 and a multiplier of 3, these two show 300 and the other buttons 100.
    // For the sponsor they show 100 and the others the refusal text.
    if (adsRewardButton) adsRewardButton->SetText(Plus(paid));
    if (acceptButton) acceptButton->SetText(Plus(paid));
    for (const auto& b : buttons) {
        // The accept button may also be in this list; skipping it keeps the label it was just
        // given.
        if (!b || b.get() == acceptButton.get()) continue;
        b->SetText(HasFreeTake() ? Plus(amount) : Localized("no_thanks"));
    }
}

void ViewerOfferPopup::SendOffer(OfferType state, double soft, int32_t k) const {
    const std::string_view name = EventName();
    // The state crosses to the other enum by its number, so both enums must keep the same values.
    const auto sent = static_cast<Data::OfferType>(state);
    // The view compares characters, where two plain char pointers would compare addresses. A name
    // that matches neither case is reported as a sponsor, so a new kind of offer needs its own
    // branch.
    if (name == "Sub_Donation") {
        FirebaseAnalytics::SendNewDonateEvent(sent, Sum(soft), k);
    } else if (name == "New_Sub") {
        FirebaseAnalytics::SendNewSubscriberEvent(sent, Sum(soft), k);
    } else {
        FirebaseAnalytics::SendNewSponsorEvent(sent, Sum(soft), k);
    }
}

void ViewerOfferPopup::OnButtonClick() {
    // A second tap while the popup is closing stops here, or the sum would be paid twice.
    if (IsClosing()) return;
    const double paid = amount;
    OnFreeTake();
    AddSoftMoneyAndLevelProgress(paid, PopupBonusType::SoftCurrenceAndLevelProgress);
    Hide();
    StartTimer();
    ShowInterstitialAfterTake(IsShowAdsAfterTake());
    SentEventForManuallyClosing();
    RaiseTaken();
    // Declined refers to the multiplied offer: the player has still been paid the plain sum.
    SendOffer(OfferType::Declined, paid, 1);
}

void ViewerOfferPopup::OnRewardSuccess() {
    if (IsClosing()) return;
    // The multiplier applies here only; amount itself keeps the plain sum.
    const double paid = Times(amount, rewardMultiply);
    AddSoftMoneyAndLevelProgress(paid, PopupBonusType::SoftCurrenceAndLevelProgress);
    BasePopup::OnRewardSuccess();
    Hide();
    StartTimer();
    RaiseTaken();
    SendOffer(OfferType::Accepted, paid, rewardMultiply);
}

void ViewerOfferPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    // A tap beside the popup counts as the free take, not as a refusal, and so does the escape
    // button below.
    OnButtonClick();
}

void ViewerOfferPopup::OnEscapeButtonClick() {
    OnButtonClick();
}

void ViewerOfferPopup::OnNo() {
    // This only reports the refusal; it neither pays nor hides the popup.
    SendOffer(OfferType::Declined, 0, 1);
}

// ---- donation ----

void DonatePopup::InitElements() {
    SetLabel(userNameLabel, Kestrova::Localization::LocalizeTextCulture::ToUpper(DrawNickname()));
    InitAbout();
    InitMoney();
    if (personIcon) personIcon->SetSprite(Avatar(&BaseAvatar::GetRandomDonater));
}

void DonatePopup::InitAbout() {
    const int count = Data::Constants::MessageCount();
    const int m = count > 1 ? engine::Random::Range(1, count) : 1;
    SetLabel(aboutLabel, Localized("message_" + std::to_string(m)));
}

void DonatePopup::InitMoney() {
    amount = DrawAmount(Data::Constants::donateSoftMin(), Data::Constants::donateSoftMax());
}

void DonatePopup::OnFreeTake() {
    CustomeSoundController::PlayButton();
}

bool DonatePopup::IsShowAdsAfterTake() const {
    return Data::Constants::IsShowAdsInDonate();
}

void DonatePopup::RaiseTaken() {
    OnGetDonateEvent.Invoke();
    QuestEventHooks::DonateEvent.Invoke();
}

// ---- subscriber ----

void SubscriberPopup::InitElements() {
    // The nickname is set in bold purple inside the sentence; a broken downloaded format shows as it is.
    SetLabel(userNameLabel, LocalizedFormat("subscriber_description_2",
                                            "<b><color=#711AE0>" + DrawNickname() + "</color></b>"));
    InitMoney();
    if (personIcon) personIcon->SetSprite(Avatar(&BaseAvatar::GetRandomPerson));
}

void SubscriberPopup::InitMoney() {
    amount = DrawAmount(Data::Constants::subscriberSoftMin(), Data::Constants::subscriberSoftMax());
}

bool SubscriberPopup::IsShowAdsAfterTake() const {
    return Data::Constants::IsShowAdsSubscriber();
}

void SubscriberPopup::RaiseTaken() {
    OnGetSubscriberEvent.Invoke();
    QuestEventHooks::SubscriberEvent.Invoke();
}

// ---- sponsor ----

void SponsorPopup::InitElements() {
    SetLabel(userNameLabel, Localized("company_send"));
    InitMoney();
    if (personIcon) personIcon->SetSprite(Avatar(&BaseAvatar::GetRandomSponsor));
}

void SponsorPopup::InitMoney() {
    amount = DrawAmount(Data::Constants::sponsorSoftMin(), Data::Constants::sponsorSoftMax());
}

void SponsorPopup::RaiseTaken() {
    GetSponsorEvent.Invoke();
    QuestEventHooks::SponsorEvent.Invoke();
}

void SponsorPopup::OnRewardSuccess() {
    if (IsClosing()) return;
    // The sum goes out unmultiplied, as ShowButtons promised: an offer of 500 pays 500. That is
    // why this method calls BasePopup directly and not the ViewerOfferPopup version, which would
    // pay again.
    AddSoftMoneyAndLevelProgress(amount, PopupBonusType::SoftCurrenceAndLevelProgress);
    if (auto* progress = PlayerData::ProgressWrapper())
        progress->AddAudienceCount(Data::AudienceType::Sponsors, 1, true);
    BasePopup::OnRewardSuccess();
    Hide();
    StartTimer();
    RaiseTaken();
    SendOffer(OfferType::Accepted, amount, 1);
}

void SponsorPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnEscapeButtonClick();
}

void SponsorPopup::OnEscapeButtonClick() {
    // Shade, escape and button taps all end here, so this check keeps one closing from being
    // reported as several refusals.
    if (IsClosing()) return;
    HideWithTimer();
    OnNo();
}
