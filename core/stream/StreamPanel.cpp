/*
 * Shows the recording panel: time left, progress and a video clip, with tweens that grow, shrink,
 * punch or fly the panel away. Unless forced, SetStreamPanelActive waits for the clip to be
 * prepared before it grows the panel. WhenPrepared queues such work behind a single listener,
 * which StartVideo shares to start playback. isPanelActive normally turns true when the growing
 * ends and false when hiding starts, and the punch and the flash run only while it is true.
 */
#include "core/stream/StreamPanel.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/ClickIntensionController.h"
#include "core/CustomeSoundController.h"
#include "core/MainController.h"
#include "core/StreamController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "engine/Tween.h"

namespace {

constexpr float kShowTime = 0.5f;
constexpr float kDoneTime = 1.0f;
constexpr float kIncreaseTime = 0.25f;

}  // namespace

engine::Transform* StreamPanel::Panel() const {
    return streamPanel ? streamPanel.get() : nullptr;
}

void StreamPanel::Init(Controllers::StreamController* controller) {
    Subscribe();
    streamController = controller;
    if (increaseFX) increaseFX->color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
}

void StreamPanel::Subscribe() {
    // Init may run again; the flag keeps it at one subscription to each event.
    if (subscribed_) return;
    subscribed_ = true;
    ClickIntensionController::SmoothIntensionChangedEvent.Add(this, &StreamPanel::OnSmoothIntensionChanged);
    MainController::PreloadSceneEvent.Add(this, &StreamPanel::Destroy);
}

void StreamPanel::Unsubscribe() {
    ClickIntensionController::SmoothIntensionChangedEvent.Remove(this,
                                                                 &StreamPanel::OnSmoothIntensionChanged);
}

// Runs on the scene preload event or from OnDestroy, whichever comes first; clearing subscribed_
// keeps OnDestroy from doing it again.
void StreamPanel::Destroy() {
    MainController::PreloadSceneEvent.Remove(this, &StreamPanel::Destroy);
    Unsubscribe();
    subscribed_ = false;
}

void StreamPanel::OnDestroy() {
    if (subscribed_) Destroy();
    // A listener still waiting is taken back, or it would stay on a player that outlives the
    // panel.
    if (preparingPlayer_ && prepareToken_ != 0) preparingPlayer_->prepareCompleted.Remove(prepareToken_);
    if (engine::Transform* panel = Panel()) engine::Tweens::Kill(panel);
    if (increaseFX) engine::Tweens::Kill(increaseFX.get());
}

void StreamPanel::OnSmoothIntensionChanged(float value) {
    // The clip runs faster while the player taps.
    if (videoPlayer) videoPlayer->playbackSpeed = normalSpeed + value;
}

// ---- the views ----

void StreamPanel::ShowDefault(bool isForce) {
    SetStreamPanelActive(false, isForce);
    if (doneIcon) doneIcon->SetActive(false);
    // Undoes the flight of ShowDoneAnimation, which leaves the panel at the target place and
    // turned by 180 degrees.
    if (engine::Transform* panel = Panel()) {
        if (streamPanelDefaultPosition) panel->SetLocalPosition(streamPanelDefaultPosition->localPosition());
        panel->SetLocalEulerAngles(engine::Vector3{0.0f, 0.0f, 0.0f});
    }
}

void StreamPanel::ShowProgress() {
    SetStreamPanelActive(true, false);
    if (doneIcon) doneIcon->SetActive(false);
    RefreshProgress();
}

void StreamPanel::ShowAwaitingPublication() {
    SetStreamPanelActive(false, false);
}

int StreamPanel::GetTargetTime() const {
    return streamController ? streamController->GetTargetTime() : 0;
}

int StreamPanel::GetCurrentTime() const {
    return streamController ? streamController->GetCurrentTime() : 0;
}

int StreamPanel::GetTimeLeft() const {
    return streamController ? streamController->GetTimeLeft() : 0;
}

void StreamPanel::RefreshProgress() {
    if (timer) timer->SetText(GetStringTime(GetTimeLeft(), ":"));
    // 150 of 600 seconds fills a quarter of the bar; a target of 0, as without a controller, shows
    // it full and avoids a division by zero.
    const int target = GetTargetTime();
    if (progressBar)
        progressBar->SetFillAmount(
            target > 0 ? static_cast<float>(GetCurrentTime()) / static_cast<float>(target) : 1.0f);
}

std::string StreamPanel::GetStringTime(int seconds, const std::string& divider) {
    // A negative time shows as zero. 3725 with a colon as divider gives 01:02:05, and the hours do
    // not wrap at 24.
    seconds = std::max(0, seconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d%s%02d%s%02d", seconds / 3600, divider.c_str(), (seconds / 60) % 60,
                  divider.c_str(), seconds % 60);
    return buf;
}

void StreamPanel::SetStreamPanelActive(bool active, bool isForce) {
    engine::Transform* panel = Panel();
    if (isForce) {
        if (panel != nullptr) {
            engine::Tweens::Kill(panel);
            panel->SetLocalScale(active ? engine::Vector3::one() : engine::Vector3::zero());
        }
        isPanelActive = active;
        return;
    }
    if (!active) {
        if (!isPanelActive) return;
        // Cleared as the shrinking starts, so a second call does not restart it and a punch cannot
        // interrupt it.
        isPanelActive = false;
        if (panel == nullptr) return;
        engine::Tweens::Kill(panel);
        engine::Tweens::Scale(*panel, 0.0f, kShowTime).SetEase(engine::Ease::InBack);
        return;
    }
    // Without a clip (a game missing from the catalogue) there is nothing to wait for.
    if (videoPlayer && videoPlayer->clip() && !videoPlayer->isPrepared()) {
        // Growing waits until the clip is ready; the playback speed then goes back to normal,
        // dropping what earlier taps added.
        WhenPrepared([self = engine::Ref<StreamPanel>(this)] {
            if (!self) return;
            self->ScaleUp();
            if (self->videoPlayer) self->videoPlayer->playbackSpeed = self->normalSpeed;
        });
        return;
    }
    ScaleUp();
}

