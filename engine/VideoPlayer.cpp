/*
 * Plays clips made of sprite names, stepping the enabled players from one system that runs after
 * update. A clip that is set gets prepared on the next step; after that its clock runs and picks
 * the picture for the target image. Flags carry this: Advance turns preparing_ into prepared_, and
 * playWhenPrepared_ remembers a Play that came too early. Players sit in a shared list of raw
 * pointers, joined on enable and left on disable or destruction.
 */
#include "engine/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Debug.h"
#include "engine/FrameWalk.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace engine {

namespace {

// Reads one clip file; null, with the reason in *error, when it is missing or not a clip.
std::shared_ptr<const VideoClip> ReadClip(const std::string& name, std::string* error) {
    // Clip names are resource names, never paths.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
        name.find('\\') != std::string::npos) {
        *error = "not a clip name";
        return nullptr;
    }
    const auto text = Resources::LoadText("Videos/" + name);
    if (!text) {
        *error = "no file under Videos/";
        return nullptr;
    }
    const auto json = ParseJson(*text, error);
    if (!json) return nullptr;
    const auto rate = json->find("frameRate");
    const auto frames = json->find("frames");
    if (!json->is_object() || rate == json->end() || !rate->is_number() || frames == json->end() ||
        !frames->is_array() || frames->empty()) {
        *error = "expected a frameRate and a list of frames";
        return nullptr;
    }
    auto clip = std::make_shared<VideoClip>();
    clip->name = name;
    clip->frameRate = rate->get<float>();
    // The finite test is needed too: NaN compares false with 0 and would pass the second check.
    if (!std::isfinite(clip->frameRate) || clip->frameRate <= 0.0f) {
        *error = "the frame rate must be above 0";
        return nullptr;
    }
    for (const auto& f : *frames) {
        if (!f.is_string()) {
            *error = "a frame is not a sprite name";
            return nullptr;
        }
        clip->frames.push_back(f.get<std::string>());
    }
    return clip;
}

std::vector<VideoPlayer*>& Players() {
    static std::vector<VideoPlayer*> players;
    return players;
}

void InstallSystem() {
    // Each constructor calls in, but the system must be added once, or players would be advanced
    // several times a frame.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddSystem(FramePhase::AfterUpdate, [] { VideoPlayer::AdvanceAll(Time::deltaTime()); });
}

}  // namespace

std::shared_ptr<const VideoClip> VideoClips::Load(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const VideoClip>> loaded;
    // A failed read is stored as null too, so this returns it without touching the file or warning
    // again.
    if (const auto it = loaded.find(name); it != loaded.end()) return it->second;
    std::string error;
    auto clip = ReadClip(name, &error);
    if (!clip) Debug::LogWarning("Video clip '" + name + "' can't be read: " + error);
    loaded.emplace(name, clip);
    return clip;
}

VideoPlayer::VideoPlayer() {
    InstallSystem();
}

VideoPlayer::~VideoPlayer() {
    std::erase(Players(), this);
    FrameWalk<VideoPlayer>::Gone(this);
}

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip) {
    clip_ = std::move(clip);
    prepared_ = false;
    playing_ = false;
    time_ = 0.0;
    preparing_ = false;
    // -1 matches no picture, so the new clip's first one is written even if the old clip stood at
    // the same index. prepared_ is cleared before Prepare, which does nothing for a prepared
    // player.
    shownFrame_ = -1;
    if (clip_) {
        Prepare();
    } else if (targetImage) {
        targetImage->SetEnabled(false);
    }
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
    // Kept until Advance finishes preparing; Pause and Stop cancel it.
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
    // clip_ stays set, so a later Play prepares it again and starts from 0.
    prepared_ = false;
    preparing_ = false;
    time_ = 0.0;
    shownFrame_ = -1;
    if (targetImage) targetImage->SetEnabled(false);
}

void VideoPlayer::SetTime(double seconds) {
    const double length = clip_ ? clip_->length() : 0.0;
    // Before the clip is prepared only the time is stored, and the step that finishes preparing
    // shows the picture there. On a 2 s clip, 5 becomes 2.
    time_ = std::clamp(seconds, 0.0, length);
    if (prepared_) ShowFrame();
}

