/*
 * Animates one floating number and keeps it turned to the camera. Play sets the text, resets the
 * transform and starts the overlapping tweens; the end of the move raises OnCompleteEvent and then
 * hides the object. Update runs apart from that and writes the rotation only when something it
 * depends on has changed.
 */
#include "core/CPSObject.h"

#include <bit>
#include <cmath>

#include "data/helpers/Extensions.h"
#include "data/localization/Localizator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

void CPSObject::Play(double amount) {
    if (engine::TextMesh* text = label.get()) {
        const auto bits = std::bit_cast<std::uint64_t>(amount);
        const int language = static_cast<int>(Kestrova::Localization::Localizator::Language());
        // Amounts are compared by their bits, so even a NaN matches itself; a change of language
        // also forces the text to be formatted again.
        if (!hasShown_ || bits != shownAmount_ || language != shownLanguage_) {
            shownText_ = Default::Extensions::Formatted(amount);
            shownAmount_ = bits;
            shownLanguage_ = language;
            hasShown_ = true;
        }
        text->text = shownText_;
    }
    gameObject()->SetActive(true);
    engine::Transform& t = *transform();
    // The previous showing ended shrunk to nothing and away from the origin, so scale and position
    // start over.
    t.SetLocalScale(engine::Vector3::one());
    t.SetLocalPosition(engine::Vector3::zero());
    const float n = static_cast<float>(engine::Random::Range(0, 359));
    const engine::Vector3 target{radius * std::cos(n), distance, 0.0f};
    engine::Tweens::Kill(&t);
    engine::Tweens::LocalMove(t, target, showTime)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([self = engine::Ref<CPSObject>(this)] {
            if (!self) return;
            self->OnCompleteEvent.Invoke(self.get());
            if (self) self->gameObject()->SetActive(false);
        });
    // The shrink ends together with the move: with showTime 1 and scaleTime 0.3 it runs from 0.7 s
    // to 1 s.
    engine::Tweens::Scale(t, 0.0f, scaleTime).SetDelay(showTime - scaleTime).SetEase(engine::Ease::Linear);
    engine::Tweens::PunchScale(t, engine::Vector3{0.5f, 0.5f, 0.5f}, 0.1f * showTime, 2, 1.0f)
        .SetDelay(0.9f * showTime)
        .SetEase(engine::Ease::Linear);
    if (effect) effect->Play();
}

void CPSObject::Stop() {
    engine::Tweens::Kill(transform());
    gameObject()->SetActive(false);
}

void CPSObject::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    engine::Transform* self = transform();
    const engine::Quaternion cameraRotation = camera->transform()->rotation();
    // The parent counts too: when it turns, the same local rotation gives another world rotation.
    const engine::Transform* parent = self->parent();
    const engine::Quaternion parentRotation = parent ? parent->rotation() : engine::Quaternion{};
    if (faced_ && cameraRotation == facedCamera_ && parentRotation == facedParent_ &&
        self->localRotation() == facedLocal_)
        return;
    self->SetRotation(cameraRotation);
    faced_ = true;
    facedCamera_ = cameraRotation;
    facedParent_ = parentRotation;
    // Read back after the world rotation is set, so a later change made elsewhere shows up as a
    // difference.
    facedLocal_ = self->localRotation();
}
