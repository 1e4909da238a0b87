/*
 * Labels the OK button with its localized text and ends in one guarded close, so repeated taps
 * announce it only once.
 */
#include "ui/popups/NoAdsSuccessPopup.h"

#include "data/localization/Localizator.h"

void NoAdsSuccessPopup::Init() {
    BasePopup::Init();
    if (okButton) okButton->SetText(Kestrova::Localization::Localizator::localized("noads_success_ok"));
}

void NoAdsSuccessPopup::OnShadeClickHandler() {
    Close();
}

void NoAdsSuccessPopup::Close() {
    if (IsClosing()) return;
    SentEventForManuallyClosing();
    OnJustClose();
    Hide();
}
