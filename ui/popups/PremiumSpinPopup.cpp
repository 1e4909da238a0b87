#include "ui/popups/PremiumSpinPopup.h"

#include "data/localization/Localizator.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "progression/slots/SlotMachineController.h"

using Kestrova::Localization::Localizator;

void PremiumSpinPopup::Init() {
    BasePopup::Init();
    for (const auto& b : iapButtons)
        if (b) b->Init();
    StopRoutine(closeButtonRoutine_);
    if (closeButton) closeButton->Show();
    if (defaultLabel)
        defaultLabel->SetText(
            engine::FormatOrKeep(Localizator::localized("superspin_popup_hint_2"), {int64_t{5}}));
    if (!animationsFound) {
        animations = GetComponentsInChildren<playanim>(true);
        animationsFound = true;
    }
    for (auto* a : animations) a->Play();
}

void PremiumSpinPopup::SetArguments(const PopupArgs& args) {
    bool hasNewVisual = false;
    if (!args.empty()) {
        if (const bool* b = std::any_cast<bool>(&args[0])) hasNewVisual = *b;
    }
    Setup(hasNewVisual);
}

void PremiumSpinPopup::Setup(bool hasNewVisual) {
    if (premiumLabel) premiumLabel->gameObject()->SetActive(hasNewVisual);
}

void PremiumSpinPopup::OnBuyButtonClick() {
    if (!closeButton) return;
    closeButton->Hide();
    StopRoutine(closeButtonRoutine_);
    closeButtonRoutine_ = StartRoutine(ShowCloseButtonLater());
}

engine::Routine PremiumSpinPopup::ShowCloseButtonLater() {
    // Real time: an ad or the store may have slowed the game's clock meanwhile.
    co_await engine::WaitForSecondsRealtime(showCloseButtonTimeSec);
    if (closeButton) closeButton->Show();
}

bool PremiumSpinPopup::IsCloseButtonShown() const {
    return closeButton && closeButton->gameObject()->activeSelf();
}

void PremiumSpinPopup::OnDefaultHide() {
    BasePopup::OnDefaultHide();
    for (auto* a : animations) a->Stop();
}

void PremiumSpinPopup::Close() {
    if (IsClosing()) return;
    if (closeButton && !closeButton->gameObject()->activeSelf()) return;
    // The slot machine keeps track of its offer and lets it go only while its reels are free; without a
    // machine (a test scene) the popup simply goes.
    if (auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>()) {
        machine->CloseSuperSpinPopup();
    } else {
        Hide();
    }
    // Closing events only for a close that really started.
    if (!IsClosing()) return;
    SentEventForManuallyClosing();
    OnJustClose();
}

void PremiumSpinPopup::OnShadeClickHandler() {
    Close();
}
