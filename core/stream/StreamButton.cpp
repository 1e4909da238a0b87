/*
 * Turns a recording state into the look of the button: text key, icon, shine and animation. A
 * change kills what runs on the transform before the new shake starts, so an old pulse and a new
 * shake do not animate the scale together. For Publish the end of the shake starts the pulse.
 */
#include "core/stream/StreamButton.h"

#include "core/CustomeSoundController.h"

std::string StreamButtonSettings::GetStateIcon(StreamButtonState state) const {
    for (const StreamStateIcon& icon : StreamStateIcons)
        if (icon.State == state) return icon.Icon;
    return {};
}

void StreamButton::OnButtonClick() {
    if (isButtonBlocked || !onButtonClicked) return;
    onButtonClicked();
}

void StreamButton::SetButtonState(StreamButtonState state) {
    const char* key = nullptr;
    switch (state) {
        case StreamButtonState::Start:
            key = "stream";
            break;
        case StreamButtonState::Rewind:
            key = "speed_up";
            break;
        case StreamButtonState::Publish:
            key = "publish";
            break;
        default:
            // A value outside the three states leaves the button as it was.
            return;
    }
    const bool publish = state == StreamButtonState::Publish;
    if (engine::GameObject* shine = streamButtonShine.get()) shine->SetActive(publish);
    if (auto* text = streamButtonLocText.get()) text->ID(key);
    const std::string icon = streamButtonSettings.GetStateIcon(state);
    for (const auto& image : streamButtonIcons)
        if (image) image->sprite = icon;
    if (publish) {
        // The pulse waits for the shake to end; the reference is checked because the button may be
        // gone by then.
        ShakeButton(*transform(), [self = engine::Ref<StreamButton>(this)] {
            if (self) self->Pulse();
        });
        CustomeSoundController::PlayStreamReadyToPublish();
    } else {
        ShakeButton(*transform());
    }
}

void StreamButton::ShakeButton(engine::Transform& target, std::function<void()> onCompleted) {
    // A pulse may be caught anywhere between 1 and 1.1, so the shake gets a fixed size to start
    // from.
    target.SetLocalScale(engine::Vector3::one());
    engine::Tweens::Kill(&target);
    engine::Tween shake =
        engine::Tweens::ShakeScale(target, 0.25f, engine::Vector3{0.5f, 0.5f, 0.5f}, 10, 50.0f, true);
    if (onCompleted) shake.OnComplete(std::move(onCompleted));
}

void StreamButton::Pulse() {
    engine::Transform& t = *transform();
    engine::Tweens::Kill(&t);
    // Loops without end, so it takes a Kill to stop it, from the next ShakeButton or from
    // OnDestroy.
    engine::Tweens::Scale(t, 1.1f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
}

void StreamButton::OnDestroy() {
    engine::Tweens::Kill(transform());
}
