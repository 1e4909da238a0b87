#pragma once

#include "engine/Component.h"
#include "engine/ReflectComponent.h"

// Base of every scene controller of a location scene. The main controller collects them in hierarchy
// order and drives them: Init (subscribes, hooks the teardown), PostInit, then CustomeUpdate every frame;
// on MainController::PreloadSceneEvent each tears itself down with Destroy.
class BaseController : public engine::Component {
  public:
    // The controller's own switch; the main controller's loop does not read it.
    bool isEnable = true;
    bool IsEnable() const { return isEnable; }

    virtual void Subscribe() {}
    virtual void UnSubscribe() {}
    // Subscribes, then hooks Destroy to the scene change. Overrides call this first.
    virtual void Init();
    virtual void PostInit() {}
    // Every frame. The default has nothing to do and says so, so the main controller's loop leaves a
    // controller that keeps it out from then on.
    virtual void CustomeUpdate() { hasFrameWork_ = false; }
    bool HasFrameWork() const { return hasFrameWork_; }
    virtual void OnDestroyCustom() {}

    // The scene-change teardown: unhooks, UnSubscribe, OnDestroyCustom. Runs at most once per Init.
    void Destroy();
    bool isHooked() const { return hooked_; }

    // A controller whose object goes away without a scene change still unhooks itself, so static
    // events never call a dead controller.
    void OnDestroy() override;

    TAPCAST_FIELDS(BaseController, engine::Component, isEnable)

  private:
    bool hooked_ = false;
    bool hasFrameWork_ = true;
};
