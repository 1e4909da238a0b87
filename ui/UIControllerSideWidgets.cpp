// The main screen's side widgets: the booster buttons and the event popup's opener.
#include "engine/GameObject.h"
#include "ui/UIController.h"
#include "ui/popups/PopupType.h"
#include "ui/widgets/UIBoosterButton.h"

namespace {

// Every button of the type is shown, not just the first, and a type without buttons does nothing.
// References that have gone empty are skipped.
void ShowButtonsOf(const std::vector<engine::Ref<UIBoosterButton>>& buttons, PopupType type) {
    for (const auto& button : buttons)
        if (button && button->Type() == type) button->Show();
}

}  // namespace

void UIController::InitBoosterButtons() {
    // Clearing first keeps a second call from listing the same buttons twice. Without a parent the
    // list stays empty, and the show methods then have no effect.
    boosterButtons.clear();
    if (boosterButtonsParent) {
        for (UIBoosterButton* button :
             boosterButtonsParent->gameObject()->GetComponentsInChildren<UIBoosterButton>())
            boosterButtons.emplace_back(button);
    }
    // The buttons start hidden; each kind appears only when its own show method is called.
    HideAllBoosterButtons();
}

void UIController::ShowSubscriberButton() {
    ShowButtonsOf(boosterButtons, PopupType::Subscriber);
}

void UIController::ShowSponsorButton() {
    ShowButtonsOf(boosterButtons, PopupType::NewSponsor);
}

void UIController::ShowAdOfferButton() {
    ShowButtonsOf(boosterButtons, PopupType::AdOffer);
}

void UIController::HideAllBoosterButtons() {
    for (const auto& button : boosterButtons)
        if (button) button->Hide();
}

engine::Component* UIController::OpenEventPopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::Event));
}
