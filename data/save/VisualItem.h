#pragma once

namespace Data::ParameterClass {

// One clothing item available in a slot, and whether the player has seen it.
struct VisualItem {
    int id = 0;
    bool isViewed = false;

    VisualItem() = default;
    explicit VisualItem(int itemId) : id(itemId) {}
    bool operator==(const VisualItem&) const = default;
};

}  // namespace Data::ParameterClass
