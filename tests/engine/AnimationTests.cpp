#include "engine/Animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

class Monitor : public Component, public AnimationEventReceiver {
  public:
    int landed = 0;
    Monitor() {
        RegisterAnimationEvent("Landed", [this] { ++landed; });
    }
};

}  // namespace

TEST(Animation, PlaysClipsByNameLoopingOrOnceWithExactTimes) {
    GameObject* go = GameObject::Create("can");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip({"wobble", 1.0f, false, {}});
    anim->AddClip({"glow", 0.5f, true, {}});

    anim->wrapMode = WrapMode::Loop;
    EXPECT_TRUE(anim->Play("wobble"));
    EXPECT_TRUE(anim->Play("glow"));
    Runtime::Step(1.25);
    EXPECT_TRUE(anim->IsPlaying("wobble"));  // loop mode overrides the clip's own flag
    EXPECT_FLOAT_EQ(anim->Time("wobble"), 0.25f);
    EXPECT_FLOAT_EQ(anim->Time("glow"), 0.25f);

    anim->wrapMode = WrapMode::Once;
    anim->Play("wobble");
    Runtime::Step(0.75);
    EXPECT_TRUE(anim->IsPlaying("wobble"));
    Runtime::Step(0.25);
    EXPECT_FALSE(anim->IsPlaying("wobble"));
    EXPECT_TRUE(anim->isPlaying());  // the glow still loops
    anim->Stop("glow");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("missing"));
}

TEST(Animation, ClipsNamedInDataComeFromTheClipListAndFireEvents) {
    GameObject* go = GameObject::Create("monitor");
    go->SetActive(false);
    auto* monitor = go->AddComponent<Monitor>();
    auto* anim = go->AddComponent<Animation>();
    anim->clips = {"TestJump", "TestSpin", "NoSuchClip"};
    go->SetActive(true);
    EXPECT_EQ(anim->GetClipCount(), 2);
    anim->Play("TestJump");
    anim->Play("TestSpin");
    Runtime::Step(0.5);
    EXPECT_EQ(monitor->landed, 1);
    EXPECT_FALSE(anim->IsPlaying("TestJump"));
    EXPECT_TRUE(anim->IsPlaying("TestSpin"));  // Default follows the clip's own loop flag
    Runtime::Step(1.0);
    EXPECT_EQ(monitor->landed, 1);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}
