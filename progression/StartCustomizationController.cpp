#include "progression/StartCustomizationController.h"

#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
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
