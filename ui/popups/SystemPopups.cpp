/*
 * Answers the presses of four small popups: the exit question, the community invitation, the
 * information card and the no-connection notice. On a backdrop tap the first three run the base
 * handling and then hide. The notice reports its opening, and a retry that finds a connection
 * reports the closing and hides it.
 */
#include "ui/popups/SystemPopups.h"

#include "core/InternetConnection.h"
#include "data/config/Constants.h"
#include "data/localization/Localizator.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/FirebaseAnalytics.h"
#include "ui/SafeLink.h"

namespace {

void SendConnectionFailedPopup(Data::NoInternetPopupState state) {
    FirebaseAnalytics::SendConnectionFailedPopup(state);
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
    Hide([] { OpenInvite(); });
}

bool DiscordInvitePopup::OpenInvite() {
    // The link is a text of the downloadable tables: only the channel's own https address is opened.
    return SafeLink::Open(Data::Constants::LinkDiscord(), SafeLink::kCommunityHosts, "DiscordInvitePopup");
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
    // One test that succeeds is enough to count as online, and the second is asked only when the
    // first fails. Without a checker the answer is false.
    return InternetConnection::instance && !InternetConnection::IsConnectedNow() &&
           !InternetConnection::IsConnectedNowByGoogle();
}

void NoInternetForcedPopup::OnShow() {
    BasePopup::OnShow();
    SendConnectionFailedPopup(Data::NoInternetPopupState::Shown);
}

void NoInternetForcedPopup::OnTryAgainClick() {
    // Without a checker IsOffline would answer false and the notice would close below, so the
    // press is dropped here.
    if (!InternetConnection::instance) return;
    if (IsOffline()) {
        if (infoBubble) infoBubble->Show();
        return;
    }
    SendConnectionFailedPopup(Data::NoInternetPopupState::Closed);
    Hide();
}
