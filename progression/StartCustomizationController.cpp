/*
 * Opens and closes the screen where the player picks the streamer's sex, skin and nickname.
 * PostInit opens it or closes it by a flag in the save; a prestige change raises that flag and
 * SwitchOff clears it, so a scene started in between opens the choice. Either way
 * SetCharacterActive places the figures first, then SwitchOn or SwitchOff handles popup, chat,
 * camera, room objects and the pause on progress. Init has to run before PostInit, because it
 * fills the per-sex lists that the figure code walks.
 */
#include "progression/StartCustomizationController.h"

#include "core/CameraController.h"
#include "core/CustomeSoundController.h"
#include "core/character/SexController.h"
#include "core/chat/ChatController.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/PrestigeProgressWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "ui/UIController.h"
#include "ui/popups/StartCustomizationPopup.h"

void StartCustomizationController::TakeSceneObjects() {
    // Objects already set on the controller win; the scene's spot is asked only when the list is
    // empty.
    if (sceneObjects.empty()) {
        if (auto* spot = engine::GameObject::FindObjectOfType<StartCustomizationSpot>())
            sceneObjects = spot->sceneObjects;
    }
    // Both lists restart with two empty slots, so figures from an earlier call are dropped.
    characterSetup.assign(2, {});
    characterController.assign(2, {});
    for (StreamerRig* rig : engine::GameObject::FindObjectsOfType<StreamerRig>()) {
        const auto i = static_cast<std::size_t>(rig->sexType);
        // A negative sex would turn into a huge index, so the one bound rejects it along with 2
        // and above. The first rig that brings a figure controller keeps the slot.
        if (i >= characterSetup.size() || characterController[i]) continue;
        characterSetup[i] = rig->sceneSetup;
        characterController[i] = rig->characterController;
    }
}

void StartCustomizationController::Init() {
    instance = this;
    TakeSceneObjects();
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
        // Remembered so that UnSubscribe can tell whether the save still holds this same wrapper.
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
    // The remembered pointer is compared before it is followed: if the save has been replaced, the
    // old wrapper may no longer exist.
    if (prestige_ != nullptr && progress != nullptr && prestige_ == &progress->Prestige())
        prestige_->OnPrestigeChangedEvent.RemoveAll(this);
    prestige_ = nullptr;
    if (camera_ != nullptr) ChangeCameraEvent.RemoveAll(camera_);
    camera_ = nullptr;
}

void StartCustomizationController::OnDestroyCustom() {
    // A newer controller may already have put itself here, and clearing the pointer then would
    // lose it.
    if (instance == this) instance = nullptr;
}

void StartCustomizationController::PrestigeChangedHandler(int index) {
    (void)index;
    // Nothing opens yet; the flag waits in the save until PostInit reads it.
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsSelectCharacterActive(true);
    engine::Debug::Log("isActivateOnStart = true");
}

void StartCustomizationController::PostInit() {
    auto* progress = PlayerData::ProgressWrapper();
    // Without a save this takes the closing path, which hides the popup and the room's objects.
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
    // SwitchOff clears isActive_ at once, while the screen may still be sliding, so a second click
    // ends here.
    if (!isActive_) return;
    if (nickname) nickname->SaveNickName();
    SetCharacterActive(false);
    SwitchOff(true);
}

void StartCustomizationController::OnItemClickHandler(CustomizationType type, int id) {
    auto* info = PlayerData::InfoWrapper();
    if (info == nullptr) return;
    if (type == CustomizationType::Skin) {
        // Ids 0 to 5 are stored. An id of 6 leaves the skin as it was, though the sound below
        // still plays.
        if (id >= 0 && id < 6) info->Skin(static_cast<Data::SkinType>(id));
    } else {
        if (id == 0 || id == 1) info->Sex(static_cast<Data::SexType>(id));
        RefreshCharacters();
    }
    CustomeSoundController::PlayChangeVisualInDressRoom();
}

void StartCustomizationController::RefreshCharacters() {
    auto* info = PlayerData::InfoWrapper();
    if (info == nullptr) return;
    for (std::size_t i = 0; i < characterController.size(); ++i) {
        CharacterController* figure = characterController[i].get();
        if (figure == nullptr) continue;
        // The saved sex is the list index: with sex 1, figure 1 is shown and figure 0 is hidden.
        const bool shown = static_cast<std::size_t>(info->Sex()) == i;
        if (figure->gameObject()->activeSelf() != shown) figure->gameObject()->SetActive(shown);
        if (isActive_) figure->SetAnimationLayerActive(AnimatorLayerType::RoomLayer);
        if (!shown) continue;
        if (i < characterSetup.size() && characterSetup[i]) characterSetup[i]->Refresh();
        if (SexController::instance != nullptr)
            characterSC = SexController::instance->Rig(static_cast<Data::SexType>(i));
    }
}

void StartCustomizationController::SetCharacterActive(bool active) {
    // The hidden figure is moved too, so a change of sex while the room is open shows the other
    // one at the same place and scale.
    for (const auto& figure : characterController) {
        if (!figure) continue;
        engine::Transform* t = figure->transform();
        t->SetLocalScale(engine::Vector3::one() * (active ? 0.7f : 1.0f));
        t->SetLocalPosition(active ? roomPosition : mainPosition);
        figure->SetAnimationLayerActive(active ? AnimatorLayerType::RoomLayer : AnimatorLayerType::BaseLayer);
    }
}

void StartCustomizationController::SwitchOn() {
    isActive_ = true;
    OnActivateEvent.Invoke(true);
    ChangeCameraEvent.Invoke(true);
    // The chat makes way first; then the screen slides up on the sex tab.
    const auto open = [this] {
        if (!popup) return;
        popup->Init();
        popup->ShowAnimated();
    };
    // With a chat present, opening the popup is handed to it as a callback; the room objects,
    // sound and pause below do not wait for that.
    if (ChatController* chat = ChatController::instance) {
        chat->ChatPanelSetActive(false, open);
    } else {
        open();
    }
    for (const auto& go : sceneObjects) {
        if (go) go->SetActive(true);
    }
    CustomeSoundController::PlayTransitionInDressRoom();
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsProgressOnPause(true);
}

void StartCustomizationController::SwitchOff(bool slide) {
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsSelectCharacterActive(false);
    OnActivateEvent.Invoke(false);
    // Read before the flag is cleared, because the callback needs the old state: at a scene start
    // nothing was open, so the chat is left alone.
    const bool wasOpen = isActive_;
    isActive_ = false;
    if (popup) {
        StartCustomizationPopup* screen = popup.get();
        // Once the screen has gone, the chat it made way for comes back.
        const auto hide = [screen, wasOpen] {
            screen->Hide();
            screen->HideFast();
            if (ChatController* chat = ChatController::instance; chat != nullptr && wasOpen)
                chat->ChatPanelSetActive(true);
        };
        // A screen that is already inactive has nothing to slide, so it takes the immediate path.
        if (slide && screen->gameObject()->activeSelf()) {
            screen->HideAnimation(hide);
        } else {
            hide();
        }
    }
    for (const auto& go : sceneObjects) {
        if (go) go->SetActive(false);
    }
    ChangeCameraEvent.Invoke(false);
    CustomeSoundController::PlayTransitionInChair();
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsProgressOnPause(false);
}
