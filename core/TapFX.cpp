/*
 * Shows the effect object at a point, either still or moving, and hides it when its tween ends,
 * reporting where it ended through OnCompleteEvent. Both modes share one tween handle, so a new
 * play takes the place of the one before.
 */
#include "core/TapFX.h"

#include "data/helpers/Extensions.h"
#include "engine/GameObject.h"

void TapFX::Play(engine::Vector3 position, double amount) {
    if (label) label->text = Default::Extensions::Formatted(amount);
    transform()->SetPosition(position);
    gameObject()->SetActive(true);
    pending_.Kill();
    pending_ = engine::Tweens::Link(engine::Tweens::DelayedCall(
                                        duration,
                                        [self = engine::Ref<TapFX>(this)] {
                                            if (self) self->Complete();
                                        },
                                        true),
                                    *this);
}

void TapFX::PlayWithMovement(engine::Vector3 position, engine::Vector3 target, const std::string& text) {
    if (label) label->text = text;
    transform()->SetPosition(position);
    gameObject()->SetActive(true);
    pending_.Kill();
    engine::Tweens::Kill(transform());
    pending_ = engine::Tweens::Move(*transform(), target, duration).SetEase(engine::Ease::Linear);
    pending_.OnComplete([self = engine::Ref<TapFX>(this)] {
        if (self) self->Complete();
    });
}

void TapFX::Complete() {
    // Hidden before the event is raised, so a listener may show the effect again at once and it
    // stays shown.
    gameObject()->SetActive(false);
    OnCompleteEvent.Invoke(this, transform()->position());
}

void TapFX::OnDestroy() {
    pending_.Kill();
}
