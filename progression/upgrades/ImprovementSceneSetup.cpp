#include "progression/upgrades/ImprovementSceneSetup.h"

#include "core/CustomeSoundController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/UIController.h"

void ImprovementSceneSetup::Init() {
    BaseController::Init();
    instance = this;
    ImprovementsList.clear();
    if (auto* container = engine::GameObject::FindObjectOfType<SceneImprovementContainer>()) {
        ImprovementsList = container->GetSceneImprovements();
    }
    auto* progressData = PlayerData::ProgressWrapper();
    for (const Improvements& improvement : ImprovementsList) {
        if (!improvement.model) continue;
        improvement.model->SetActive(progressData != nullptr &&
                                     progressData->Improvements().IsImprovementBought(improvement.type));
    }
}

void ImprovementSceneSetup::Subscribe() {
    BaseController::Subscribe();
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
    source_ = nullptr;
}

void ImprovementSceneSetup::OnDestroy() {
    UnSubscribe();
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
    for (const Improvements& improvement : ImprovementsList) {
        if (improvement.type != type || !improvement.model) continue;
        improvement.model->SetActive(true);
        engine::Vector3 viewport{0.5f, 0.5f, 0.0f};
        if (engine::Camera* camera = engine::Camera::main())
            viewport = camera->WorldToViewportPoint(improvement.model->transform()->position());
        effectPosition_ = {viewport.x * 360.0f - 180.0f, viewport.y * 640.0f - 320.0f, 0.0f};
        ++effectsPlayed_;
        CustomeSoundController::PlayNewDevice();
    }
}
