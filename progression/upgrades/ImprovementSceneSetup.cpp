/*
 * Shows the room models of bought improvements and reveals a newly bought one with a burst. Init
 * takes the list from the scene's container, and until then an event finds nothing to reveal.
 * Subscribe listens to the improvements object of the current progress wrapper and remembers it in
 * source_. The handler closes the popup and starts a routine that waits, switches the model on and
 * plays the burst through NewDeviceBurst.
 */
#include "progression/upgrades/ImprovementSceneSetup.h"

#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/UIController.h"

void ImprovementSceneSetup::Init() {
    BaseController::Init();
    instance = this;
    // Cleared first, so a scene without a container does not keep the models of an earlier one.
    ImprovementsList.clear();
    if (auto* container = engine::GameObject::FindObjectOfType<SceneImprovementContainer>()) {
        ImprovementsList = container->GetSceneImprovements();
    }
    auto* progressData = PlayerData::ProgressWrapper();
    for (const Improvements& improvement : ImprovementsList) {
        if (!improvement.model) continue;
        // Without progress data every model is hidden.
        improvement.model->SetActive(progressData != nullptr &&
                                     progressData->Improvements().IsImprovementBought(improvement.type));
    }
}

void ImprovementSceneSetup::Subscribe() {
    BaseController::Subscribe();
    // source_ doubles as the subscribed mark. It stays null while there is no progress data, so a
    // later call can still subscribe.
    if (source_ != nullptr) return;
    if (auto* progressData = PlayerData::ProgressWrapper()) {
        source_ = &progressData->Improvements();
        token_ = source_->NewImprovementEvent.Add(
            [this](Data::ImprovementsType type) { NewImprovementHandler(type); });
    }
}

void ImprovementSceneSetup::UnSubscribe() {
    // The wrapper is rebuilt when the save reloads; only the one still in use is touched.
    auto* progressData = PlayerData::ProgressWrapper();
    if (source_ != nullptr && progressData != nullptr && source_ == &progressData->Improvements()) {
        source_->NewImprovementEvent.Remove(token_);
    }
    // Forgotten even when the wrapper has been replaced, so the next Subscribe binds to the
    // current one.
    source_ = nullptr;
}

void ImprovementSceneSetup::OnDestroy() {
    UnSubscribe();
    // Clears the pointer only if it is still this object; a newer instance keeps its place.
    if (instance == this) instance = nullptr;
    BaseController::OnDestroy();
}

void ImprovementSceneSetup::NewImprovementHandler(Data::ImprovementsType type) {
    // The popup goes at once, so the room is in view when the improvement appears.
    if (UIController::instance != nullptr) UIController::instance->CloseImprovementsPopup();
    (void)StartRoutine(ShowImprovement(type));
}

engine::Routine ImprovementSceneSetup::ShowImprovement(Data::ImprovementsType type) {
    co_await engine::WaitForSeconds(delay);
    // Goes through the whole list, so several models of one type all appear, each with its own
    // burst call and count.
    for (const Improvements& improvement : ImprovementsList) {
        if (improvement.type != type || !improvement.model) continue;
        improvement.model->SetActive(true);
        effectPosition_ = NewDeviceBurst::PlayOver(improvement.model->transform()->position(), effect.get(),
                                                   effectUIParent.get());
        ++effectsPlayed_;
    }
}
