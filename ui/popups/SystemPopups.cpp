#include "ui/popups/SystemPopups.h"

#include "core/InternetConnection.h"
#include "data/localization/Localizator.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/FirebaseAnalytics.h"

namespace {

void SendConnectionFailedPopup(Data::NoInternetPopupState state) {
    FirebaseAnalytics::LogEvent(
        "Connection_Failed_Popup",
        {{"Status", std::string(state == Data::NoInternetPopupState::Shown ? "Shown" : "Closed")}});
}

}  // namespace

// ---- the exit question ----

void ConfirmExitPopup::NegativeAction() {
    engine::Debug::Log("ConfirmExitPopup: the player leaves the game");
    engine::Application::Quit();
}

void ConfirmExitPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}

// ---- the community invitation ----

void DiscordInvitePopup::GetInvite() {
    Hide([] {
        const std::string link = Kestrova::Localization::Localizator::localized("discord_link");
        // The link is a text of the tables; only a web page is ever opened from it.
        if (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0) {
            engine::Debug::LogWarning("DiscordInvitePopup: the invite link is not a web page: " + link);
            return;
        }
        engine::Application::OpenURL(link);
    });
}

void DiscordInvitePopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}

// ---- the information card ----

void InfoPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}

// ---- the no-connection notice ----

bool NoInternetForcedPopup::IsOffline() {
    return InternetConnection::instance && !InternetConnection::IsConnectedNow() &&
           !InternetConnection::IsConnectedNowByGoogle();
}

void NoInternetForcedPopup::OnShow() {
    BasePopup::OnShow();
    SendConnectionFailedPopup(Data::NoInternetPopupState::Shown);
}

void NoInternetForcedPopup::OnTryAgainClick() {
    if (!InternetConnection::instance) return;
    if (IsOffline()) {
        if (infoBubble) infoBubble->Show();
        return;
    }
    SendConnectionFailedPopup(Data::NoInternetPopupState::Closed);
    Hide();
}
