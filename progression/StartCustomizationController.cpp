#include "progression/StartCustomizationController.h"

#include "data/PlayerData.h"
#include "data/ProgressDataWrapper.h"
#include "ui/UIController.h"

void StartCustomizationController::Subscribe() {
    UIController::OnClickEvent.Add(this, &StartCustomizationController::OnClickHandler);
}

void StartCustomizationController::UnSubscribe() {
    UIController::OnClickEvent.Remove(this, &StartCustomizationController::OnClickHandler);
}

void StartCustomizationController::OnClickHandler() {
    auto* progressData = PlayerData::ProgressWrapper();
    if (progressData != nullptr && progressData->IsSelectCharacterActive())
        progressData->IsSelectCharacterActive(false);
}
