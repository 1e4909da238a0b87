/*
 * Opens the settings, info, invitation, rating, forced no-connection and cheats popups for the
 * rest of the game. Each opener turns its PopupType into the number ShowPopup takes and hands back
 * what ShowPopup returns. The cheats opener does more: in developer builds it first makes sure the
 * menu exists in the popup registry, and in other builds it returns null.
 */
#include "ui/UIController.h"

#include <algorithm>

#include "ui/popups/PopupType.h"

#if defined(TAPCAST_DEVELOPER_BUILD)
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "services/FPSCounter.h"
#include "ui/popups/UIPopupController.h"
#endif

namespace {

int32_t Type(PopupType type) {
    return static_cast<int32_t>(type);
}

}  // namespace

engine::Component* UIController::OpenSettingsPopup() {
    return ShowPopup(Type(PopupType::Settings));
}

engine::Component* UIController::OpenInfoPopup() {
    return ShowPopup(Type(PopupType::Info));
}

// This does not record that the invitation was shown; SimpleOpenDiscordPopup does that after
// calling it.
engine::Component* UIController::OpenDiscordInvitePopup() {
    return ShowPopup(Type(PopupType::discordInvite));
}

engine::Component* UIController::OpenRateUsMainPopup() {
    return ShowPopup(Type(PopupType::RateUsMain));
}

engine::Component* UIController::OpenRateUsPositivePopup() {
    return ShowPopup(Type(PopupType::RateUsPositive));
}

engine::Component* UIController::OpenRateUsNegativePopup() {
    return ShowPopup(Type(PopupType::RateUsNegative));
}

engine::Component* UIController::OpenNoInternetForcedPopup() {
    return ShowPopup(Type(PopupType::NoInternetForced));
}

engine::Component* UIController::OpenCheatsPopup() {
#if defined(TAPCAST_DEVELOPER_BUILD)
    // The menu and the frame counter join the scene's popup layer the first time they are asked for.
    UIPopupController* popups = UIPopupController::instance();
    if (popups == nullptr || !popups->parent) return nullptr;
    // Empty registry entries are skipped. This check keeps repeated calls from creating a second
    // menu.
    const bool present = std::any_of(popups->popup.begin(), popups->popup.end(), [](const auto& p) {
        return p && p->GetPopupType() == PopupType::Cheats;
    });
    if (!present) {
        engine::GameObject* menu = engine::Instantiate("Developer/CheatPopup", popups->parent->transform());
        if (menu == nullptr) return nullptr;
        // The new menu joins the registry so that the next call finds it, and is switched off
        // until ShowPopup is asked for it below.
        popups->popup.emplace_back(menu->GetComponent<BasePopup>());
        menu->SetActive(false);
        if (FPSCounter::Instance == nullptr)
            (void)engine::Instantiate("Developer/FPSCounter", popups->gameObject()->transform());
    }
    return ShowPopup(Type(PopupType::Cheats));
#else
    return nullptr;
#endif
}
