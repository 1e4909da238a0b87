#pragma once

#include "core/InfoBubble.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "services/FirebaseAnalytics.h"
#include "ui/popups/BasePopup.h"

// The back key's question: stay (the positive answer) or leave the game (the negative one). Leaving saves
// on the way out, as every quit does.
class ConfirmExitPopup : public BasePopup {
  public:
    TAPCAST_FIELDS(ConfirmExitPopup, BasePopup)
    TAPCAST_METHODS(ConfirmExitPopup, BasePopup, OnPositiveClick, OnNegativeClick)

    void OnPositiveClick() { PositiveAction(); }
    void OnNegativeClick() { NegativeAction(); }
    void PositiveAction() { Hide(); }
    void NegativeAction();
    void OnShadeClickHandler() override;
};

// The once-per-install invitation to the game's community channel.
class DiscordInvitePopup : public BasePopup {
  public:
    TAPCAST_FIELDS(DiscordInvitePopup, BasePopup)
    TAPCAST_METHODS(DiscordInvitePopup, BasePopup, GetInvite)

    // Closes, then opens the channel's invite link.
    void GetInvite();
    // Opens the invite link when it is the channel's own https address; false (and logged) otherwise.
    static bool OpenInvite();
    void OnShadeClickHandler() override;
};

// A card of information; nothing to take.
class InfoPopup : public BasePopup {
  public:
    TAPCAST_FIELDS(InfoPopup, BasePopup)
    void Init() override { BasePopup::Init(); }
    void OnShadeClickHandler() override;
};

// Blocks the game while it is offline: only a retry that finds the connection back closes it.
class NoInternetForcedPopup : public BasePopup {
  public:
    engine::Ref<InfoBubble> infoBubble;
    TAPCAST_FIELDS(NoInternetForcedPopup, BasePopup, infoBubble)
    TAPCAST_METHODS(NoInternetForcedPopup, BasePopup, OnTryAgainClick)

    // Both connection tests fail (and a checker exists to ask).
    static bool IsOffline();
    void Init() override { BasePopup::Init(); }
    void OnShow() override;
    void OnTryAgainClick();
    // The notice stays: a tap beside it neither closes it nor tells anyone it closed.
    void OnShadeClickHandler() override {}
};
