// The main screen's thanks once a no-ads perk is on: the first perk comes from the no-ads offer (or the
// settings' ads switch), the second from the store's row or the settings' button.
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "services/AdsBehaviour.h"
#include "ui/UIController.h"
#include "ui/popups/UIPopupController.h"

namespace {

// Runs `open` once a popup still playing its hide tween (the store its row closed, the offer its grant
// closed) has gone, since popups counted as open come one at a time; at once when none is closing.
void AfterClosingPopup(std::function<void()> open) {
    if (UIPopupController* registry = UIPopupController::instance()) {
        for (const auto& p : registry->popup) {
            if (p && p->IsClosing()) {
                p->Hide(std::move(open));
                return;
            }
        }
    }
    open();
}

}  // namespace

BasePopup* UIController::OpenNoAdsSuccess() {
    UIPopupController* registry = UIPopupController::instance();
    if (registry == nullptr) return nullptr;
    const PopupType type = useNoAds2 ? PopupType::NoAds2Success : PopupType::NoAdsSuccess;
    BasePopup* popup = registry->ShowPopupByType(type);
    if (popup == nullptr) engine::Debug::LogWarning("UIController: the no-ads thanks could not open now");
    return popup;
}

void UIController::CloseNoAdsOfferPopup(std::function<void()> onComplete) {
    if (UIPopupController* registry = UIPopupController::instance()) {
        for (const auto& p : registry->popup) {
            if (!p || p->GetPopupType() != PopupType::NoAdsOffer) continue;
            if (p->gameObject()->activeSelf() || p->IsClosing()) {
                p->Hide(std::move(onComplete));
                return;
            }
            break;
        }
    }
    if (onComplete) onComplete();
}

void UIController::OnNoAdsSuccess() {
    CloseNoAdsOfferPopup([] {
        AfterClosingPopup([] {
            if (instance) (void)instance->OpenNoAdsSuccess();
        });
    });
    InitNoAds();
}

void UIController::OnNoAds2Success() {
    AfterClosingPopup([] {
        if (instance) (void)instance->OpenNoAdsSuccess();
    });
    InitNoAds();
}

void UIController::SubscribeNoAds() {
    // The first interstitial that comes due puts the no-ads buttons back in their hidden start state.
    AdsBehaviour::InterstitialShown.Add(this, &UIController::InitNoAds);
    if (auto* settings = PlayerData::PlayerSettingsWrapper()) {
        settings->NoAdsSuccess.Add(this, &UIController::OnNoAdsSuccess);
        settings->NoAds2Success.Add(this, &UIController::OnNoAds2Success);
    }
}

// A wrapper replaced since (the save reloaded) took its handlers with it; the current one may hold none.
void UIController::UnSubscribeNoAds() {
    AdsBehaviour::InterstitialShown.Remove(this, &UIController::InitNoAds);
    if (auto* settings = PlayerData::PlayerSettingsWrapper()) {
        settings->NoAdsSuccess.RemoveAll(this);
        settings->NoAds2Success.RemoveAll(this);
    }
}
