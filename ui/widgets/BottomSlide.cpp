/*
 * Moves a screen between its resting place and a point one height below it. In and Out both begin
 * with Stop, which kills the running tween and puts the screen back, so the rest height is read
 * from a settled screen. One object holds one rest height and one sliding flag, so it can follow
 * only one screen at a time.
 */
#include "ui/widgets/BottomSlide.h"

#include <utility>

#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace {

// A screen on its way out lets taps through to what it uncovers (its group, when it has one).
void TakeTaps(engine::Transform& screen, bool take) {
    if (auto* group = screen.gameObject()->GetComponent<engine::ui::CanvasGroup>())
        group->blocksRaycasts = take;
}

}  // namespace

float BottomSlide::Distance(const engine::Transform& screen) {
    const auto* parent = dynamic_cast<const engine::ui::RectTransform*>(screen.parent());
    return parent != nullptr && parent->rect().height > 0.0f ? parent->rect().height
                                                             : static_cast<float>(engine::Screen::height());
}

void BottomSlide::Stop(engine::Transform& screen) {
    engine::Tweens::Kill(&screen);
    // With no slide running restY_ may be out of date, so the position is left alone.
    if (!sliding_) return;
    TakeTaps(screen, true);
    const engine::Vector3 at = screen.localPosition();
    screen.SetLocalPosition({at.x, restY_, at.z});
    sliding_ = false;
}

void BottomSlide::In(engine::Transform& screen, std::function<void()> onDone) {
    Stop(screen);
    TakeTaps(screen, true);
    const engine::Vector3 rest = screen.localPosition();
    restY_ = rest.y;
    sliding_ = true;
    // With a rest height of 0 and a distance of 1920 the screen starts at -1920 and rises to 0.
    screen.SetLocalPosition({rest.x, rest.y - Distance(screen), rest.z});
    engine::Tweens::LocalMoveY(screen, restY_, kSeconds)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([this, done = std::move(onDone)] {
            // Cleared before the callback, so that a slide started there is not taken for one cut
            // short.
            sliding_ = false;
            if (done) done();
        });
}

void BottomSlide::Out(engine::Transform& screen, std::function<void()> onDone) {
    Stop(screen);
    TakeTaps(screen, false);
    restY_ = screen.localPosition().y;
    sliding_ = true;
    engine::Tweens::LocalMoveY(screen, restY_ - Distance(screen), kSeconds)
        .SetEase(engine::Ease::InCubic)
        .OnComplete([this, &screen, done = std::move(onDone)] {
            const engine::Vector3 at = screen.localPosition();
            // Without this the next In would take the lowered position for the resting place.
            screen.SetLocalPosition({at.x, restY_, at.z});
            sliding_ = false;
            TakeTaps(screen, true);
            if (done) done();
        });
}

void BottomSlide::OutAndOff(engine::Transform& screen, const std::function<void()>& onComplete) {
    Stop(screen);
    if (!screen.gameObject()->activeSelf()) {
        if (onComplete) onComplete();
        return;
    }
    // onComplete is copied because the caller's object may be gone when the slide ends; the screen
    // is held by reference and must outlive it.
    Out(screen, [&screen, onComplete] {
        if (onComplete) onComplete();
        screen.gameObject()->SetActive(false);
    });
}

void BottomSlide::Off(engine::Transform& screen) {
    Stop(screen);
    if (screen.gameObject()->activeSelf()) screen.gameObject()->SetActive(false);
}

void BottomSlide::BounceTab(engine::Transform& tab) {
    engine::Tweens::Kill(&tab);
    tab.SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::Tweens::PunchScale(tab, {0.0f, 0.5f, 0.0f}, kSeconds, 10, 1.0f);
}
