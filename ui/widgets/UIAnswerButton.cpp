/*
 * Turns a tap on an answer into one more count for its trait in the save, then an event carrying
 * that trait and the button's animation.
 */
#include "ui/widgets/UIAnswerButton.h"

#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"

void UIAnswerButton::Init(const std::string& text) {
    if (answerLabel) answerLabel->SetText(Kestrova::Localization::Localizator::localized(text));
}

void UIAnswerButton::OnButtonClick() {
    // Without a progress wrapper nothing is counted, but the event still goes out.
    if (auto* progress = PlayerData::ProgressWrapper()) progress->AddPersonCount(currentType, 1);
    OnButtonClickEvent.Invoke(currentType);
    if (button) button->Animate();
}

void UIAnswerButton::SetActive(bool value) {
    if (button) button->SetActive(value);
}
