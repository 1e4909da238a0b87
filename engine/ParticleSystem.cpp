#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace engine {

namespace {

struct Lists {
    std::vector<ParticleSystem*> systems;  // every enabled system, in the order they were enabled
    // Those of them that play or have particles alive, in the same order: a frame simulates these alone and
    // lets the quiet ones be.
    std::vector<ParticleSystem*> awake;
};

Lists& TheLists() {
    static Lists lists;
    return lists;
}

std::vector<ParticleSystem*>& Systems() {
    return TheLists().systems;
}

std::vector<ParticleSystem*>& AwakeSystems() {
    return TheLists().awake;
}

uint64_t NextListing() {
    static uint64_t listings = 0;
    return ++listings;
}

void InstallSystem() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddSystem(FramePhase::AfterUpdate,
                       [] { ParticleSystem::SimulateAll(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

}  // namespace

ParticleSystem::ParticleSystem() {
    InstallSystem();
}

ParticleSystem::~ParticleSystem() {
    std::erase(Systems(), this);
    if (awake_) std::erase(AwakeSystems(), this);
}

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren || !gameObject()) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        if (p.playing_) return;
        p.playing_ = true;
        p.Wake();
        p.delayLeft_ = std::max(0.0f, p.main.startDelayMultiplier);
        p.cycleTime_ = 0.0;
        p.emitCarry_ = 0.0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        p.playing_ = false;
        p.paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    Spawn(count);
}

void ParticleSystem::Spawn(int count) {
    const int room = std::max(0, main.maxParticles) - static_cast<int>(particles_.size());
    const int n = std::clamp(count, 0, room);
    for (int i = 0; i < n; ++i) particles_.push_back(Born(std::max(0.0f, main.startLifetime)));
    if (n > 0) Wake();
}

void ParticleSystem::Wake() {
    if (awake_ || !listed_) return;
    awake_ = true;
    std::vector<ParticleSystem*>& awake = AwakeSystems();
    awake.insert(std::lower_bound(awake.begin(), awake.end(), listedAt_,
                                  [](const ParticleSystem* p, uint64_t at) { return p->listedAt_ < at; }),
                 this);
}

ParticleSystem::Live ParticleSystem::Born(float life) {
    // Spread evenly round the emitter by the golden angle, so a burst reads as a ring of sparks and the
    // same run always looks the same.
    const float angle = 2.3999632f * static_cast<float>(born_++);
    return {life, {std::cos(angle), std::sin(angle), 0.0f}};
}

std::vector<ParticleSystem::Particle> ParticleSystem::Particles() const {
    std::vector<Particle> out;
    out.reserve(particles_.size());
    const float lifetime = std::max(1.0e-6f, main.startLifetime);
    for (const Live& p : particles_) {
        const float left = std::clamp(p.life / lifetime, 0.0f, 1.0f);
        const float age = lifetime * (1.0f - left);
        Color color = main.startColor;
        color.a *= left;
        out.push_back({p.heading * (main.startSpeed * age), main.startSize, color});
    }
    return out;
}

const std::vector<ParticleSystem*>& ParticleSystem::Enabled() {
    return Systems();
}

bool ParticleSystem::isEmitting() const {
    return playing_ && !paused_ && delayLeft_ <= 0.0 && emission.enabled &&
           (main.loop || cycleTime_ < main.duration);
}

void ParticleSystem::Simulate(float dt) {
    if (paused_) return;
    const double step = std::max(0.0, static_cast<double>(dt) * std::max(0.0f, main.simulationSpeed));
    // One pass ages the particles and closes the ranks over those whose life ran out; up to the first of
    // them every particle stays where it is.
    const auto age = static_cast<float>(step);
    auto p = particles_.begin();
    const auto end = particles_.end();
    for (; p != end; ++p) {
        p->life -= age;
        if (p->life <= 0.0f) break;
    }
    if (p != end) {
        auto kept = p;
        for (++p; p != end; ++p) {
            p->life -= age;
            if (!(p->life <= 0.0f)) *kept++ = *p;
        }
        particles_.erase(kept, end);
    }
    if (!playing_) return;
    double used = 0.0;  // of this step, spent waiting for the start delay
    if (delayLeft_ > 0.0) {
        used = std::min(delayLeft_, step);
        delayLeft_ -= used;
        if (delayLeft_ > 0.0) return;
    }
    const double rest = step - used;
    const double duration = std::max(0.0f, main.duration);
    const double emitting = main.loop ? rest : std::max(0.0, std::min(rest, duration - cycleTime_));
    cycleTime_ += rest;
    // Within the cycle the remainder is the time itself: only a step past its end needs the division.
    if (main.loop && duration > 0.0 && cycleTime_ >= duration) cycleTime_ = std::fmod(cycleTime_, duration);
    const double rate = std::max(0.0f, emission.rateOverTimeMultiplier);
    if (emission.enabled && emitting > 0.0 && rate > 0.0) {
        // Each particle is born when the emitted amount reaches a whole number, and has aged since.
        const double total = emitCarry_ + emitting * rate;
        const double births = std::min(std::floor(total), 1.0e6);
        const double lifetime = std::max(0.0f, main.startLifetime);
        for (double i = 1.0; i <= births; i += 1.0) {
            if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) break;
            const double bornAt = used + (i - emitCarry_) / rate;
            const double life = lifetime - (step - bornAt);
            if (life > 0.0) particles_.push_back(Born(static_cast<float>(life)));
        }
        emitCarry_ = total - births;
    }
    if (!main.loop && cycleTime_ >= duration) {
        // A single cycle ends when its time is up; isStopped follows once the last particle is gone.
        playing_ = false;
        cycleTime_ = duration;
    }
}

void ParticleSystem::SimulateAll(float deltaTime, float unscaledDeltaTime) {
    // A system that neither plays nor has a particle alive has nothing to simulate.
    const auto busy = [](const ParticleSystem& p) { return p.playing_ || !p.particles_.empty(); };
    std::vector<ParticleSystem*>& awake = AwakeSystems();
    if (awake.empty()) return;
    // A step calls nothing back and touches no other system, so the list is walked in place, once: each
    // system moves on, and one that fell quiet leaves the list until it plays or is given particles again.
    std::size_t kept = 0;
    for (ParticleSystem* p : awake) {
        if (busy(*p) && p->lifeToken()->alive)
            p->Simulate(p->main.useUnscaledTime ? unscaledDeltaTime : deltaTime);
        if (busy(*p)) {
            awake[kept++] = p;
        } else {
            p->awake_ = false;
        }
    }
    awake.resize(kept);
}

void ParticleSystem::OnEnable() {
    if (!listed_) {
        Systems().push_back(this);
        listed_ = true;
        listedAt_ = NextListing();
    }
    if (playing_ || !particles_.empty()) Wake();
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    std::erase(Systems(), this);
    listed_ = false;
    if (awake_) std::erase(AwakeSystems(), this);
    awake_ = false;
    // Hiding an emitter ends its show; it starts over when shown again.
    playing_ = false;
    paused_ = false;
    particles_.clear();
}

}  // namespace engine
