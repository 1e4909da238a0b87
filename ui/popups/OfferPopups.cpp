/*
 * Two reward popups that fix their amount in Init, show it on label and buttons, and later pay out
 * that same stored number. The ad offer pays from the reward callback, the VIP reward from its
 * button, and both leave at once if the popup is already closing, so a double tap cannot pay
 * twice.
 */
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

// ---- ad offer ----

void AdOfferPopup::Init() {
    const int count = Data::Constants::CompanyNameCount();
    const int n = count > 1 ? engine::Random::Range(1, count) : 1;
    SetLabel(userNameLabel, LocalizedFormat("Ad_offer_company",
                                            "<b><color=#711AE0>" + Localized("company_" + std::to_string(n)) +
                                                "</color></b>"));
    const float lo = Data::Constants::adofferSoftMin();
    const float hi = Data::Constants::adofferSoftMax();
    // The payout is current active income times a random factor between the two limits. Without a
    // resources wrapper the income counts as 0; if the limits are equal or reversed, the lower one
    // is the factor.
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

// ---- daily VIP reward ----

void DailyVipRewardPopup::Init() {
    money = kMoney;
    SetLabel(moneyLabel, Short(money));
    for (const auto& b : buttons)
        if (b) b->SetText(Plus(money));
    if (rouletteLight) rouletteLight->Init();
}

void DailyVipRewardPopup::OnButtonClick() {
    if (IsClosing()) return;
    // The VIP play day is marked as used before the money is added.
    if (auto* progress = PlayerData::ProgressWrapper())
        progress->SavedVipPlayDay(progress->GetCurrentVipPlayDay());
    AddSoftMoneyAndLevelProgress(money, PopupBonusType::OnlyHardCurrency);
    Hide();
}
