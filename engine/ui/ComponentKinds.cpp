/*
 * Tests a component by casts for the UI kinds it belongs to and stores the resulting bits in a
 * table at the caller's index.
 */
#include "engine/ui/ComponentKinds.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

uint8_t ComponentKinds::Fill(const Component& component, std::size_t index) {
    using engine::detail::ComponentCast;
    uint8_t kinds = kKnown;
    // The tests are independent, since one component may be of several kinds.
    if (ComponentCast<Graphic>(&component) != nullptr) kinds |= kGraphic;
    if (ComponentCast<Mask>(&component) != nullptr) kinds |= kMask;
    if (ComponentCast<CanvasGroup>(&component) != nullptr) kinds |= kCanvasGroup;
    if (ComponentCast<Selectable>(&component) != nullptr) kinds |= kSelectable;
    if (ComponentCast<IPointerClickHandler>(&component) != nullptr) kinds |= kClickHandler;
    // Index 5 with 3 entries grows the table to 6; the skipped slots hold 0, without kKnown.
    if (index >= kinds_.size()) kinds_.resize(index + 1, 0);
    kinds_[index] = kinds;
    return kinds;
}

}  // namespace engine::ui
