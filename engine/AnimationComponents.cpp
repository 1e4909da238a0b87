/*
 * Hands each presentation component type to the reflection registry as a template argument, which
 * is why the headers of all of them are included here.
 */
#include "engine/AnimationComponents.h"

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/ParticleSystem.h"
#include "engine/ReflectComponent.h"
#include "engine/Renderer.h"
#include "engine/VideoPlayer.h"

namespace engine {

void RegisterPresentationComponents() {
    using reflect::ComponentRegistry;
    // Nothing is discovered by itself: a new type needs both its include and a Register line here.
    ComponentRegistry::Register<Animator>();
    ComponentRegistry::Register<Animation>();
    ComponentRegistry::Register<AudioSource>();
    ComponentRegistry::Register<AudioListener>();
    ComponentRegistry::Register<ParticleSystem>();
    ComponentRegistry::Register<VideoPlayer>();
    ComponentRegistry::Register<Light>();
    ComponentRegistry::Register<Renderer>();
    ComponentRegistry::Register<Camera>();
}

}  // namespace engine
