/*
 * Asks AdsBehaviour on every fixed update whether a reward video can be shown, and sets the
 * button's interactable flag and the image's tint from the answer.
 */
#include "ui/widgets/UIRewardButton.h"

#include "services/AdsBehaviour.h"

void UIRewardButton::Awake() {
    button_ = GetComponent<engine::ui::Button>();
    image_ = GetComponent<engine::ui::Image>();
}

void UIRewardButton::FixedUpdate() {
    const bool can = AdsBehaviour::CanShowRewardVideo();
    if (button_) button_->interactable = can;
    if (image_) image_->color = can ? activeColor : passiveColor;
}
