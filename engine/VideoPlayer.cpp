#include "engine/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace engine {

namespace {

std::vector<VideoPlayer*>& Players() {
    static std::vector<VideoPlayer*> players;
    return players;
}

void InstallSystem() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddSystem(FramePhase::AfterUpdate, [] { VideoPlayer::AdvanceAll(Time::deltaTime()); });
}

}  // namespace

VideoPlayer::VideoPlayer() {
    InstallSystem();
}

VideoPlayer::~VideoPlayer() {
    std::erase(Players(), this);
}

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip) {
    clip_ = std::move(clip);
    prepared_ = false;
    playing_ = false;
    time_ = 0.0;
    preparing_ = false;
    if (clip_) Prepare();
}

void VideoPlayer::Prepare() {
    if (!clip_) {
        Debug::LogWarning("VideoPlayer on '" + name() + "': nothing to prepare, no clip");
        return;
    }
    if (!prepared_) preparing_ = true;
}

void VideoPlayer::Play() {
    if (!clip_) {
        Debug::LogWarning("VideoPlayer on '" + name() + "': Play without a clip");
        return;
    }
    if (prepared_) {
        playing_ = true;
        return;
    }
    playWhenPrepared_ = true;
    Prepare();
}

void VideoPlayer::Pause() {
    playing_ = false;
    playWhenPrepared_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    playWhenPrepared_ = false;
    prepared_ = false;
    preparing_ = false;
    time_ = 0.0;
}

void VideoPlayer::SetTime(double seconds) {
    const double length = clip_ ? clip_->length : 0.0;
    time_ = std::clamp(seconds, 0.0, length);
}

void VideoPlayer::Advance(float dt) {
    if (preparing_) {
        preparing_ = false;
        prepared_ = true;
        if (playWhenPrepared_) {
            playWhenPrepared_ = false;
            playing_ = true;
        }
        const Ref<VideoPlayer> self(this);
        prepareCompleted.Invoke(*this);
        if (!self) return;
        // Playback begins with the next step; this one only finished preparing.
        return;
    }
    if (!playing_ || !clip_) return;
    time_ += std::max(0.0, static_cast<double>(dt) * std::max(0.0f, playbackSpeed));
    const double length = clip_->length;
    if (time_ < length) return;
    if (isLooping && length > 0.0) {
        time_ = std::fmod(time_, length);
    } else {
        time_ = length;
        playing_ = false;
    }
    loopPointReached.Invoke(*this);
}

void VideoPlayer::AdvanceAll(float deltaTime) {
    if (Players().empty()) return;
    std::vector<Ref<VideoPlayer>> snapshot(Players().begin(), Players().end());
    for (const Ref<VideoPlayer>& ref : snapshot) {
        if (VideoPlayer* p = ref.get()) p->Advance(deltaTime);
    }
}

void VideoPlayer::OnEnable() {
    if (!listed_) {
        Players().push_back(this);
        listed_ = true;
    }
    if (playOnAwake && clip_) Play();
}

void VideoPlayer::OnDisable() {
    std::erase(Players(), this);
    listed_ = false;
    playing_ = false;
}

}  // namespace engine
