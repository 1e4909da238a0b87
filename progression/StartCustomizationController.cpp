#include "progression/StartCustomizationController.h"

#include "core/CameraController.h"
#include "core/CustomeSoundController.h"
#include "core/character/SexController.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/PrestigeProgressWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "ui/UIController.h"
#include "ui/popups/StartCustomizationPopup.h"

void StartCustomizationController::Init() {
    instance = this;
    BaseController::Init();
    isActive_ = false;
    if (popup) {
        popup->Init();
        popup->HideFast();
    }
    RefreshCharacters();
}

void StartCustomizationController::Subscribe() {
    UIStartCustomizationItem::OnItemClickEvent.Add(this, &StartCustomizationController::OnItemClickHandler);
    if (auto* progress = PlayerData::ProgressWrapper()) {
        prestige_ = &progress->Prestige();
        prestige_->OnPrestigeChangedEvent.Add(this, &StartCustomizationController::PrestigeChangedHandler);
    }
    camera_ = engine::GameObject::FindObjectOfType<CameraController>();
    if (camera_ != nullptr)
        ChangeCameraEvent.Add(camera_, &CameraController::StartCustomizationCameraHandler);
}

void StartCustomizationController::UnSubscribe() {
    UIStartCustomizationItem::OnItemClickEvent.RemoveAll(this);
    auto* progress = PlayerData::ProgressWrapper();
    if (prestige_ != nullptr && progress != nullptr && prestige_ == &progress->Prestige())
        prestige_->OnPrestigeChangedEvent.RemoveAll(this);
    prestige_ = nullptr;
    if (camera_ != nullptr) ChangeCameraEvent.RemoveAll(camera_);
    camera_ = nullptr;
}

void StartCustomizationController::OnDestroyCustom() {
    if (instance == this) instance = nullptr;
}

void StartCustomizationController::PrestigeChangedHandler(int index) {
    (void)index;
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsSelectCharacterActive(true);
    engine::Debug::Log("isActivateOnStart = true");
}

void StartCustomizationController::PostInit() {
    auto* progress = PlayerData::ProgressWrapper();
    SetActive(progress != nullptr && progress->IsSelectCharacterActive());
}

void StartCustomizationController::SetActive(bool active) {
    SetCharacterActive(active);
    if (active) {
        SwitchOn();
    } else {
        SwitchOff();
    }
}

void StartCustomizationController::OnButtonClick() {
    SetCharacterActive(true);
    SwitchOn();
    if (nickname) nickname->ShowCurrentNickName();
}

void StartCustomizationController::OnCloseClick() {
    if (!isActive_) return;
    if (nickname) nickname->SaveNickName();
    SetCharacterActive(false);
    SwitchOff();
}

void StartCustomizationController::OnItemClickHandler(CustomizationType type, int id) {
    auto* info = PlayerData::InfoWrapper();
    if (info == nullptr) return;
    if (type == CustomizationType::Skin) {
        if (id >= 0 && id < 6) info->Skin(static_cast<Data::SkinType>(id));
    } else {
        if (id == 0 || id == 1) info->Sex(static_cast<Data::SexType>(id));
        RefreshCharacters();
    }
    CustomeSoundController::PlayChangeVisualInDressRoom();
}

void StartCustomizationController::RefreshCharacters() {
    SexController* sex = SexController::instance;
    auto* info = PlayerData::InfoWrapper();
    if (sex == nullptr || info == nullptr) return;
    for (Data::SexType s : {Data::SexType::Male, Data::SexType::Female}) {
        StreamerRig* rig = sex->Rig(s);
        if (rig == nullptr || !rig->characterController) continue;
        const bool shown = info->Sex() == s;
        engine::GameObject* figure = rig->characterController->gameObject();
        if (figure->activeSelf() != shown) figure->SetActive(shown);
        if (isActive_) rig->characterController->SetAnimationLayerActive(AnimatorLayerType::RoomLayer);
        if (shown && rig->sceneSetup) rig->sceneSetup->Refresh();
    }
}

void StartCustomizationController::SetCharacterActive(bool active) {
    SexController* sex = SexController::instance;
    if (sex == nullptr) return;
    for (Data::SexType s : {Data::SexType::Male, Data::SexType::Female}) {
        StreamerRig* rig = sex->Rig(s);
        if (rig == nullptr || !rig->characterController) continue;
        engine::Transform* t = rig->characterController->transform();
        t->SetLocalScale(engine::Vector3::one() * (active ? 0.7f : 1.0f));
        t->SetLocalPosition(active ? roomPosition : mainPosition);
        rig->characterController->SetAnimationLayerActive(active ? AnimatorLayerType::RoomLayer
                                                                 : AnimatorLayerType::BaseLayer);
    }
}

void StartCustomizationController::SwitchOn() {
    isActive_ = true;
    OnActivateEvent.Invoke(true);
    ChangeCameraEvent.Invoke(true);
    if (popup) {
        popup->Init();
        popup->ShowAnimated();
    }
    for (const auto& go : sceneObjects) {
        if (go) go->SetActive(true);
    }
    CustomeSoundController::PlayTransitionInDressRoom();
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsProgressOnPause(true);
}

void StartCustomizationController::SwitchOff() {
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsSelectCharacterActive(false);
    OnActivateEvent.Invoke(false);
    isActive_ = false;
    if (popup) {
        popup->Hide();
        popup->HideFast();
    }
    for (const auto& go : sceneObjects) {
        if (go) go->SetActive(false);
    }
    ChangeCameraEvent.Invoke(false);
    CustomeSoundController::PlayTransitionInChair();
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsProgressOnPause(false);
}
