#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

// A particle emitter, headless: it counts the particles alive and ages them exactly; the look is the
// renderer's. Works the same on a UI object (emoji over the chat) as in the scene.
class ParticleSystem : public Component {
  public:
    struct MainModule {
        float duration = 5.0f;  // one emission cycle
        bool loop = true;
        float startLifetime = 5.0f;
        // Seconds after Play before emission begins (the delay "curve" is a constant 1 times this).
        float startDelayMultiplier = 0.0f;
        int maxParticles = 1000;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        // How a particle looks: it flies out from the emitter at this speed (units per second, in the
        // emitter's space: canvas units on a UI object), this wide, in this colour, fading as it ages.
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor = Color::white();
        TAPCAST_FIELDS(MainModule, reflect::NoBase, duration, loop, startLifetime, startDelayMultiplier,
                       maxParticles, simulationSpeed, useUnscaledTime, playOnAwake, startSpeed, startSize,
                       startColor)
    };
    struct EmissionModule {
        bool enabled = true;
        // Particles per second (the rate "curve" is a constant 1 times this).
        float rateOverTimeMultiplier = 10.0f;
        TAPCAST_FIELDS(EmissionModule, reflect::NoBase, enabled, rateOverTimeMultiplier)
    };

    ParticleSystem();
    ~ParticleSystem() override;

    MainModule main;
    EmissionModule emission;
    // The picture each particle shows; empty: a small soft square in its colour.
    std::string sprite;
    TAPCAST_FIELDS(ParticleSystem, Component, main, emission, sprite)

    // One live particle as drawn: where it is in the emitter's own space, how wide, its colour and alpha.
    struct Particle {
        Vector3 position;
        float size = 0.0f;
        Color color;
    };
    // The live particles, oldest first.
    [[nodiscard]] std::vector<Particle> Particles() const;
    // The systems enabled now, with particles or not; empty when none is in any scene.
    [[nodiscard]] static const std::vector<ParticleSystem*>& Enabled();

    // Starts (or restarts after Stop) emitting, after the start delay; with children, their systems too.
    void Play(bool withChildren = true);
    // Stops emitting; the particles alive live out their lifetime unless the behaviour clears them.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Adds count particles at once, playing or not (up to maxParticles).
    void Emit(int count);
    void Clear(bool withChildren = true);

    [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] bool isEmitting() const;
    // Not playing and no particle left.
    [[nodiscard]] bool isStopped() const { return !playing_ && particles_.empty(); }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle (after the start delay).
    [[nodiscard]] float time() const { return static_cast<float>(cycleTime_); }

    void Simulate(float dt);
    static void SimulateAll(float deltaTime, float unscaledDeltaTime);

    void OnEnable() override;
    void OnDisable() override;

  private:
    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void Spawn(int count);
    // Joins the systems the frame simulates (enabled ones that play or have particles), in enabling order.
    void Wake();

    struct Live {
        float life;       // seconds left to live
        Vector3 heading;  // the direction it flies in, unit length
    };
    Live Born(float life);

    std::vector<Live> particles_;
    int born_ = 0;  // particles born so far, each heading a little further round
    bool playing_ = false;
    bool paused_ = false;
    double delayLeft_ = 0.0;
    double cycleTime_ = 0.0;
    double emitCarry_ = 0.0;  // fractions of a particle owed by the rate
    bool listed_ = false;
    bool awake_ = false;
    uint64_t listedAt_ = 0;  // when it was enabled: the awake ones keep the enabled list's order
};

}  // namespace engine
