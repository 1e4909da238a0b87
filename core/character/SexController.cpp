#include "core/character/SexController.h"

#include <array>

#include <cmath>

#include "data/catalogues/FemaleFaceSettings.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/ColorSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "progression/wardrobe/VisualSetup.h"
#include "ui/popups/UIDressingRoomItem.h"

namespace {

void Show(engine::GameObject* go, bool active) {
    if (go != nullptr && go->activeSelf() != active) go->SetActive(active);
}

template <typename T>
engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
    return ref ? ref->gameObject() : nullptr;
}

// The surfaces of both streamer sets, shown or not, so a hidden figure is right when it is shown.
template <typename T>
std::vector<T*> SurfacesOfBothSets() {
    std::vector<T*> out;
    if (SexController::instance == nullptr) return engine::GameObject::FindObjectsOfType<T>();
    for (StreamerRig* rig : {SexController::instance->male.get(), SexController::instance->female.get()}) {
        if (rig == nullptr) continue;
        for (T* t : rig->gameObject()->GetComponentsInChildren<T>(true)) out.push_back(t);
    }
    return out;
}

}  // namespace

// ---- the sex controller ----

StreamerRig* SexController::Rig(Data::SexType sex) const {
    return sex == Data::SexType::Male ? male.get() : female.get();
}

bool SexController::isMale() const {
    auto* info = PlayerData::InfoWrapper();
    return info != nullptr && info->Sex() == Data::SexType::Male;
}

bool SexController::isFemale() const {
    auto* info = PlayerData::InfoWrapper();
    return info != nullptr && info->Sex() == Data::SexType::Female;
}

const VisualSetup* SexController::Setup() const {
    return VisualSetup::ForSex(isMale() ? Data::SexType::Male : Data::SexType::Female);
}

::VisualCharacterSceneSetup* SexController::CharacterVisualSceneSetup() const {
    StreamerRig* rig = CurrentRig();
    return rig != nullptr ? rig->sceneSetup.get() : nullptr;
}

::CharacterVisualSetup* SexController::CharacterVisualSetup() const {
    StreamerRig* rig = CurrentRig();
    return rig != nullptr ? rig->visualSetup.get() : nullptr;
}

engine::Animator* SexController::DressAnimator() const {
    StreamerRig* rig = CurrentRig();
    return rig != nullptr ? rig->dressAnimator.get() : nullptr;
}

::Character* SexController::Character() const {
    StreamerRig* rig = CurrentRig();
    return rig != nullptr ? rig->character.get() : nullptr;
}

::CharacterController* SexController::CharacterController() const {
    StreamerRig* rig = CurrentRig();
    return rig != nullptr ? rig->characterController.get() : nullptr;
}

engine::Animator* SexController::CharacterAnimator() const {
    StreamerRig* rig = CurrentRig();
    return rig != nullptr ? rig->animator.get() : nullptr;
}

void SexController::FindRigs() {
    for (StreamerRig* rig : engine::GameObject::FindObjectsOfType<StreamerRig>()) {
        if (rig->sexType == Data::SexType::Male && !male) male = rig;
        if (rig->sexType == Data::SexType::Female && !female) female = rig;
    }
}

void SexController::Init() {
    FindRigs();
    for (StreamerRig* rig : {male.get(), female.get()}) {
        if (rig != nullptr && rig->animator && !animatorClickFeedback.empty())
            (void)rig->animator->SetController(animatorClickFeedback);
    }
    BaseController::Init();
    instance = this;
    Refresh();
}

void SexController::Subscribe() {
    info_ = PlayerData::InfoWrapper();
    if (info_ != nullptr) info_->OnSexChangedEvent.Add(this, &SexController::Refresh);
}

void SexController::UnSubscribe() {
    if (info_ != nullptr && info_ == PlayerData::InfoWrapper()) info_->OnSexChangedEvent.RemoveAll(this);
    info_ = nullptr;
}

void SexController::OnDestroyCustom() {
    if (instance == this) instance = nullptr;
}

void SexController::Refresh() {
    StreamerRig* current = isMale() ? male.get() : female.get();
    StreamerRig* other = isMale() ? female.get() : male.get();
    // Figures: a saved value other than male or female shows neither, while the female set is driven.
    Show(ObjectOf(male ? male->character : engine::Ref<::Character>{}), isMale());
    Show(ObjectOf(female ? female->character : engine::Ref<::Character>{}), isFemale());
    Show(male && male->dressAnimator ? male->dressAnimator->gameObject() : nullptr, isMale());
    Show(female && female->dressAnimator ? female->dressAnimator->gameObject() : nullptr, isFemale());
    if (current != nullptr && current->face) {
        Show(current->face->gameObject(), true);
        current->face->Activate();
    }
    if (other != nullptr && other->face) {
        other->face->Deactivate();
        if (other->face->gameObject() != ObjectOf(other->character)) Show(other->face->gameObject(), false);
    }
    if (current != nullptr && current->characterController) {
        current->characterController->Init();
        current->characterController->Activate();
    }
    if (other != nullptr && other->characterController) other->characterController->Deactivate();
    if (current != nullptr && current->sceneSetup) {
        current->sceneSetup->Init();
        current->sceneSetup->Activate();
    }
    if (other != nullptr && other->sceneSetup) other->sceneSetup->Deactivate();
    // The desk: the other streamer's installer stops listening and its models leave the room.
    if (other != nullptr && other->equipmentSetup) {
        other->equipmentSetup->Deactivate();
        other->equipmentSetup->ShowModels(false);
    }
    if (current != nullptr && current->equipmentSetup) {
        current->equipmentSetup->ShowModels(true);
        current->equipmentSetup->Init();
        current->equipmentSetup->Activate();
    }
}

