#include "engine/VideoPlayer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// A clip of four pictures a second.
std::shared_ptr<const VideoClip> Clip(float length) {
    auto clip = std::make_shared<VideoClip>();
    clip->name = "game_1";
    clip->frameRate = 4.0f;
    for (int i = 0; i < static_cast<int>(length * 4.0f); ++i) clip->frames.push_back("f" + std::to_string(i));
    return clip;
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

// The clip's pictures show on the target from the moment it is prepared, follow the playback time (its
// speed, its loop) and go dark when the clip is taken away.
TEST(VideoPlayer, ShowsTheClipsPicturesOnItsTargetAsThePlaybackTimePasses) {
    GameObject* panel = GameObject::Create("panel");
    GameObject* screenObject = GameObject::Create("screen");
    auto* screen = screenObject->AddComponent<ui::Image>();
    panel->SetActive(false);
    auto* player = panel->AddComponent<VideoPlayer>();
    player->targetImage = screen;
    player->isLooping = true;
    panel->SetActive(true);
    EXPECT_FALSE(screen->enabled()) << "nothing to show before a clip";

    player->SetClip(Clip(2.0f));  // f0..f7, four a second
    player->Play();
    EXPECT_FALSE(screen->enabled());
    Runtime::Step(0.1);  // prepared
    EXPECT_TRUE(screen->enabled());
    EXPECT_EQ(screen->sprite, "f0");
    Runtime::Step(0.25);
    EXPECT_EQ(screen->sprite, "f1");
    player->playbackSpeed = 2.0f;
    Runtime::Step(0.25);
    EXPECT_EQ(screen->sprite, "f3") << "twice as fast";
    EXPECT_EQ(player->frame(), 3);
    Runtime::Step(0.625);  // 1.25 s further: past the end, round again
    EXPECT_EQ(screen->sprite, "f0");
    player->Pause();
    Runtime::Step(1.0);
    EXPECT_EQ(screen->sprite, "f0") << "paused, the picture stays";

    player->SetClip(nullptr);
    EXPECT_FALSE(screen->enabled()) << "no clip, a dark screen";
}

TEST(VideoPlayer, ClipsAreReadOnceFromTheirFilesAndAMissingOrBadOneIsNull) {
    const auto clip = VideoClips::Load("stream_game_1");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->frameRate, 0.0f);
    EXPECT_GT(clip->length(), 0.0f);
    ASSERT_FALSE(clip->frames.empty());
    for (const std::string& frame : clip->frames)
        EXPECT_TRUE(Files::Exists(Files::Join(Application::assetsPath(), "sprites/" + frame + ".svg")))
            << frame;
    EXPECT_EQ(VideoClips::Load("stream_game_1"), clip) << "kept, not read again";

    int warnings = 0;
    const int token = Debug::AddHandler([&](std::string_view, LogType type) {
        if (type == LogType::Warning) ++warnings;
    });
    for (const char* name : {"no_such_clip", "../Catalogues/ColorBase", "/etc/passwd", ""}) {
        EXPECT_EQ(VideoClips::Load(name), nullptr) << name;
        EXPECT_EQ(VideoClips::Load(name), nullptr) << name;
    }
    Debug::RemoveHandler(token);
    EXPECT_EQ(warnings, 4) << "one warning for each, however often it is asked for";
}

// Players in front whose step raises nothing, one whose clip ends in this frame and whose handler pauses one
// player further on and destroys another: those two are reached (or not) as the handler left them, whether
// the quiet ones stand before the one that ends or after it.
TEST(VideoPlayer, ALoopEndThatStopsOrDestroysOthersIsSeenByThemInTheSameFrame) {
    for (const int ending : {0, 2}) {
        GameObject* stage = GameObject::Create("stage");
        std::vector<VideoPlayer*> players;
        for (int i = 0; i < 5; ++i) {
            players.push_back(stage->AddComponent<VideoPlayer>());
            players.back()->SetClip(Clip(i == ending ? 0.5f : 4.0f));
            players.back()->isLooping = true;
            players.back()->Play();
        }
        Runtime::Step(0.1);  // prepared: playing from the next step
        VideoPlayer* paused = players[3];
        int ends = 0;
        players[static_cast<std::size_t>(ending)]->loopPointReached.Add([&](VideoPlayer&) {
            ++ends;
            paused->Pause();
            DestroyImmediate(players[4]);
        });
        Runtime::Step(0.25);
        EXPECT_EQ(ends, 0) << ending;
        Runtime::Step(0.25);  // the short clip ends: half a second played
        EXPECT_EQ(ends, 1) << ending;
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(players[static_cast<std::size_t>(i)]->time(), i == ending ? 0.0 : 0.5)
                << ending << ", player " << i;
        }
        EXPECT_DOUBLE_EQ(paused->time(), 0.25) << ending << ": paused before its turn";
        EXPECT_TRUE(paused->isPrepared());
        Runtime::Step(0.25);
        EXPECT_DOUBLE_EQ(players[1]->time(), 0.75) << ending;
        EXPECT_DOUBLE_EQ(paused->time(), 0.25) << ending;
        DestroyImmediate(stage);
    }
}
