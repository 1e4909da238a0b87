#pragma once

#include "engine/ReflectComponent.h"

#include "core/BaseController.h"

// Stream recording. Its instance tells other controllers that this scene records streams.
class StreamController : public BaseController {
  public:
    // The stream controller of the running scene, or null; cleared when it is torn down, so a later
    // scene without one is not mistaken for a recording scene.
    static inline StreamController* instance = nullptr;

    void Init() override;
    void OnDestroyCustom() override;
    void OnDestroy() override;

    TAPCAST_FIELDS(StreamController, BaseController)
};
