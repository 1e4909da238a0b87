#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

ParticleSystem* NewSystem(GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create("emoji", parent ? parent->transform() : nullptr);
    go->SetActive(false);
    auto* p = go->AddComponent<ParticleSystem>();
    p->main.playOnAwake = false;
    p->main.startLifetime = 1.0f;
    p->emission.rateOverTimeMultiplier = 4.0f;
    go->SetActive(true);
    return p;
}

}  // namespace

TEST(ParticleSystem, EmitsAtItsRateAfterTheStartDelayAndAgesParticles) {
    ParticleSystem* p = NewSystem();
    p->main.startDelayMultiplier = 0.5f;
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    Runtime::Step(0.25);
    EXPECT_FALSE(p->isEmitting());
    Runtime::Step(0.25);
    EXPECT_EQ(p->particleCount(), 0);
    Runtime::Step(0.5);  // born at 0.75 s and 1 s
    EXPECT_EQ(p->particleCount(), 2);
    Runtime::Step(1.0);  // those two have lived their second; four more were born
    EXPECT_EQ(p->particleCount(), 4);
    p->emission.rateOverTimeMultiplier = 20.0f;  // a tap makes the emoji gush
    Runtime::Step(0.25);
    EXPECT_EQ(p->particleCount(), 4 - 1 + 5);  // the oldest dies, five are born
}

TEST(ParticleSystem, StopLetsParticlesDieOrClearsThemAndEmitWorksWhileStopped) {
    ParticleSystem* p = NewSystem();
    p->Play();
    Runtime::Step(1.0);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isStopped());
    Runtime::Step(0.5);  // born at 0.25, 0.5, 0.75 and 1 s: the two younger live on
    EXPECT_EQ(p->particleCount(), 2);
    Runtime::Step(0.5);
    EXPECT_TRUE(p->isStopped());
    p->Emit(3);
    EXPECT_EQ(p->particleCount(), 3);
    p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(p->particleCount(), 0);
    p->main.maxParticles = 5;
    p->Emit(100);
    EXPECT_EQ(p->particleCount(), 5);
}

TEST(ParticleSystem, ASingleCycleEndsAndChildrenFollowTheParent) {
    ParticleSystem* parent = NewSystem();
    parent->main.loop = false;
    parent->main.duration = 1.0f;
    ParticleSystem* child = NewSystem(parent->gameObject());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    Runtime::Step(1.5);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_EQ(parent->particleCount(), 2);  // of four born in its one second, those from 0.75 s and 1 s live
    EXPECT_TRUE(child->isPlaying());
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
    child->Play(false);
    parent->gameObject()->SetActive(false);  // hiding the effect ends it
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(child->particleCount(), 0);
}

#include "engine/ui/RectTransform.h"

TEST(ParticleSystem, WorksTheSameOnAUiObject) {
    GameObject* chat = GameObject::Create<ui::RectTransform>("ChatCanvas");
    auto* emoji = chat->AddComponent<ParticleSystem>();
    emoji->main.startLifetime = 2.0f;
    emoji->emission.rateOverTimeMultiplier = 2.0f;
    ASSERT_TRUE(emoji->isPlaying());  // plays on awake by default
    Runtime::Step(1.0);
    EXPECT_EQ(emoji->particleCount(), 2);
}

// A looping emitter runs on over its cycle ends at the same rate, and the particles alive stay oldest first
// as the oldest die (the drawing and the fade read them in that order).
TEST(ParticleSystem, ALoopingEmitterKeepsItsRateOverCycleEndsAndItsParticlesOldestFirst) {
    ParticleSystem* p = NewSystem();
    p->main.duration = 0.5f;
    p->Play();
    for (int step = 1; step <= 40; ++step) {
        Runtime::Step(0.125);  // births every quarter second, each living one second
        if (step < 8) continue;
        ASSERT_EQ(p->particleCount(), 4) << "step " << step;
        const std::vector<ParticleSystem::Particle> alive = p->Particles();
        for (std::size_t i = 1; i < alive.size(); ++i)
            EXPECT_LT(alive[i - 1].color.a, alive[i].color.a) << "step " << step << ", particle " << i;
    }
    EXPECT_TRUE(p->isEmitting());
}

// A system that fell quiet (stopped, its last particle gone) is left out of the frames until something
// brings it back, however that happens.
TEST(ParticleSystem, AQuietSystemIsSimulatedAgainHoweverItComesBack) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> wake;
        int afterHalf, afterWhole;  // particles alive half a second and a second later
    };
    const Case cases[] = {
        {"played again", [](ParticleSystem& p) { p.Play(); }, 2, 4},
        {"given particles", [](ParticleSystem& p) { p.Emit(3); }, 3, 0},
        {"played while hidden, then shown",
         [](ParticleSystem& p) {
             p.gameObject()->SetActive(false);
             p.Play(false);
             p.gameObject()->SetActive(true);
         },
         2, 4},
    };
    for (const Case& c : cases) {
        ParticleSystem* p = NewSystem();
        p->Play();
        Runtime::Step(1.0);
        p->Stop();
        Runtime::Step(1.5);
        ASSERT_TRUE(p->isStopped()) << c.name;
        Runtime::Step(1.0);  // a quiet frame
        c.wake(*p);
        Runtime::Step(0.5);
        EXPECT_EQ(p->particleCount(), c.afterHalf) << c.name;
        Runtime::Step(0.5);
        EXPECT_EQ(p->particleCount(), c.afterWhole) << c.name;
        DestroyImmediate(p->gameObject());
    }
}

// A system that falls quiet leaves the frame's walk without the ones after it missing their step.
TEST(ParticleSystem, OneFallingQuietAmongOthersLeavesTheirStepsAsTheyWere) {
    ParticleSystem* first = NewSystem();
    ParticleSystem* quiet = NewSystem();
    ParticleSystem* last = NewSystem();
    ParticleSystem* alone = NewSystem();  // the same emitter with no neighbour falling quiet
    for (ParticleSystem* p : {first, quiet, last, alone}) p->Play();
    Runtime::Step(1.0);
    quiet->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    for (int i = 0; i < 3; ++i) {
        Runtime::Step(0.25);
        EXPECT_EQ(quiet->particleCount(), 0);
        EXPECT_EQ(first->particleCount(), alone->particleCount()) << i;
        EXPECT_EQ(last->particleCount(), alone->particleCount()) << i;
    }
    quiet->Emit(2);
    Runtime::Step(0.5);
    EXPECT_EQ(quiet->particleCount(), 2);
    Runtime::Step(0.5);
    EXPECT_EQ(quiet->particleCount(), 0);
    EXPECT_EQ(last->particleCount(), alone->particleCount());
    EXPECT_GT(alone->particleCount(), 0);
    for (ParticleSystem* p : {first, quiet, last, alone}) DestroyImmediate(p->gameObject());
}
