#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "progression/slots/SlotMachineController.h"

template <>
struct engine::reflect::EnumNames<SlotMachineView> {
    static constexpr std::string_view names[] = {"Default", "Premium"};
};

// The picture one look of the slot machine gives an image.
struct ChangableViewPair {
    SlotMachineView view = SlotMachineView::Default;
    std::string sprite;
    TAPCAST_FIELDS(ChangableViewPair, engine::reflect::NoBase, view, sprite)
};

// An image of the slot machine screen whose picture follows the machine's look (default or premium).
class SlotMachineChangableView : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> currentImage;
    std::vector<ChangableViewPair> ChangableViewPairList;
    TAPCAST_FIELDS(SlotMachineChangableView, engine::Component, currentImage, ChangableViewPairList)

    // Follows the machine's look from now on and shows this one.
    void Init(SlotMachineView view);
    // Shows the picture of the first pair of this look; with none the picture stays.
    void CheckView(SlotMachineView view);
    void OnDestroy() override;

  private:
    void OnSlotMachineViewChangedHandler(SlotMachineView view) { CheckView(view); }
    bool isSubscribed = false;
};
