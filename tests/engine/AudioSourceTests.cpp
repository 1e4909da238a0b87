#include "engine/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/AudioListener.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Records what the sound device is asked, as the desktop backend would receive it.
class RecordingBackend : public AudioBackend {
  public:
    std::vector<std::string>* calls;
    explicit RecordingBackend(std::vector<std::string>* c) : calls(c) {}
    void Play(uint64_t, const AudioClip& clip, const AudioVoice& v) override {
        calls->push_back("play " + clip.name + " " + clip.file + (v.loop ? " loop" : ""));
    }
    void Update(uint64_t, const AudioVoice& v) override {
        if (updates) updates->push_back(static_cast<int>(std::lround(v.volume * 10.0f)));
    }
    void Stop(uint64_t) override { calls->push_back("stop"); }
    std::vector<int>* updates = nullptr;  // each update's volume in tenths, which names the source
    void SetListener(Vector3, Quaternion) override {}
};

// Makes the sound device a recording one that also notes each update's source.
void RecordCallsAndUpdates(std::vector<std::string>& calls, std::vector<int>& updates) {
    auto backend = std::make_unique<RecordingBackend>(&calls);
    backend->updates = &updates;
    Audio::SetBackend(std::move(backend));
}

AudioSource* NewSource(const char* clip) {
    auto* source = GameObject::Create("Source2D-1")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    EXPECT_TRUE(source->SetClip(clip));
    return source;
}

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(AudioClips::LoadList("sounds/TestSounds")); }
};

}  // namespace

TEST_F(AudioSourceTest, AOneShotStopsAfterItsLengthOverPitchOnRealTime) {
    struct Case {
        float pitch;
        double playsFor;
    };
    for (const Case c : {Case{1.0f, 0.25}, Case{2.0f, 0.125}, Case{0.5f, 0.5}}) {
        AudioSource* s = NewSource("TestButton");
        s->pitch = c.pitch;
        Time::SetTimeScale(0.01f);  // an ad is showing: sound is not slowed
        s->Play();
        Runtime::Step(c.playsFor - 0.0625);
        EXPECT_TRUE(s->isPlaying()) << c.pitch;
        Runtime::Step(0.0625);
        EXPECT_FALSE(s->isPlaying()) << c.pitch;
        ASSERT_FALSE(AudioSource::Log().empty());
        EXPECT_NEAR(AudioSource::Log().back().playedSeconds, c.playsFor, 1e-6) << c.pitch;
        EXPECT_TRUE(AudioSource::Log().back().stopped);
    }
}

TEST_F(AudioSourceTest, LoopsKeepPlayingAndStopEndsThem) {
    AudioSource* s = NewSource("TestLoop");
    s->loop = true;
    s->volume = 0.3f;
    s->Play();
    Runtime::Step(2.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.5f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(AudioSource::Log().size(), 1u);
    const AudioPlayRecord& r = AudioSource::Log()[0];
    EXPECT_EQ(r.clip, "TestLoop");
    EXPECT_EQ(r.object, "Source2D-1");
    EXPECT_FLOAT_EQ(r.volume, 0.3f);
    EXPECT_TRUE(r.loop);
    EXPECT_DOUBLE_EQ(r.playedSeconds, 2.5);
}

TEST_F(AudioSourceTest, TheSoundListKeepsTheFirstOfANameAndSkipsBrokenEntries) {
    testsupport::LogCapture log;
    EXPECT_TRUE(AudioClips::LoadListText(R"({"clips": [
        {"name": "TestButton", "file": "other.ogg", "length": 9},
        {"name": "NoLength", "file": "x.ogg"},
        {"name": "Negative", "length": -1},
        7,
        {"name": "Fresh", "length": 1.5}
    ]})",
                                         "sounds/Extra"));
    EXPECT_FLOAT_EQ(AudioClips::Find("TestButton")->length, 0.25f);
    EXPECT_EQ(AudioClips::Find("NoLength"), nullptr);
    EXPECT_EQ(AudioClips::Find("Negative"), nullptr);
    EXPECT_FLOAT_EQ(AudioClips::Find("Fresh")->length, 1.5f);
    const std::vector<std::string> messages = log.Texts();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_NE(messages[1].find("sounds/Extra: [1].length"), std::string::npos) << messages[1];
    EXPECT_FALSE(AudioClips::LoadListText("{broken", "sounds/Bad"));
    EXPECT_FALSE(AudioClips::LoadList("sounds/Missing"));

    auto* s = GameObject::Create("x")->AddComponent<AudioSource>();
    EXPECT_FALSE(s->SetClip("Unknown"));
    s->Play();  // no clip: a warning, nothing plays
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, MutePauseAndThreeDDistanceShapeWhatIsHeard) {
    GameObject* ear = GameObject::Create("camera");
    ear->AddComponent<AudioListener>();
    AudioSource* s = NewSource("TestLoop");
    s->volume = 0.8f;
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.8f);
    s->spatialBlend = 1.0f;
    s->minDistance = 1.0f;
    s->maxDistance = 11.0f;
    s->transform()->SetPosition({6.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.4f);
    s->transform()->SetPosition({20.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.0f);
    s->spatialBlend = 0.0f;
    AudioListener::volume = 0.5f;
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.4f);
    s->mute = true;
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.0f);

    s->Play();
    Runtime::Step(0.5);
    s->Pause();
    Runtime::Step(0.5);
    EXPECT_FLOAT_EQ(s->time(), 0.5f);
    EXPECT_FALSE(s->isPlaying());
    s->UnPause();
    Runtime::Step(0.5);
    EXPECT_FLOAT_EQ(s->time(), 1.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeAndABackendHearWhatStarts) {
    std::vector<std::string> calls;
    Audio::SetBackend(std::make_unique<RecordingBackend>(&calls));
    GameObject* go = GameObject::Create("music");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clipName = "TestButton";
    go->SetActive(true);  // wakes: finds the clip and plays on awake
    EXPECT_TRUE(s->isPlaying());
    Runtime::Step(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"play TestButton sounds/button.ogg", "stop"}));
    s->Play();
    go->SetActive(false);  // hiding the source stops it
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(calls.back(), "stop");
    Audio::SetBackend(nullptr);
}

