/*
 * Works out the payout for the stored time away, lays out the buttons for the chosen mode and pays
 * through one shared path. Setup computes money and priceHard; the click handlers pass one, two or
 * three times that money to Take, which grants it, hides the popup, stops the timer and resets
 * awaySeconds. Each handler checks IsClosing first, so a second tap during the close pays nothing.
 */
#include "ui/popups/MoneyBoxPopup.h"

#include <algorithm>

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Tween.h"
#include "services/Analitics.h"
#include "ui/UIController.h"
#include "ui/popups/AudienceRewards.h"

using namespace AudienceRewards;

namespace {

constexpr const char* kMoneyBoxTimer = "moneybox";
constexpr int32_t kBonusFree = 1;
constexpr int32_t kBonusAds = 2;

// The object is switched on before Show and switched off only after Hide has been called.
void ShowObject(const engine::Ref<UIButtonSetup>& button, bool show) {
    if (!button) return;
    if (show) {
        button->gameObject()->SetActive(true);
        button->Show();
    } else {
        button->Hide();
        button->gameObject()->SetActive(false);
    }
}

}  // namespace

float MoneyBoxPopup::coef() {
    return Data::Constants::MoneyBoxBaseCoef();
}

// The comparisons are strict, so a time exactly on a step keeps the lower price: with a maximum of
// 7200, 3600 costs 6 and 3601 costs 12. The time is not clamped, so anything past the maximum
// costs 12 too.
double MoneyBoxPopup::PriceFor(int64_t seconds) {
    const double m = Data::Constants::moneyBoxTimeMax();
    const double t = static_cast<double>(seconds);
    if (t > 0.5 * m) return 12;
    if (t > 0.25 * m) return 6;
    if (t > 0.125 * m) return 3;
    return 2;
}

// Even zero time away pays for the minimum interval, and time past the maximum adds nothing. With
// limits 600 and 7200, income 10 and coefficient 0.5, 60 seconds counts as 600, so the product is
// 3000.
double MoneyBoxPopup::MoneyFor(int64_t seconds) {
    const int64_t lo = Data::Constants::moneyBoxTimeMin();
    // std::clamp is undefined when the lower bound exceeds the upper, so hi is raised to at least
    // lo.
    const int64_t hi = std::max<int64_t>(lo, Data::Constants::moneyBoxTimeMax());
    const double t = static_cast<double>(std::clamp(seconds, lo, hi));
    auto* resources = PlayerData::ResourcesWrapper();
    const double income = resources != nullptr ? resources->Economics().CurrentActiveIncome() : 0.0;
    return Sum(Sum(income) * t * static_cast<double>(coef()));
}

void MoneyBoxPopup::Init() {
    auto* resources = PlayerData::ResourcesWrapper();
    // The flag stops a repeated Init from adding the handler twice. It stays false while the
    // wrapper is missing, so a later Init can still subscribe.
    if (!subscribed_ && resources != nullptr) {
        resources->OnCurrencyAddedEvent.Add(this, &MoneyBoxPopup::OnCurrencyAdded);
        subscribed_ = true;
    }
}

void MoneyBoxPopup::OnDestroy() {
    auto* resources = PlayerData::ResourcesWrapper();
    if (subscribed_ && resources != nullptr)
        resources->OnCurrencyAddedEvent.Remove(this, &MoneyBoxPopup::OnCurrencyAdded);
    subscribed_ = false;
    BasePopup::OnDestroy();
}

void MoneyBoxPopup::OnCurrencyAdded(Data::CurrencyType type, double amount) {
    (void)amount;
    // Affordability depends on the hard balance, which RefreshPrice asks about afresh, so the
    // amount is not needed.
    if (type == Data::CurrencyType::Hard) RefreshPrice();
}

