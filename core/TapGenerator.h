#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/BaseController.h"
#include "core/TapFX.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

// A pool of tap effects made once when the scene starts; it never grows, so when every copy is busy a tap
// shows nothing.
class TapGeneratorBase : public BaseController {
  public:
    std::string tapPrefab = "TapFX";
    engine::Ref<engine::GameObject> parent;
    int prewarmCount = 0;
    TAPCAST_FIELDS(TapGeneratorBase, BaseController, tapPrefab, parent, prewarmCount)

    void Init() override;
    void Play(engine::Vector3 position);
    void Play(engine::Vector3 position, engine::Vector3 target);
    void Play(engine::Vector3 position, engine::Vector3 target, std::function<void()> onCompleted);

    int activeCount() const { return static_cast<int>(active.size()); }
    int passiveCount() const { return static_cast<int>(passive.size()); }

  protected:
    virtual void OnFXCompleted(engine::Vector3 position);
    std::function<void()> onCompleted;

  private:
    TapFX* Take();
    void Return(TapFX* fx, engine::Vector3 position);

    std::vector<engine::Ref<TapFX>> active;
    std::vector<engine::Ref<TapFX>> passive;
    bool prewarmed_ = false;
};

// The main scene's tap effect: one at every tap on the main screen, placed in the world under the tap.
class TapGenerator : public TapGeneratorBase {
  public:
    TAPCAST_FIELDS(TapGenerator, TapGeneratorBase, depth)
    void Subscribe() override;
    void UnSubscribe() override;
    // A tap at a screen position (pixels, z the distance in front of the camera).
    void OnClickPositionHandler(engine::Vector3 screenPosition);
    // Where a screen tap lies in the world: on the plane `depth` in front of the main camera.
    static engine::Vector3 ScreenToWorld(engine::Vector3 screenPosition, float depth);
    float depth = 10.0f;
};

// The stream's tap effect: flies to its target and sets off a second effect where it lands.
class StreamTapGenerator : public TapGeneratorBase {
  public:
    engine::Ref<TapGeneratorBase> completeFXGenerator;
    TAPCAST_FIELDS(StreamTapGenerator, TapGeneratorBase, completeFXGenerator)

  protected:
    void OnFXCompleted(engine::Vector3 position) override;
};