void SexController::CustomeUpdate() {
    StreamerRig* rig = CurrentRig();
    if (rig != nullptr && rig->characterController) rig->characterController->CustomeUpdate();
}

// ---- skin ----

engine::Color SkinController::GetSkinColor(Data::SkinType type) {
    const SkinSetup* setup = SkinSetup::Instance();
    return setup != nullptr ? setup->GetSkinPreviewColor(type) : engine::Color::red();
}

std::string SkinController::GetSkinLabel(Data::SkinType type) {
    const SkinSetup* setup = SkinSetup::Instance();
    return setup != nullptr ? setup->GetSkinLabel(type) : std::string();
}

void SkinController::Init() {
    BaseController::Init();
    instance = this;
    RefreshSkin();
}

void SkinController::Subscribe() {
    info_ = PlayerData::InfoWrapper();
    if (info_ != nullptr) info_->OnSkinChangedEvent.Add(this, &SkinController::RefreshSkin);
}

void SkinController::UnSubscribe() {
    if (info_ != nullptr && info_ == PlayerData::InfoWrapper()) info_->OnSkinChangedEvent.RemoveAll(this);
    info_ = nullptr;
}

void SkinController::OnDestroyCustom() {
    if (instance == this) instance = nullptr;
}

void SkinController::RefreshSkin() {
    auto* info = PlayerData::InfoWrapper();
    const SkinSetup* setup = SkinSetup::Instance();
    if (info == nullptr || setup == nullptr) return;
    // A tone the catalogue lacks leaves the surfaces bare (white) rather than guessing one.
    const bool known = !setup->GetSkinTexture(info->Skin()).empty();
    const engine::Color color = known ? setup->GetSkinPreviewColor(info->Skin()) : engine::Color::white();
    for (SkinSurface* surface : SurfacesOfBothSets<SkinSurface>()) {
        if (auto* r = surface->gameObject()->GetComponent<engine::Renderer>()) {
            r->material().mainTexture = known ? setup->GetSkinTexture(info->Skin()) : std::string();
            r->material().color = color;
        }
    }
}

// ---- hair ----

void HairColorController::Init() {
    BaseController::Init();
    PaintSaved();
}

void HairColorController::Subscribe() {
    DressingRoomController::OnHairColorChangedEvent.Add(this, &HairColorController::Paint);
    UIDressingRoomItem::OnHairColorChangedEvent.Add(this, &HairColorController::PaintSaved);
}

void HairColorController::UnSubscribe() {
    DressingRoomController::OnHairColorChangedEvent.RemoveAll(this);
    UIDressingRoomItem::OnHairColorChangedEvent.RemoveAll(this);
}

void HairColorController::PaintSaved() {
    auto* progress = PlayerData::ProgressWrapper();
    Paint(progress != nullptr ? progress->GetCurrentHairColor() : 0);
}

void HairColorController::Paint(int colorId) {
    const ColorSetup* setup = ColorSetup::Instance();
    if (setup == nullptr || setup->GetMaterial(colorId) == nullptr) return;
    const engine::Color color = setup->GetColor(colorId);
    for (HairSurface* surface : SurfacesOfBothSets<HairSurface>()) {
        if (auto* r = surface->gameObject()->GetComponent<engine::Renderer>()) r->material().color = color;
    }
}

// ---- the female face ----

void FaceChanger::ChangeFace(int id) {
    if (!faceMaterial) return;
    const auto* faces = Data::FemaleFaceSettings::Instance();
    const auto texture = faces != nullptr ? faces->GetFaceTexture(id) : std::nullopt;
    faceMaterial->material().mainTexture = texture.value_or(std::string());
}

// ---- the placeholder drawing ----

void StreamerFigureView::LateUpdate() {
    if (!animator || !body) return;
    engine::Animator& a = *animator;
    const float activity = a.HasParameter("activity") ? a.GetFloat("activity") : 0.0f;
    const float click = a.HasParameter("Click") ? a.GetFloat("Click") : 0.0f;
    const bool boring = a.HasParameter("IsBoring") && a.GetCurrentStateInfo(0).name.rfind("Boring", 0) == 0;
    const bool angry = a.GetCurrentStateInfo(0).IsName("Angry");
    // Leaning towards the desk with activity, a nod per click, slumped while bored, shaking when angry.
    float lean = -8.0f - 18.0f * activity - 10.0f * click;
    if (boring) lean = 14.0f;
    const float shake = angry ? 6.0f * std::sin(a.GetCurrentStateInfo(0).normalizedTime * 40.0f) : 0.0f;
    // Bored, the streamer leans back and turns away from the desk.
    body->SetLocalEulerAngles({lean, boring ? 35.0f : 0.0f, shake});
    // Eyebrows, eyes and mouth are pictures on the face, one per emotion, so every emotion shows.
    static constexpr std::array<const char*, kTypeFaceEmotionCount> kEmotionNames{
        "calm", "blink", "smile", "laugh", "wtf", "angry", "rage", "surprise", "talk", "sleep"};
    auto facePicture = [](const engine::Ref<FaceGroupController>& part, const char* what) {
        if (!part) return;
        auto* r = part->gameObject()->GetComponent<engine::Renderer>();
        const int emotion = static_cast<int>(part->currentEmotion);
        if (r == nullptr || emotion < 0 || emotion >= kTypeFaceEmotionCount) return;
        const std::string picture = std::string("Face/") + what + "_" + kEmotionNames[emotion];
        if (r->material().mainTexture != picture) r->material().mainTexture = picture;
    };
    facePicture(eyebrows, "eyebrows");
    facePicture(eyes, "eyes");
    facePicture(mouth, "mouth");
}
