/*
 * Flies an icon between two world points in interface coordinates. Show converts the points,
 * places the icon and calls Move, which punches its scale and then spins, shrinks and moves it at
 * once. The object stays active at scale 0 afterwards until Hide is called.
 */
#include "core/FlyingVisualIcon.h"

#include "core/CustomeSoundController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

engine::Vector3 FlyingVisualIcon::FixPosition(engine::Vector3 viewport) {
    // The middle (0.5, 0.5) maps to (0, 0) and the corner (1, 1) to (180, 320).
    return {viewport.x * 360.0f - 180.0f, viewport.y * 640.0f - 320.0f, 0.0f};
}

void FlyingVisualIcon::Show(engine::Vector3 startPos, engine::Vector3 endPos, const std::string& sprite) {
    if (icon) icon->SetSprite(sprite);
    gameObject()->SetActive(true);
    // Undoes the zero scale that an earlier flight ended with.
    transform()->SetLocalScale({1, 1, 1});
    engine::Vector3 start = startPos, end = endPos;
    if (const engine::Camera* camera = engine::Camera::main()) {
        start = FixPosition(camera->WorldToViewportPoint(startPos));
        end = FixPosition(camera->WorldToViewportPoint(endPos));
    }
    transform()->SetLocalPosition(start);
    Move(end);
    CustomeSoundController::PlayFlyingIconAppear();
}

void FlyingVisualIcon::Hide() {
    gameObject()->SetActive(false);
}

void FlyingVisualIcon::Move(engine::Vector3 end) {
    engine::Transform* t = transform();
    // Stops an unfinished flight from pulling the icon along with the new one.
    engine::Tweens::Kill(t);
    engine::Tweens::PunchScale(*t, {0.25f, 0.25f, 0.25f}, scaleTime, 5, 1.0f)
        .OnComplete([self = engine::Ref<FlyingVisualIcon>(this), end] {
            // The icon may have been destroyed during the punch.
            if (!self) return;
            engine::Transform* tr = self->transform();
            const float time = self->movingTime;
            engine::Tweens::LocalRotate(*tr, {0, 0, 360}, time, engine::RotateMode::FastBeyond360)
                .SetEase(engine::Ease::OutQuad);
            engine::Tweens::Scale(*tr, 0.0f, time).SetEase(engine::Ease::InCubic);
            // With the default times the event fires about 1.5 s after Show: 1 s of punch, then
            // 0.5 s of flight.
            engine::Tweens::LocalMove(*tr, end, time).SetEase(engine::Ease::InCubic).OnComplete([] {
                OnVisualUpdatedEvent.Invoke();
            });
        });
}
