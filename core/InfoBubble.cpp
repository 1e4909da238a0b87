/*
 * Runs pop-in, wait and shrink as one sequence, with isActive_ blocking a second Show meanwhile.
 */
#include "core/InfoBubble.h"

#include "engine/GameObject.h"

void InfoBubble::ForceHide() {
    // Reset here because the killed sequence is not left to finish and clear it; a stale true
    // would block Show.
    isActive_ = false;
    sequence_.Kill();
    if (!bubbleTransform) return;
    engine::Tweens::Kill(bubbleTransform->transform());
    bubbleTransform->SetActive(false);
}

void InfoBubble::Show() {
    if (isActive_ || !bubbleTransform) return;
    isActive_ = true;
    engine::Transform* t = bubbleTransform->transform();
    bubbleTransform->SetActive(true);
    t->SetLocalScale({0, 0, 0});
    engine::Tweens::Kill(t);
    sequence_.Kill();
    sequence_ = engine::Tweens::CreateSequence();
    sequence_.Append(engine::Tweens::Scale(*t, 1.0f, 0.5f).SetEase(engine::Ease::OutBack));
    // With the default showTime the whole run lasts 0.5 + 3 + 0.5 = 4 s.
    sequence_.AppendInterval(showTime);
    sequence_.Append(engine::Tweens::Scale(*t, 0.0f, 0.5f).SetEase(engine::Ease::InBack));
    sequence_.OnComplete([self = engine::Ref<InfoBubble>(this)] {
        if (self) self->isActive_ = false;
    });
}