void VideoPlayer::ShowFrame() {
    if (!clip_ || clip_->frames.empty()) return;
    const int index = FrameIndexAt(clip_->frames.size(), time_, clip_->length(), isLooping);
    if (index == shownFrame_) return;
    // Noted before the image is looked at, so frame() is right with no image too.
    shownFrame_ = index;
    if (!targetImage) return;
    targetImage->sprite = clip_->frames[static_cast<std::size_t>(index)];
    if (!targetImage->enabled()) targetImage->SetEnabled(true);
}

void VideoPlayer::Advance(float dt) {
    if (preparing_) {
        preparing_ = false;
        prepared_ = true;
        if (playWhenPrepared_) {
            playWhenPrepared_ = false;
            playing_ = true;
        }
        ShowFrame();
        const Ref<VideoPlayer> self(this);
        prepareCompleted.Invoke(*this);
        if (!self) return;
        // Playback begins with the next step; this one only finished preparing.
        return;
    }
    if (!playing_ || !clip_) return;
    // A negative speed or time step counts as 0, so playback can't run backwards.
    time_ += std::max(0.0, static_cast<double>(dt) * std::max(0.0f, playbackSpeed));
    const double length = clip_->length();
    if (time_ < length) {
        ShowFrame();
        return;
    }
    if (isLooping && length > 0.0) {
        // fmod keeps the surplus: 2.3 in a 2 s clip goes on at 0.3. A step spanning several loops
        // still raises the event once.
        time_ = std::fmod(time_, length);
    } else {
        time_ = length;
        playing_ = false;
    }
    ShowFrame();
    // Raised last, with time, flag and picture settled, so a handler's own Pause or SetTime isn't
    // overwritten.
    loopPointReached.Invoke(*this);
}

void VideoPlayer::AdvanceAll(float deltaTime) {
    // An idle screen's player (no clip, or paused) costs no more than this look.
    const auto busy = [](const VideoPlayer* p) { return p->preparing_ || p->playing_; };
    const std::vector<VideoPlayer*>& players = Players();
    if (std::none_of(players.begin(), players.end(), busy)) return;
    // A step that neither finishes preparing nor reaches the clip's end, and shows its frame on a picture
    // that is on already, calls nothing back: the players in front that step so are walked in place.
    const auto quiet = [deltaTime](const VideoPlayer& p) {
        if (p.preparing_) return false;
        if (!p.playing_ || !p.clip_) return true;
        // Must match the step in Advance: if a step judged quiet here then raised an event, a
        // handler could change the list during the walk in place.
        const double step = std::max(0.0, static_cast<double>(deltaTime) * std::max(0.0f, p.playbackSpeed));
        return p.time_ + step < p.clip_->length() && (!p.targetImage || p.targetImage->enabled());
    };
    std::size_t calm = 0;
    for (; calm < players.size(); ++calm) {
        VideoPlayer& p = *players[calm];
        if (!p.lifeToken()->alive) continue;
        // Stops before advancing this player, so the walk below begins with it and it hasn't been
        // stepped yet.
        if (!quiet(p)) break;
        p.Advance(deltaTime);
    }
    if (calm == players.size()) return;
    // From there every player is visited: an event of one may set off another further on.
    FrameWalk<VideoPlayer>::Run(
        std::span<VideoPlayer* const>(players).subspan(calm), [](const VideoPlayer&) { return true; },
        [deltaTime](VideoPlayer& p) { p.Advance(deltaTime); });
}

void VideoPlayer::OnEnable() {
    if (!listed_) {
        Players().push_back(this);
        listed_ = true;
    }
    // Nothing to show yet: the target stays dark rather than a blank picture.
    if (targetImage && shownFrame_ < 0) targetImage->SetEnabled(false);
    // Runs on each enable; since OnDisable keeps time_, a player switched off midway goes on from
    // there.
    if (playOnAwake && clip_) Play();
}

void VideoPlayer::OnDisable() {
    std::erase(Players(), this);
    listed_ = false;
    playing_ = false;
}

}  // namespace engine
