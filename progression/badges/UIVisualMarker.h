#pragma once

#include <vector>

#include "data/save/SaveDataEnums.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"

// The "new" badge of a wardrobe tab (a whole slot) or of one clothes item cell: shown while something the
// player owns there was never looked at. It follows every item-viewed change of the save by itself.
class UIVisualMarker : public engine::Component {
  public:
    // A whole slot's badge (the tab) rather than one item's (the cell).
    bool onlyType = false;
    // The slot (its `type`: templates keep "type" for the component's own class, so the data says "slot").
    Data::VisualType slot = Data::VisualType::Body;
    int id = 0;
    engine::Ref<engine::ui::Image> markerIcon;
    std::vector<engine::Ref<engine::GameObject>> extra;
    bool isInit = false;
    TAPCAST_FIELDS(UIVisualMarker, engine::Component, onlyType, slot, id, markerIcon, extra)

    Data::VisualType Type() const { return slot; }
    // Listens once, however often it is called, then shows the badge for the slot or the item.
    void Init(Data::VisualType type, bool onlyType, int id);
    // Evaluated again after the caller changed something.
    void Refresh();
    // Whether the badge currently shows (its picture, or else its first extra object).
    bool IsShown() const { return shown_; }
    void OnDestroy() override { Unsubscribe(); }

    // The rule alone: a slot with an owned item never looked at, or that owned item itself.
    static bool ShouldShow(Data::VisualType type, bool onlyType, int id);

  private:
    void SetShown(bool active);
    void Unsubscribe();
    bool shown_ = false;
};
