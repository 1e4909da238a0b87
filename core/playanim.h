#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

// Plays a set of clips of a classic clip-list animation together (the curtain, waiting pictures).
class playanim : public engine::Component {
  public:
    engine::Ref<engine::Animation> anim;
    std::vector<std::string> clip;
    TAPCAST_FIELDS(playanim, engine::Component, anim, clip)
    TAPCAST_METHODS(playanim, engine::Component, Play, PlaySingle, Stop)

    void Play();
    void PlaySingle();
    void Stop();

  private:
    void PlayAll(engine::WrapMode mode);
};

// A particle effect's holder that does nothing of its own.
class PEDestoryTimed : public engine::Component {
  public:
    TAPCAST_FIELDS(PEDestoryTimed, engine::Component)
};
