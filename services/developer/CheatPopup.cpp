/*
 * Applies the cheats of the developers' menu to the player's data, the main screen and the frame
 * rate settings. An action usually hands ClosePopup a lambda, which looks up the data wrapper or
 * controller it needs when it runs and does nothing if that is absent. Money cheats that also
 * raise level progress go through AddSoftAndProgress, which refuses unusable amounts; the others
 * call the resources wrapper directly. The two interstitial and reward switches flip a stored
 * setting, and Setup turns these settings into button labels.
 */
#include "services/developer/CheatPopup.h"

#if defined(TAPCAST_DEVELOPER_BUILD)

#include <cmath>

#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "progression/StartCustomizationController.h"
#include "services/FPSCounter.h"
#include "ui/UIController.h"

namespace {

// Soft currency and level progress together; nothing that is not a finite, positive amount.
void AddSoftAndProgress(double amount) {
    // The finite test is needed beside the comparison: NaN <= 0 is false, so NaN would otherwise
    // pass. An income of 0 also stops here, since 0 * 60 = 0.
    if (!std::isfinite(amount) || amount <= 0) {
        engine::Debug::LogWarning("CheatPopup: no money for an amount of " + std::to_string(amount));
        return;
    }
    // The two wrappers are checked separately, so progress is still added when the resources are
    // absent, and the other way round.
    if (auto* resources = PlayerData::ResourcesWrapper())
        (void)resources->AddCurrency(Data::CurrencyType::Soft, amount);
    if (auto* progress = PlayerData::ProgressWrapper()) progress->AddLevelProgress(amount);
}

}  // namespace

CheatPopup::CheatPopup() {
    showShade = true;
    isReactOnEscapeButtonClick = true;
    deactivateOnStart = true;
    UseIsOpenedParameter = true;
}

// Without resources the income counts as 0, which AddSoftAndProgress then turns down with a
// warning.
double CheatPopup::cps() {
    auto* resources = PlayerData::ResourcesWrapper();
    return resources ? resources->Economics().CurrentActiveIncome() : 0.0;
}

// The conditional applies to the whole && expression, so missing player info gives Male, as does a
// stored sex other than Male.
Data::SexType CheatPopup::OtherSexType() {
    const auto* info = PlayerData::InfoWrapper();
    return info != nullptr && info->Sex() == Data::SexType::Male ? Data::SexType::Female
                                                                 : Data::SexType::Male;
}

// Labels are written only here, so a changed setting shows on its button after the next Setup. The
// first label reads OFF while interstitials are blocked; the second reads OFF while free rewards
// are on.
void CheatPopup::Setup() {
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    if (settings == nullptr) return;
    if (interstitialButton)
        interstitialButton->SetText(settings->IsInterstitialBlocked() ? "Interstitial OFF"
                                                                      : "Interstitial ON");
    if (rewardButton) rewardButton->SetText(settings->IsFreeReward() ? "Free reward OFF" : "Free reward ON");
}

// ---- what the main screen shows ----

void CheatPopup::ShowSubscriberButton() {
    // The controller is looked up inside the lambda, not captured before closing, so the call uses
    // the instance that exists once the menu has closed. The actions below follow the same
    // pattern.
    ClosePopup([] {
        if (UIController* ui = UIController::instance) ui->ShowSubscriberButton();
    });
}

void CheatPopup::ShowSponsorButton() {
    ClosePopup([] {
        if (UIController* ui = UIController::instance) ui->ShowSponsorButton();
    });
}

void CheatPopup::ShowAdOfferButton() {
    ClosePopup([] {
        if (UIController* ui = UIController::instance) ui->ShowAdOfferButton();
    });
}

void CheatPopup::ShowQuestionPopup() {
    ClosePopup([] {
        if (UIController* ui = UIController::instance) (void)ui->OpenQuestionPopup();
    });
}

void CheatPopup::ShowDonatePopup() {
    ClosePopup([] {
        if (UIController* ui = UIController::instance) (void)ui->OpenDonatePopup();
    });
}

void CheatPopup::ShowConferencePopup() {
    ClosePopup([] {
        if (UIController* ui = UIController::instance) (void)ui->OpenConferenceInvitationPopup();
    });
}

void CheatPopup::ShowMoneyBox() {
    ClosePopup([] {
        if (UIController* ui = UIController::instance) (void)ui->TryToShowMoneyBox();
    });
}

void CheatPopup::ShowRoulette() {
    ClosePopup([] {
        if (UIController* ui = UIController::instance) (void)ui->OpenRoulettePopup(Data::VisualType::Face);
    });
}

// ---- money and progress ----

void CheatPopup::GetMoney() {
    ClosePopup([] { AddSoftAndProgress(10000000.0); });
}

// The income is read after the menu has closed; only the multiplier is captured. An income of 5
// with a value of 60 gives 300.
void CheatPopup::GetMoneyByCPS(int value) {
    ClosePopup([value] { AddSoftAndProgress(cps() * value); });
}

void CheatPopup::GetFullMoneyBox() {
    // Here the amount is fixed at the press and captured by value, unlike GetMoneyByCPS, so a
    // change of income while the menu closes does not alter it.
    const double amount = cps() * Data::Constants::moneyBoxTimeMax();
    ClosePopup([amount] { AddSoftAndProgress(amount); });
}

