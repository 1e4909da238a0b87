#pragma once

#include <limits>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "ui/popups/StorePopup.h"

// A link to the store on one of its tabs. All links share one cooldown ("shop_transition_cooldown"
// seconds of real time, read once per run), so a flurry of taps cannot open the store again and again.
class ButtonToStore : public engine::Component {
  public:
    // Obey the shared cooldown.
    bool checkTime = true;
    StorePopup::StoreTabType targetTab = StorePopup::StoreTabType::Currency;
    // The look of the link (its tap target); the image on the same object when not set.
    engine::Ref<engine::ui::Image> targetImage;
    TAPCAST_FIELDS(ButtonToStore, engine::Component, checkTime, targetTab, targetImage)
    TAPCAST_METHODS(ButtonToStore, engine::Component, OnClick, Activate, Deactivate)

    // Real time since start-up when a link last opened the store; the first tap is always let through.
    static inline double lastTimeShopOpened = std::numeric_limits<float>::lowest();
    // Below 0 until the remote value has been read.
    static inline float cooldown = -1.0f;

    // Opens the store on targetTab unless the cooldown runs; only a store that opened starts the cooldown.
    void OnClick();
    void Activate();
    void Deactivate();

    static void ResetForTests();

  private:
    void Prepare();
};
