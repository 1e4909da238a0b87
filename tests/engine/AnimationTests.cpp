/*
 * Checks clip playback on game objects and the arithmetic that picks a picture for a time. The
 * component tests create an object, give its Animation clips directly or by name, call Play, and
 * then move time on with Runtime::Step before reading times, events or the image. Nothing advances
 * between steps, so the expected values can be worked out by hand. The last test calls
 * FrameIndexAt alone, without an object or the runtime.
 */
#include "engine/Animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

class Monitor : public Component, public AnimationEventReceiver {
  public:
    int landed = 0;
    Monitor() {
        // The handler captures this, so a clip event named "Landed" raises the counter of this
        // very component.
        RegisterAnimationEvent("Landed", [this] { ++landed; });
    }
};

}  // namespace

TEST(Animation, PlaysClipsByNameLoopingOrOnceWithExactTimes) {
    GameObject* go = GameObject::Create("can");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip({"wobble", 1.0f, false, {}, {}});
    anim->AddClip({"glow", 0.5f, true, {}, {}});

    // Both clips run at once and wrap by their own lengths: 1.25 s leaves 0.25 s in the 1 s wobble
    // and, after two full rounds, 0.25 s in the 0.5 s glow.
    anim->wrapMode = WrapMode::Loop;
    EXPECT_TRUE(anim->Play("wobble"));
    EXPECT_TRUE(anim->Play("glow"));
    Runtime::Step(1.25);
    EXPECT_TRUE(anim->IsPlaying("wobble"));  // loop mode overrides the clip's own flag
    EXPECT_FLOAT_EQ(anim->Time("wobble"), 0.25f);
    EXPECT_FLOAT_EQ(anim->Time("glow"), 0.25f);

    // The new mode reaches only clips played from here on. Wobble starts again from 0, so it still
    // runs at 0.75 s and ends at 1.0 s, while glow keeps looping.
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
    // The object stays inactive until the clip names are set, because the names are turned into
    // clips when it becomes active. The unknown third name adds nothing, hence a count of 2.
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

// A clip with pictures flips its object's picture as its time passes, looping or stopping on the last.
TEST(Animation, AClipWithFramesShowsThemOnItsObjectsPicture) {
    GameObject* go = GameObject::Create("reel");
    auto* image = go->AddComponent<ui::Image>();
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip({"spin", 1.0f, true, {}, {"a", "b", "c", "d"}});
    anim->Play("spin");
    EXPECT_EQ(image->sprite, "a") << "the first picture at once";
    // Four pictures over 1 s give each 0.25 s. The running times are 0.2, 0.3, 0.55, 0.8, 1.05,
    // 2.05 and 2.55 s, all clear of a picture's edge, so rounding cannot change the result.
    const std::vector<std::pair<double, std::string>> steps = {
        {0.2, "a"}, {0.1, "b"}, {0.25, "c"}, {0.25, "d"}, {0.25, "a"}, {1.0, "a"}, {0.5, "c"}};
    for (const auto& [dt, sprite] : steps) {
        Runtime::Step(dt);
        EXPECT_EQ(image->sprite, sprite) << "after " << dt;
    }
    anim->wrapMode = WrapMode::Once;
    anim->Play("spin");
    Runtime::Step(3.0);
    EXPECT_FALSE(anim->IsPlaying("spin"));
    EXPECT_EQ(image->sprite, "d") << "a clip played once ends on its last picture";
    anim->Stop();
    EXPECT_EQ(image->sprite, "d");

    std::string error;
    const auto read = AnimatorController::ParseClips(R"([{"name": "r", "length": 2, "frames": ["x", "y"]}])",
                                                     "test", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ((*read)[0].frames, (std::vector<std::string>{"x", "y"}));
    // A frame must be a string; the number is refused and the error names the entry by its index.
    EXPECT_FALSE(AnimatorController::ParseClips(R"([{"name": "r", "frames": [3]}])", "test", error));
    EXPECT_NE(error.find("frames[0]"), std::string::npos) << error;
}

TEST(Animation, FrameIndexSpreadsPicturesEvenlyOverTheLength) {
    struct Case {
        std::size_t count;
        double time, length;
        bool loop;
        int index;
    };
    // The index is the wrapped time times count over length, rounded down: 2.6 s wraps to 0.6, and
    // 0.6 * 4 = 2.4 gives 2. Without looping, late times stay on the last picture. A negative
    // time, no frames or a zero length give 0.
    for (const Case& c : std::vector<Case>{{4, 0.0, 1.0, true, 0},
                                           {4, 0.49, 1.0, true, 1},
                                           {4, 0.99, 1.0, true, 3},
                                           {4, 1.0, 1.0, true, 0},
                                           {4, 2.6, 1.0, true, 2},
                                           {4, 5.0, 1.0, false, 3},
                                           {4, -1.0, 1.0, true, 0},
                                           {0, 0.5, 1.0, true, 0},
                                           {4, 0.5, 0.0, true, 0},
                                           {1, 0.7, 1.0, false, 0}})
        EXPECT_EQ(FrameIndexAt(c.count, c.time, c.length, c.loop), c.index)
            << c.count << " frames at " << c.time << " of " << c.length;
}
