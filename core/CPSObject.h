#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/TextMesh.h"

// One floating number: rises from its parent's origin, shrinks at the end, and reports when done.
class CPSObject : public engine::Component {
  public:
    engine::Event<CPSObject*> OnCompleteEvent;
    engine::Ref<engine::TextMesh> label;
    float distance = 1.0f;
    float radius = 0.5f;
    float showTime = 1.0f;
    float scaleTime = 0.3f;
    engine::Ref<engine::ParticleSystem> effect;

    void Init(engine::Transform* parent) { (void)parent; }
    void Play(double amount);
    void Stop();
    // Faces the main camera every frame.
    void Update() override;

    TAPCAST_FIELDS(CPSObject, engine::Component, label, distance, radius, showTime, scaleTime, effect)

  private:
    // The amount last shown, in which language, and its text: the income of a tact is mostly the last one.
    bool hasShown_ = false;
    std::uint64_t shownAmount_ = 0;
    int shownLanguage_ = 0;
    std::string shownText_;
    // What the last turn towards the camera was worked out from, and what it gave: while the camera, the
    // parent and the number's own rotation stay as they were, the number already faces the camera.
    bool faced_ = false;
    engine::Quaternion facedCamera_{};
    engine::Quaternion facedParent_{};
    engine::Quaternion facedLocal_{};
};
