/*
 * Plays particle effects by type and lets customisers adjust them first. Play looks the effect up,
 * raises BeforeFXPlayEvent and then starts the particle; a customiser bound through Init hears the
 * event and runs Customize if the type is its own. A popup's money event takes the same path, with
 * the burst's texture chosen beforehand and a sound at the end.
 */
#include "core/FXController.h"

#include "core/CustomeSoundController.h"
#include "core/MainController.h"
#include "engine/Debug.h"
#include "ui/popups/BasePopup.h"

// ---- FX ----

void FX::SetParent(engine::Transform* parent) const {
    if (particle) particle->transform()->SetParent(parent);
}
void FX::SetPosition(engine::Vector3 position) const {
    if (particle) particle->transform()->SetPosition(position);
}
void FX::Play() const {
    if (particle) particle->Play();
}
void FX::Stop() const {
    if (particle) particle->Stop();
}

// ---- customisers ----

void CustomFXBase::Init(FXController* controller) {
    // Must come before fxController is overwritten, since Release unsubscribes through the old
    // pointer; it also keeps a repeated Init from subscribing twice.
    Release();
    fxController = controller;
    if (controller == nullptr) return;
    controller->BeforeFXPlayEvent.Add(this, &CustomFXBase::CheckType);
    MainController::PreloadSceneEvent.Add(this, &CustomFXBase::Release);
}

void CustomFXBase::Release() {
    if (fxController) fxController->BeforeFXPlayEvent.RemoveAll(this);
    MainController::PreloadSceneEvent.RemoveAll(this);
}

void CustomFXBase::OnDestroy() {
    Release();
}

void CustomFXBase::CheckType(FXType playing) {
    if (playing == type) Customize();
}

void FXMoneyBlast::ChangeSprite(MoneyBlastType blast) {
    if (!fxMaterial) return;
    const std::string& texture = blast == MoneyBlastType::Hard          ? hardTexture
                                 : blast == MoneyBlastType::SoftAndHard ? softAndHardTexture
                                                                        : softTexture;
    fxMaterial->material().mainTexture = texture;
}

// ---- controller ----

void FXController::Init() {
    BaseController::Init();
    instance = this;
    // If none is found, PlayMoneyEffect still plays the burst, with the texture the material
    // already has.
    customFXMoneyBlast = GetComponent<FXMoneyBlast>();
}

void FXController::Subscribe() {
    BasePopup::MoneyEffectEvent.Add(this, &FXController::PlayMoneyEffect);
}

void FXController::UnSubscribe() {
    BasePopup::MoneyEffectEvent.RemoveAll(this);
}

void FXController::OnDestroyCustom() {
    // Clears only its own registration, so destroying an old controller does not wipe out a newer
    // one.
    if (instance == this) instance = nullptr;
}

const FX* FXController::GetFX(FXType type) const {
    // The first entry of a type wins. The returned pointer leads into the effect vector, so it
    // must not be kept across changes to that list.
    for (const FX& fx : effect) {
        if (fx.type == type) return &fx;
    }
    engine::Debug::Log("FXController: effect not found");
    return nullptr;
}

void FXController::Play(FXType type) {
    const FX* fx = GetFX(type);
    if (fx == nullptr) return;
    BeforeFXPlayEvent.Invoke(type);
    fx->Play();
}

void FXController::PlayMoneyEffect(MoneyBlastType type) {
    if (customFXMoneyBlast) customFXMoneyBlast->ChangeSprite(type);
    Play(FXType::MoneyBlast);
    CustomeSoundController::PlayMoneyBoom();
}