// A frame moves on only the sources that play, yet in the order the sources were listed (enabled), whatever
// order they began to play in: a source that starts, is paused or goes on again is heard from the next frame
// on, as when every listed source was looked at each frame, and one enabled again is listed last.
TEST_F(AudioSourceTest, AFrameMovesThePlayingSourcesOnInTheOrderTheyWereListed) {
    std::vector<std::string> calls;
    std::vector<int> updates;
    RecordCallsAndUpdates(calls, updates);
    std::vector<AudioSource*> sources;
    for (int i = 1; i <= 4; ++i) {
        AudioSource* s = NewSource("TestLoop");
        s->loop = true;
        s->volume = static_cast<float>(i) / 10.0f;
        sources.push_back(s);
    }
    AudioSource* a = sources[0];
    AudioSource* b = sources[1];
    AudioSource* c = sources[2];
    const auto frame = [&updates] {
        updates.clear();
        Runtime::Step(0.01);
        return updates;
    };
    EXPECT_EQ(frame(), std::vector<int>{});
    c->Play();
    a->Play();
    EXPECT_EQ(frame(), (std::vector<int>{1, 3}));
    b->Play();
    b->Pause();
    EXPECT_EQ(frame(), (std::vector<int>{1, 3}));
    b->UnPause();
    EXPECT_EQ(frame(), (std::vector<int>{1, 2, 3}));
    c->Stop();
    EXPECT_EQ(frame(), (std::vector<int>{1, 2}));
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    a->Play();
    c->Play();
    EXPECT_EQ(frame(), (std::vector<int>{2, 3, 1}));
    Destroy(b->gameObject());
    EXPECT_EQ(frame(), (std::vector<int>{3, 1}));
    // b went with its object: only the sources still there are stopped.
    for (AudioSource* s : {a, c}) s->Stop();
    EXPECT_EQ(frame(), std::vector<int>{});
    Audio::SetBackend(nullptr);
}

// Sounds that play to their end in one frame, side by side in the list or apart, leave it without the
// sources after them missing that frame's step.
TEST_F(AudioSourceTest, SoundsPlayedToTheirEndLeaveTheFrameWithTheOthersStillMovedOn) {
    struct Case {
        const char* name;
        std::vector<bool> oneShot;  // by source, in the order listed; a one-shot ends at 0.125 s (pitch 2)
        std::vector<int> afterEnd;  // the sources moved on (and told to the backend) in the frame they end
    };
    const Case cases[] = {
        {"two together in the middle", {false, true, true, false}, {1, 4}},
        {"first and last", {true, false, false, true}, {2, 3}},
        {"every other", {true, false, true, false}, {2, 4}},
        {"all", {true, true, true}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        std::vector<int> updates;
        RecordCallsAndUpdates(calls, updates);
        std::vector<AudioSource*> sources;
        std::vector<int> all;
        for (std::size_t i = 0; i < c.oneShot.size(); ++i) {
            AudioSource* s = NewSource(c.oneShot[i] ? "TestButton" : "TestLoop");
            s->loop = !c.oneShot[i];
            s->pitch = c.oneShot[i] ? 2.0f : 1.0f;
            s->volume = static_cast<float>(i + 1) / 10.0f;
            s->Play();
            sources.push_back(s);
            all.push_back(static_cast<int>(i + 1));
        }
        updates.clear();
        Runtime::Step(0.0625);
        EXPECT_EQ(updates, all) << c.name;
        updates.clear();
        Runtime::Step(0.0625);
        EXPECT_EQ(updates, c.afterEnd) << c.name;
        for (std::size_t i = 0; i < sources.size(); ++i)
            EXPECT_EQ(sources[i]->isPlaying(), !c.oneShot[i]) << c.name << ", source " << i + 1;
        updates.clear();
        Runtime::Step(0.0625);
        EXPECT_EQ(updates, c.afterEnd) << c.name;
        for (AudioSource* s : sources) DestroyImmediate(s->gameObject());
        Audio::SetBackend(nullptr);
    }
}