void StreamPanel::ScaleUp() {
    if (isPanelActive) return;
    engine::Transform* panel = Panel();
    if (panel == nullptr) {
        isPanelActive = true;
        return;
    }
    engine::Tweens::Kill(panel);
    engine::Tweens::Scale(*panel, 1.0f, kShowTime)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self = engine::Ref<StreamPanel>(this)] {
            // Set at the end, so ScaleUpStreamPanel cannot kill the growing tween halfway with its
            // punch.
            if (self) self->isPanelActive = true;
        });
}

// Runs the callback at the player's next prepareCompleted, or at once without a player. Callers
// test isPrepared first, because a player that is already prepared is not noticed here.
void StreamPanel::WhenPrepared(std::function<void()> then) {
    engine::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr) {
        then();
        return;
    }
    onPrepared_.push_back(std::move(then));
    // Already listening to this player: the queue is enough, and the one event runs its entries in
    // the order they were added.
    if (prepareToken_ != 0 && preparingPlayer_.get() == player) return;
    // Another player took the old one's place: the listener moves to it and the queue is kept.
    if (preparingPlayer_ && prepareToken_ != 0) preparingPlayer_->prepareCompleted.Remove(prepareToken_);
    preparingPlayer_ = player;
    // Heard once, then dropped.
    prepareToken_ =
        player->prepareCompleted.Add([self = engine::Ref<StreamPanel>(this)](engine::VideoPlayer&) {
            if (!self) return;
            if (self->preparingPlayer_ && self->prepareToken_ != 0)
                self->preparingPlayer_->prepareCompleted.Remove(self->prepareToken_);
            // Token and queue are emptied before the callbacks run, so one that calls WhenPrepared
            // again adds its own listener and a fresh queue instead of changing the one being
            // walked.
            self->prepareToken_ = 0;
            self->preparingPlayer_.reset();
            std::vector<std::function<void()>> run = std::move(self->onPrepared_);
            self->onPrepared_.clear();
            for (auto& f : run)
                if (f) f();
        });
}

void StreamPanel::ShowDoneAnimation(std::function<void()> onCompleted) {
    // Cleared first, so a punch during the flight cannot kill it.
    isPanelActive = false;
    if (doneIcon) doneIcon->SetActive(true);
    engine::Transform* panel = Panel();
    CustomeSoundController::PlayStreamEnd();
    if (panel == nullptr) {
        if (onCompleted) onCompleted();
        return;
    }
    engine::Tweens::Kill(panel);
    const engine::Vector3 target =
        streamPanelTargetPosition ? streamPanelTargetPosition->localPosition() : panel->localPosition();
    engine::Sequence fly = engine::Tweens::CreateSequence();
    fly.Insert(0.0f, engine::Tweens::LocalMove(*panel, target, kDoneTime));
    fly.Insert(0.0f, engine::Tweens::LocalRotate(*panel, engine::Vector3{0.0f, 0.0f, 180.0f}, kDoneTime));
    fly.Insert(0.0f, engine::Tweens::Scale(*panel, 0.0f, kDoneTime));
    fly.SetEase(engine::Ease::InQuint);
    // Ties the sequence to the panel, so Kill on the panel finds the flight as it does a single
    // tween.
    fly.SetTarget(panel);
    if (onCompleted) fly.OnComplete(std::move(onCompleted));
}

void StreamPanel::ScaleUpStreamPanel() {
    if (!isPanelActive) return;
    engine::Transform* panel = Panel();
    if (panel == nullptr) return;
    // Rapid calls cut punches short; starting from scale 1 keeps what is left of them from adding
    // up.
    panel->SetLocalScale(engine::Vector3::one());
    engine::Tweens::Kill(panel);
    engine::Tweens::PunchScale(*panel, engine::Vector3{-0.02f, -0.02f, -0.02f}, 0.25f, 10, 1.0f);
}

void StreamPanel::ShowIncreaseFX() {
    if (!isPanelActive || !increaseFX) return;
    // Back to full white on each call, so a quick series flashes anew instead of fading on.
    increaseFX->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Tweens::Kill(increaseFX.get());
    engine::Tweens::Fade(*increaseFX, 0.0f, kIncreaseTime);
}

void StreamPanel::StartVideo() {
    auto* progress = PlayerData::ProgressWrapper();
    const StreamGame* game =
        streamController && progress != nullptr
            ? streamController->StreamGamesSettings_().GetStreamGame(progress->ActiveGameId())
            : nullptr;
    // A game the catalogue no longer has, or one whose clip is gone: the panel shows without a clip.
    std::shared_ptr<const engine::VideoClip> clip = game ? engine::VideoClips::Load(game->video) : nullptr;
    engine::VideoPlayer* player = videoPlayer.get();
    if (!clip) {
        engine::Debug::LogError("Video not found!");
        // Takes the previous game's clip away, so SetStreamPanelActive finds none and grows the
        // panel without waiting.
        if (player != nullptr) player->SetClip(nullptr);
        return;
    }
    if (player == nullptr) return;
    player->SetClip(std::move(clip));
    if (player->isPrepared()) {
        player->Play();
    } else {
        // Joins the queue of a show that is already waiting on this player, so growth and playback
        // follow from the same event.
        WhenPrepared([self = engine::Ref<StreamPanel>(this)] {
            if (self && self->videoPlayer) self->videoPlayer->Play();
        });
    }
}
