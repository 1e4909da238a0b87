#include "ui/popups/OfferPopups.h"

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/helpers/ExtensionsObject.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "progression/quests/QuestEventHooks.h"
#include "ui/UIController.h"
#include "ui/popups/AudienceRewards.h"

using namespace AudienceRewards;

namespace {

std::string Grouped(double value) {
    return Kestrova::Helpers::Extensions::ExtensionsObject::SpaceDigit(
        std::to_string(static_cast<int64_t>(Sum(value))));
}

}  // namespace

// ---- ad offer ----

void AdOfferPopup::Init() {
    const int count = Data::Constants::CompanyNameCount();
    const int n = count > 1 ? engine::Random::Range(1, count) : 1;
    SetLabel(userNameLabel, LocalizedFormat("Ad_offer_company",
                                            "<b><color=#711AE0>" + Localized("company_" + std::to_string(n)) +
                                                "</color></b>"));
    const float lo = Data::Constants::adofferSoftMin();
    const float hi = Data::Constants::adofferSoftMax();
    auto* resources = PlayerData::ResourcesWrapper();
    amount = Times(resources != nullptr ? resources->Economics().CurrentActiveIncome() : 0.0,
                   lo < hi ? engine::Random::Range(lo, hi) : lo);
    SetLabel(moneyLabel, Short(amount));
    if (adsRewardButton) adsRewardButton->SetText(Plus(amount));
    if (acceptButton) acceptButton->SetText(Plus(amount));
}

void AdOfferPopup::OnRewardSuccess() {
    if (IsClosing()) return;
    AddSoftMoneyAndLevelProgress(amount, PopupBonusType::SoftCurrenceAndLevelProgress);
    BasePopup::OnRewardSuccess();
    Hide();
    StartTimer();
}

// ---- challenge offer ----

void ChellangeOfferPopup::Awake() {
    if (listening_) return;
    QuestEventHooks::OpenChellangeOfferEvent.Add(this, &ChellangeOfferPopup::OnOfferAsked);
    Kestrova::Localization::Localizator::OnLanguageChanged.Add(this, &ChellangeOfferPopup::FillTexts);
    listening_ = true;
}

void ChellangeOfferPopup::OnDestroy() {
    if (listening_) {
        QuestEventHooks::OpenChellangeOfferEvent.Remove(this, &ChellangeOfferPopup::OnOfferAsked);
        Kestrova::Localization::Localizator::OnLanguageChanged.Remove(this, &ChellangeOfferPopup::FillTexts);
    }
    listening_ = false;
    BasePopup::OnDestroy();
}

void ChellangeOfferPopup::OnOfferAsked(std::shared_ptr<BaseQuestData> data) {
    if (UIController::instance != nullptr)
        (void)UIController::instance->OpenChellangeOfferPopup(std::move(data));
}

void ChellangeOfferPopup::Setup(std::shared_ptr<BaseQuestData> data) {
    questData = std::move(data);
    accepted_ = false;
    FillTexts();
}

void ChellangeOfferPopup::FillTexts() {
    if (!questData) return;
    std::string title = Localized(questData->name);
    if (Data::Constants::IsQuestNameWithParameter(questData->taskType))
        title = engine::FormatOrKeep(title, {Grouped(questData->targetValue)});
    SetLabel(name, Kestrova::Localization::LocalizeTextCulture::ToUpper(title));
    SetLabel(info, Localized(questData->info));
    SetLabel(rewardAmountLabel, "+" + Grouped(static_cast<double>(questData->rewardValue)));
    for (const auto& b : buttons)
        if (b) b->SetText(Localized("accept"));
}

void ChellangeOfferPopup::OnButtonClick() {
    if (IsClosing() || !questData) return;
    accepted_ = true;
    StartNewQuestEvent.Invoke(questData);
    QuestEventHooks::ChellangeAcceptedEvent.Invoke(questData);
    Hide();
    CustomeSoundController::PlayButton();
}

void ChellangeOfferPopup::OnDefaultHide() {
    // Only a refused offer is a cancel; the accepted one already started its quest.
    if (!accepted_) {
        CancelQuestEvent.Invoke();
        QuestEventHooks::ChellangeOfferClosedEvent.Invoke();
    }
}

void ChellangeOfferPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}

// ---- challenge reward ----

void ChellangeRewardPopup::Setup(double money) {
    amount = Sum(money);
    SetLabel(rewardAmountLabel, Short(amount));
    for (const auto& b : buttons)
        if (b) b->SetText(Plus(amount));
}

void ChellangeRewardPopup::OnCollectButtonClick() {
    if (IsClosing()) return;
    AddSoftMoneyAndLevelProgress(amount, PopupBonusType::SoftCurrenceAndLevelProgress);
    Hide();
    CustomeSoundController::PlayButton();
    SentEventForManuallyClosing();
}

void ChellangeRewardPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnCollectButtonClick();
}

// ---- daily VIP reward ----

void DailyVipRewardPopup::Init() {
    money = kMoney;
    SetLabel(moneyLabel, Short(money));
    for (const auto& b : buttons)
        if (b) b->SetText(Plus(money));
}

void DailyVipRewardPopup::OnButtonClick() {
    if (IsClosing()) return;
    if (auto* progress = PlayerData::ProgressWrapper())
        progress->SavedVipPlayDay(progress->GetCurrentVipPlayDay());
    AddSoftMoneyAndLevelProgress(money, PopupBonusType::OnlyHardCurrency);
    Hide();
}