void CheatPopup::GetAllMoney() {
    ClosePopup([] {
        auto* resources = PlayerData::ResourcesWrapper();
        if (resources == nullptr) return;
        // Tops the balance up to kAllMoney instead of adding that sum each time. At or above the
        // target the difference is not positive and nothing is added, so repeated presses do not
        // pile up.
        const double missing = kAllMoney - resources->SoftCurrency();
        if (missing > 0) (void)resources->AddCurrency(Data::CurrencyType::Soft, missing);
    });
}

void CheatPopup::GetHardCurrency() {
    ClosePopup([] {
        if (auto* resources = PlayerData::ResourcesWrapper())
            (void)resources->AddCurrency(Data::CurrencyType::Hard, 50);
    });
}

void CheatPopup::Get10Levels() {
    ClosePopup([] {
        auto* progress = PlayerData::ProgressWrapper();
        if (progress == nullptr) return;
        progress->AddLevel(10);
        progress->AddLevelProgress(10000000.0);
    });
}

void CheatPopup::ChangeSex() {
    ClosePopup([] {
        auto* info = PlayerData::InfoWrapper();
        if (info == nullptr) return;
        // The new value is stored before ReloadEvent fires, so that listeners reading the player
        // info find the changed sex.
        info->Sex(OtherSexType());
        ReloadEvent.Invoke();
    });
}

void CheatPopup::ChangeSkin() {
    ClosePopup([] {
        auto* info = PlayerData::InfoWrapper();
        if (info == nullptr) return;
        // Steps to the next skin and wraps at the end: with 4 skins, 3 becomes (3 + 1) % 4 = 0.
        // This needs the enum values to run from 0 without gaps.
        const int next = (static_cast<int>(info->Skin()) + 1) % Data::Constants::SkinTypeLength();
        info->Skin(static_cast<Data::SkinType>(next));
    });
}

void CheatPopup::StartCustomization() {
    ClosePopup([] {
        if (auto* customization = engine::GameObject::FindObjectOfType<StartCustomizationController>())
            customization->OnButtonClick();
    });
}

void CheatPopup::StopPrestigeTimer() {
    ClosePopup([] { MyTimer::StopCustomeTimer("BlockPrestige"); });
}

void CheatPopup::ClearFreeSpinBlockedTimer() {
    ClosePopup([] {
        if (auto* progress = PlayerData::ProgressWrapper()) progress->UnlockFreeSpin();
    });
}

void CheatPopup::MinimizeFreeSpinBlockedTimer() {
    ClosePopup([] {
        if (auto* progress = PlayerData::ProgressWrapper()) progress->MinimizeLockTime();
    });
}

void CheatPopup::DecrementSavedPlayDay() {
    ClosePopup([] {
        auto* progress = PlayerData::ProgressWrapper();
        if (progress == nullptr) return;
        progress->SavedVipPlayDay(progress->SavedVipPlayDay() - 1);
        engine::Debug::Log("DecrementSavedPlayDay: SavedVipPlayDay = " +
                           std::to_string(progress->SavedVipPlayDay()));
        // Whole days only, as the cast drops the fraction: 180000 seconds / 86400 is about 2.08
        // and gives 2. Without the timer the day is logged as 0. This value is only logged, for
        // comparison with the saved day above.
        const int64_t days =
            MyTimer::HasCustomeTimer("vipplayday")
                ? static_cast<int64_t>(MyTimer::GetCustomeTimeInSeconds("vipplayday") / 86400)
                : 0;
        engine::Debug::Log("DecrementSavedPlayDay: CurrentVipPlayDay = " + std::to_string(days));
    });
}

void CheatPopup::SwitchInterstitialBlocked() {
    ClosePopup([] {
        if (auto* s = PlayerData::PlayerSettingsWrapper())
            s->IsInterstitialBlocked(!s->IsInterstitialBlocked());
    });
}

void CheatPopup::SwitchFreeReward() {
    ClosePopup([] {
        if (auto* s = PlayerData::PlayerSettingsWrapper()) s->IsFreeReward(!s->IsFreeReward());
    });
}

void CheatPopup::NoAds() {
    ClosePopup([] {
        if (auto* s = PlayerData::PlayerSettingsWrapper()) s->SetAdsEnable(false);
    });
}

void CheatPopup::SwitchFPS() {
    ClosePopup([] {
        if (FPSCounter::Instance != nullptr) FPSCounter::Instance->SwitchFPSCounter();
    });
}

void CheatPopup::SwitchBoosterEnabling() {
    ClosePopup([] { UIController::SwitchBoostersEnabling(); });
}

void CheatPopup::Set60FPS() {
    engine::Application::vSyncCount = 0;
    engine::Application::targetFrameRate = 60;
}

void CheatPopup::Set60FPSVSync() {
    engine::Application::vSyncCount = 1;
    engine::Application::targetFrameRate = 60;
}

void CheatPopup::ActivateRateGame() {
    ClosePopup([] { ActivateRateGameEvent.Invoke(); });
}

void CheatPopup::VoteChallenge() {
    ClosePopup([] { OnChallengeCallEvent.Invoke(); });
}

void CheatPopup::LoadBalanceAndReset() {
    ClosePopup([] {
        // The data is set back before Quit is called, so the reset does not depend on anything
        // running after the request to exit.
        PlayerData::SetDefault(true);
        engine::Application::Quit();
    });
}

#endif
