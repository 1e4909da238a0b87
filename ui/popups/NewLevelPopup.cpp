/*
 * Computes the level-up reward in Init and pays it after a free collect or a rewarded video. Both
 * ways go through Pay, which grants the currencies, raises LevelUpEvent, lifts the progress pause
 * and clears the pending reward. Each checks IsClosing first, so the reward is not paid again
 * while the popup hides.
 */
#include "ui/popups/NewLevelPopup.h"

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "ui/popups/AudienceRewards.h"

using namespace AudienceRewards;

void NewLevelPopup::Init() {
    auto* resources = PlayerData::ResourcesWrapper();
    softAmount = Sum(resources != nullptr ? resources->Economics().GetNewLevelRewardAmount() : 0.0);
    hardAmount = Sum(Data::Constants::HardMoneyAmountForNewLevel());
    // The rows show the free reward (in free-reward mode the multiplied one, which the accept button pays);
    // the video and accept buttons show what they pay: both currencies multiplied.
    const double rows = IsFreeReward() ? rewardMultiply : 1;
    // With a soft reward of 100 and a multiplier of 3, the row reads 100 normally and 300 in
    // free-reward mode.
    SetLabel(softAmountLabel, Short(Times(softAmount, rows)));
    SetLabel(hardAmountLabel, Short(Times(hardAmount, rows)));
    const std::string multiplied =
        Plus(Times(softAmount, rewardMultiply)) + "  " + Plus(Times(hardAmount, rewardMultiply)) + "\u2666";
    if (adsRewardButton) adsRewardButton->SetText(multiplied);
    if (acceptButton) acceptButton->SetText(multiplied);
    // The accept button is skipped because it already carries the multiplied amounts.
    for (const auto& b : buttons) {
        if (b && b.get() != acceptButton.get()) b->SetText(Localized("collect"));
    }
}

// The currency is granted even when there is no progress wrapper; LevelUpEvent listeners run
// before the pause is lifted.
void NewLevelPopup::Pay(double soft, double hard) {
    AddSoftMoneyAndLevelProgress(Sum(soft), PopupBonusType::OnlySoftCurrency);
    AddHard(hard);
    LevelUpEvent.Invoke();
    if (auto* progress = PlayerData::ProgressWrapper()) {
        progress->IsProgressOnPause(false);
        progress->ClearLevelReward();
    }
}

void NewLevelPopup::OnCollectButtonClick() {
    if (IsClosing()) return;
    Pay(softAmount, hardAmount);
    Hide();
    CustomeSoundController::PlayButton();
    SentEventForManuallyClosing();
    ShowInterstitialAfterTake(Data::Constants::IsShowAdsNewLevel());
    SendLevelUpEvent(softAmount, hardAmount, 1);
}

void NewLevelPopup::OnRewardSuccess() {
    if (IsClosing()) return;
    const double soft = Times(softAmount, rewardMultiply);
    const double hard = Times(hardAmount, rewardMultiply);
    BasePopup::OnRewardSuccess();
    Pay(soft, hard);
    Hide();
    CustomeSoundController::PlayButton();
    SendLevelUpEvent(soft, hard, rewardMultiply);
}

void NewLevelPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnCollectButtonClick();
}
