#include "core/CatController.h"

#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "ui/UIController.h"

bool CatController::IsCatActive() {
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    return settings != nullptr && (settings->NoAds() || settings->IsSubscriptionActive());
}

void CatController::Init() {
    BaseController::Init();
    Refresh();
}

void CatController::Subscribe() {
    settings_ = PlayerData::PlayerSettingsWrapper();
    if (settings_ != nullptr) {
        settings_->NoAdsSuccess.Add(this, &CatController::Refresh);
        settings_->ChangeSubscriptionState.Add(this, &CatController::OnSubscriptionChanged);
    }
    UIController::OnConferenceEvent.Add(this, &CatController::OnConferenceHandler);
}

void CatController::UnSubscribe() {
    // A wrapper replaced since (the save reloaded) took its handlers with it.
    if (settings_ != nullptr && settings_ == PlayerData::PlayerSettingsWrapper()) {
        settings_->NoAdsSuccess.Remove(this, &CatController::Refresh);
        settings_->ChangeSubscriptionState.Remove(this, &CatController::OnSubscriptionChanged);
    }
    settings_ = nullptr;
    UIController::OnConferenceEvent.Remove(this, &CatController::OnConferenceHandler);
    StopRoutine(sitUp_);
}

void CatController::OnSubscriptionChanged(bool active) {
    (void)active;
    Refresh();
}

void CatController::Refresh() {
    const bool active = IsCatActive();
    if (cat && cat->activeSelf() != active) cat->SetActive(active);
    // One routine at a time: each refresh starting another would make the cat sit up ever more often.
    StopRoutine(sitUp_);
    SetSitState(false);
    if (active) sitUp_ = StartRoutine(SitUpRoutine());
}

void CatController::OnConferenceHandler(bool active) {
    if (!active) {
        Refresh();
        return;
    }
    StopRoutine(sitUp_);
    SetSitState(false);
    if (cat) cat->SetActive(false);
}

void CatController::SetSitState(bool active) {
    if (catAnimator && catAnimator->HasParameter("isSitUp")) catAnimator->SetBool("isSitUp", active);
}

engine::Routine CatController::SitUpRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds(
            static_cast<float>(engine::Random::Range(kSitUpMinSeconds, kSitUpMaxSeconds)));
        SetSitState(true);
        co_await engine::WaitForSeconds(kSitUpSeconds);
        SetSitState(false);
    }
}

void CatFigureView::LateUpdate() {
    // Each reference read once a frame.
    engine::Animator* a = animator.get();
    engine::Transform* back = body.get();
    if (a == nullptr || back == nullptr) return;
    const bool sitting = sitUp_.Bool(*a);
    // Sitting up, the back rises and tilts and the head lifts above it. Most frames the cat is posed so
    // already: the transforms are set only when the pose or something else moved them.
    const engine::Vector3 pose{sitting ? -35.0f : 0.0f, 0.0f, 0.0f};
    if (!posed_ || pose != bodyPose_ || back->localRotation() != bodyRotation_) {
        back->SetLocalEulerAngles(pose);
        bodyPose_ = pose;
        bodyRotation_ = back->localRotation();
        posed_ = true;
    }
    if (engine::Transform* top = head.get()) {
        const engine::Vector3 at{0.0f, sitting ? 0.42f : 0.22f, sitting ? 0.12f : 0.26f};
        if (top->localPosition() != at) top->SetLocalPosition(at);
    }
}
