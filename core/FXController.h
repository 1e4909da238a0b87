#pragma once

#include <string>
#include <vector>

#include "core/BaseController.h"
#include "core/FXType.h"
#include "engine/Event.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/ReflectComponent.h"

class FXController;

// One effect of the editor's list.
struct FX {
    std::string name;
    FXType type = FXType::None;
    engine::Ref<engine::ParticleSystem> particle;
    TAPCAST_FIELDS(FX, engine::reflect::NoBase, name, type, particle)

    void SetParent(engine::Transform* parent) const;
    void SetPosition(engine::Vector3 position) const;
    void Play() const;
    void Stop() const;
};

// Adjusts an effect of its type just before it plays.
class CustomFXBase : public engine::Component {
  public:
    FXType type = FXType::None;
    TAPCAST_FIELDS(CustomFXBase, engine::Component, type)

    FXType Type() const { return type; }
    void Init(FXController* controller);
    void CheckType(FXType playing);
    virtual void Customize() {}
    void OnDestroy() override;

  protected:
    engine::Ref<FXController> fxController;
    void Release();
};

// The money burst's look: its texture follows what the popup paid.
class FXMoneyBlast : public CustomFXBase {
  public:
    engine::Ref<engine::Renderer> fxMaterial;
    std::string softTexture, hardTexture, softAndHardTexture;
    TAPCAST_FIELDS(FXMoneyBlast, CustomFXBase, fxMaterial, softTexture, hardTexture, softAndHardTexture)

    void ChangeSprite(MoneyBlastType type);
};

// The scene's effects: plays them by type and the money burst after a popup that paid has closed.
class FXController : public BaseController {
  public:
    static inline FXController* instance = nullptr;
    engine::Event<FXType> BeforeFXPlayEvent;
    std::vector<FX> effect;
    TAPCAST_FIELDS(FXController, BaseController, effect)

    engine::Ref<FXMoneyBlast> customFXMoneyBlast;

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void OnDestroyCustom() override;
    void Play(FXType type);
    const FX* GetFX(FXType type) const;
    void PlayMoneyEffect(MoneyBlastType type);
};
