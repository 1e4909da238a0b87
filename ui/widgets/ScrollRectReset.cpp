/*
 * Uses the scroll rect on its own object when none is set, then places the content where the
 * helper puts the first anchor in view.
 */
#include "ui/widgets/ScrollRectReset.h"

#include "data/helpers/Extensions.h"

void ScrollRectReset::Reset() {
    if (!scroll) scroll = GetComponent<engine::ui::ScrollRect>();
    if (!scroll || !scroll->content || anchorRect.empty() || !anchorRect.front()) return;
    const engine::Vector2 p =
        Default::Extensions::GetSnapToPositionToBringChildIntoView(*scroll, *anchorRect.front());
    scroll->content->SetLocalPosition({p.x, p.y, 0.0f});
}
