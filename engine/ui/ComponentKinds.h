#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Component.h"

namespace engine::ui {

// What a component is to the UI's walks (a graphic, a mask, a canvas group, a selectable, a click handler),
// told by one look-up by its class's number for all of them: the hit tests and the monkey's listing look at
// every component of every object they pass, and a cast is a look-up for each type asked about.
class ComponentKinds {
  public:
    enum Kind : uint8_t { kGraphic = 1, kMask = 2, kCanvasGroup = 4, kSelectable = 8, kClickHandler = 16 };
    // The kinds the component is, as bits.
    static uint8_t Of(const Component& component) {
        const auto index = static_cast<std::size_t>(detail::ComponentClassIndex(component));
        if (index < kinds_.size() && kinds_[index] != 0) [[likely]]
            return kinds_[index];
        return Fill(component, index);
    }

  private:
    // Set on every class worked out, so that a class of no kind is told apart from one not asked about.
    static constexpr uint8_t kKnown = 0x80;
    // Works out with casts what the component's class is and keeps it: once per class.
    [[gnu::noinline]] static uint8_t Fill(const Component& component, std::size_t index);
    static inline std::vector<uint8_t> kinds_;
};

}  // namespace engine::ui
