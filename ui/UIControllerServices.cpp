#include "ui/UIController.h"
#include "ui/popups/PopupType.h"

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
    return ShowPopup(Type(PopupType::Cheats));
#else
    return nullptr;
#endif
}
