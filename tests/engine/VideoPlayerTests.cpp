#include "engine/VideoPlayer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

using namespace engine;

namespace {

std::shared_ptr<const VideoClip> Clip(float length) {
    return std::make_shared<const VideoClip>(VideoClip{"game_1", "videos/game_1.mp4", length});
}

}  // namespace

TEST(VideoPlayer, PreparesOnItsOwnAndPlaysWhenPrepared) {
    auto* player = GameObject::Create("panel")->AddComponent<VideoPlayer>();
    int prepared = 0;
    player->prepareCompleted.Add([&](VideoPlayer& p) {
        ++prepared;
        EXPECT_TRUE(p.isPrepared());
    });
    player->SetClip(Clip(4.0f));
    player->Play();  // not ready yet: plays once prepared
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    Runtime::Step(0.5);
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), 0.0);
    player->playbackSpeed = 1.5f;  // taps speed up the game clip
    Runtime::Step(1.0);
    EXPECT_DOUBLE_EQ(player->time(), 1.5);
    player->SetClip(Clip(2.0f));  // a new clip prepares again
    EXPECT_FALSE(player->isPrepared());
    Runtime::Step(0.1);
    EXPECT_EQ(prepared, 2);
    EXPECT_FALSE(player->isPlaying());
}

TEST(VideoPlayer, LoopsOrStopsAtTheEndOnScaledTime) {
    auto* player = GameObject::Create("panel")->AddComponent<VideoPlayer>();
    int ends = 0;
    player->loopPointReached.Add([&](VideoPlayer&) { ++ends; });
    player->SetClip(Clip(1.0f));
    Runtime::Step(0.1);
    player->isLooping = true;
    player->Play();
    Time::SetTimeScale(0.5f);
    Runtime::Step(3.0);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), 0.5);
    player->isLooping = false;
    Runtime::Step(1.0);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(player->isPlaying());
    player->Stop();
    EXPECT_FALSE(player->isPrepared());
    player->SetClip(nullptr);
    player->Play();  // no clip: a warning, nothing else
    EXPECT_FALSE(player->isPlaying());
}
