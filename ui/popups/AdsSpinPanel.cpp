/*
 * Offers a spin token for a rewarded video and keeps the offer hidden, counting down or open.
 * Activate takes the remote limits and subscribes to the tick and to the slot machine's request;
 * each tick runs Refresh, which works out the state afresh. A tap or a request ends in OnClick,
 * which checks the limits again before showing the video, and the video's callback grants the
 * token. The limits themselves are judged by AdsSpinRules, rebuilt from the panel's two fields
 * whenever needed.
 */
#include "ui/popups/AdsSpinPanel.h"

#include "core/Metronome.h"
#include "progression/slots/SlotMachineController.h"
#include "services/AdsBehaviour.h"
#include "services/AdsPlacement.h"

AdsSpinRules AdsSpinPanel::Rules() const {
    AdsSpinRules rules;
    rules.rewardInterval = rewardInterval;
    rules.dailyCap = dailyCap;
    return rules;
}

bool AdsSpinPanel::isAdsReady() {
    return AdsBehaviour::CanShowRewardVideo();
}

void AdsSpinPanel::Activate() {
    const AdsSpinRules remote = AdsSpinRules::FromRemote();
    rewardInterval = remote.rewardInterval;
    dailyCap = remote.dailyCap;
    // The flag guards only the subscriptions: a repeated Activate still takes fresh remote limits
    // and refreshes, but does not listen twice.
    if (!isMetronomeSubscribed) {
        isMetronomeSubscribed = true;
        Metronome::TactPassedEvent.Add(this, &AdsSpinPanel::Refresh);
        SlotMachineController::OnSpinForAdsRequestEvent.Add(this, &AdsSpinPanel::OnSpinForAdsRequestHandler);
    }
    Refresh();
}

void AdsSpinPanel::Deactivate() {
    if (!isMetronomeSubscribed) return;
    isMetronomeSubscribed = false;
    Metronome::TactPassedEvent.RemoveAll(this);
    SlotMachineController::OnSpinForAdsRequestEvent.RemoveAll(this);
}

void AdsSpinPanel::OnDestroy() {
    Deactivate();
}

void AdsSpinPanel::Show() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void AdsSpinPanel::Hide() {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void AdsSpinPanel::Refresh() {
    const AdsSpinRules rules = Rules();
    // Expired counts are cleared before either limit is read, or a finished period would go on
    // blocking. The cap is tested first, so with both limits in force the panel hides instead of
    // counting down. Ticks still arrive while it is hidden, and that is how it comes back.
    rules.ResetExpired();
    if (rules.IsBlockedByDailyCap()) {
        Hide();
        return;
    }
    Show();
    if (rules.IsBlockedByInterval()) {
        if (adsIcon) adsIcon->SetActive(false);
        if (timer) {
            timer->gameObject()->SetActive(true);
            timer->SetText(AdsSpinRules::TimeLeftText(rules.SecondsLeft()));
        }
        if (button) button->SetActive(false);
        return;
    }
    if (adsIcon) adsIcon->SetActive(true);
    if (timer) timer->gameObject()->SetActive(false);
    // Readiness is asked again on each tick, so the button follows the availability of a video.
    if (button) button->SetActive(isAdsReady());
}

void AdsSpinPanel::OnClick() {
    const AdsSpinRules rules = Rules();
    rules.ResetExpired();
    // The cap is checked here too: the slot machine's request reaches the panel while it is hidden.
    if (rules.IsBlockedByInterval() || rules.IsBlockedByDailyCap() || !isAdsReady()) return;
    // The callback may outlive the panel, so it carries a Ref it can test and its own copy of the
    // rules.
    engine::Ref<AdsSpinPanel> self(this);
    AdsBehaviour::ShowRewardInterstitial(
        [self, rules] {
            // The video was watched: the token is the player's even if the screen has gone meanwhile.
            if (self) {
                self->OnRewardSuccess();
            } else {
                (void)rules.Grant();
            }
        },
        nullptr,
        AdsPlacement(Data::AdsPlacementFirebase::RouletteRefill,
                     Data::AdsPlacementVellitune::RouletteRefill));
}

void AdsSpinPanel::OnRewardSuccess() {
    (void)Rules().Grant();
    // Shows the new wait or hides the panel at once, without waiting for the next tick.
    Refresh();
}