void MoneyBoxPopup::Setup(MoneyBoxMode newMode, std::function<void()> onClose) {
    mode = newMode == MoneyBoxMode::None ? MoneyBoxMode::RewardAndHardButtons : newMode;
    OnClose = std::move(onClose);
    const int64_t t = std::max<int64_t>(0, awaySeconds);
    const int lo = Data::Constants::moneyBoxTimeMin();
    const int hi = std::max(lo, Data::Constants::moneyBoxTimeMax());
    SetLabel(allTimeLabel, Duration(t));
    SetLabel(minTimeLabel, Duration(lo));
    SetLabel(maxTimeLabel, Duration(hi));

    // The bar runs up, punches, and then the buttons grow in; the button block outlasts it.
    const float fill =
        hi > lo
            ? static_cast<float>(std::clamp<double>(static_cast<double>(t - lo), 0.0, hi - lo) / (hi - lo))
            : 1.0f;
    // fill is the share of the span between the limits: with 600 and 7200, 3900 seconds gives
    // 3300/6600 = 0.5, and equal limits give a full bar. Bar and button block start at zero for
    // the tweens to grow.
    if (progressBar) progressBar->SetFillAmount(0.0f);
    if (buttonsGroup) buttonsGroup->SetLocalScale(engine::Vector3::zero());
    // The callbacks go through a Ref tested on each use, because the popup may be gone while the
    // tween still runs.
    engine::Ref<MoneyBoxPopup> self(this);
    engine::Tweens::To([self] { return self && self->progressBar ? self->progressBar->fillAmount() : 0.0f; },
                       [self](float v) {
                           if (self && self->progressBar) self->progressBar->SetFillAmount(v);
                       },
                       fill, 1.5f)
        .SetEase(engine::Ease::InQuart)
        .OnComplete([self] {
            if (!self) return;
            const auto growButtons = [self] {
                if (self && self->buttonsGroup)
                    engine::Tweens::Scale(*self->buttonsGroup, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
            };
            // Without a bar there is no punch to wait for; the buttons must still grow here or
            // they would stay at zero scale.
            if (!self->progressBar) {
                growButtons();
                return;
            }
            engine::Tweens::PunchScale(*self->progressBar->transform(), {0.1f, 0.1f, 0.1f}, 0.25f, 5, 1.0f)
                .OnComplete(growButtons);
        });

    if (adsRewardButton) adsRewardButton->Deactivate(false);
    priceHard = PriceFor(t);
    money = MoneyFor(t);
    const bool free = IsFreeReward();
    // OnlyGetButton shows the plain take alone, GetAndRewardButtons adds the doubled one, and
    // RewardAndHardButtons replaces the plain button with the triple. The back key still takes the
    // plain sum in that last layout.
    const bool get = mode != MoneyBoxMode::RewardAndHardButtons;
    const bool reward = mode != MoneyBoxMode::OnlyGetButton;
    const bool hard = mode == MoneyBoxMode::RewardAndHardButtons;
    ShowObject(buttonGet, get);
    ShowObject(buttonHard, hard);
    if (RewardButtonsGroup) RewardButtonsGroup->SetActive(reward);
    ShowObject(adsRewardButton, reward && !free);
    ShowObject(acceptButton, reward && free);
    if (reward && free && acceptButton) StartRoutine(DelayedAccept());
    RefreshPrice();

    SetLabel(moneyLabel, Short(money));
    // Each button says what it pays.
    if (buttonGet) buttonGet->SetText(Plus(money));
    const std::string doubled = Plus(Times(money, 2));
    if (adsRewardButton) adsRewardButton->SetText(doubled);
    if (acceptButton) acceptButton->SetText(doubled);
}

// Holds the accept button for the longer of the two waits, max(1, 4) = 4 seconds by default, and
// leaves it off if the popup started closing meanwhile.
engine::Routine MoneyBoxPopup::DelayedAccept() {
    if (acceptButton) acceptButton->Deactivate(false);
    co_await engine::WaitForSeconds(std::max(delay, GetBlockPopupButtonsTime()));
    if (acceptButton && !IsClosing()) acceptButton->Activate();
}

void MoneyBoxPopup::RefreshPrice() {
    if (!priceHardLabel) return;
    SetLabel(priceHardLabel, "+" + Short(Times(money, 3)) + "  " + Short(priceHard) + "\u2666");
    auto* resources = PlayerData::ResourcesWrapper();
    const bool enough =
        resources != nullptr && resources->IsEnoughCurrency(Data::CurrencyType::Hard, priceHard);
    // Only the colour marks a price the player can't pay; the click itself is dealt with in
    // OnX3ButtonClick.
    priceHardLabel->color = enough ? engine::Color{1, 1, 1, 1} : notEnoughHardColor;
}

void MoneyBoxPopup::Take(double amount, int32_t bonusType, bool interstitial) {
    AddSoftMoneyAndLevelProgress(Sum(amount), PopupBonusType::OnlySoftCurrency);
    CustomeSoundController::PlayButton();
    OnMoneyBoxCollectedEvent.Invoke();
    ShowInterstitialAfterTake(interstitial);
    // The follow-up (the daily VIP reward) runs whichever way the box was taken.
    Hide(std::move(OnClose));
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    OnClose = nullptr;
    if (MyTimer::HasCustomeTimer(kMoneyBoxTimer)) MyTimer::StopCustomeTimer(kMoneyBoxTimer);
    awaySeconds = 0;
    SendMoneyBoxEvent(amount, bonusType);
}

void MoneyBoxPopup::OnButtonClick() {
    if (IsClosing()) return;
    Take(money, kBonusFree, Data::Constants::IsShowAdsOfflineBonus());
}

void MoneyBoxPopup::OnGetX2() {
    if (IsClosing()) return;
    Take(Times(money, 2), kBonusFree, false);
}

void MoneyBoxPopup::OnRewardSuccess() {
    if (IsClosing()) return;
    BasePopup::OnRewardSuccess();
    Take(Times(money, 2), kBonusAds, false);
}

void MoneyBoxPopup::OnX3ButtonClick() {
    if (IsClosing()) return;
    auto* resources = PlayerData::ResourcesWrapper();
    if (resources == nullptr) return;
    if (!resources->IsEnoughCurrency(Data::CurrencyType::Hard, priceHard)) {
        // Nothing is paid or granted: the box makes way for the store's currency page and comes back, with
        // the same time away, once the store has gone.
        if (UIController* ui = UIController::instance) {
            // This path skips Take, so awaySeconds survives for the reopened popup. Mode and
            // callback are copied into the lambda because this popup may be gone when it runs.
            ui->CloseAndOpenCashStore(this, [boxMode = mode, onClose = OnClose] {
                if (UIController::instance != nullptr)
                    (void)UIController::instance->OpenMoneyBoxPopup(static_cast<int32_t>(boxMode), onClose);
            });
        }
        return;
    }
    resources->RemoveCurrency(Data::CurrencyType::Hard, priceHard);
    const double price = priceHard;
    Take(Times(money, 3), kBonusAds, false);
    Analitics::HardPurchase(Data::HardPlace::MoneyBox, price);
}
