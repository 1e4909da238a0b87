#pragma once

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "ui/popups/StorePopup.h"

// A link to the store laid over a button: while it is on, its image takes the taps the button below cannot
// (an upgrade the player cannot pay for) and opens the store on its tab. All links share one cooldown, so a
// flurry of taps opens the store once.
class ButtonToStore : public engine::Component {
  public:
    // Obey the shared cooldown ("shop_transition_cooldown" seconds between two openings).
    bool checkTime = true;
    StorePopup::StoreTabType targetTab = StorePopup::StoreTabType::Currency;
    // What takes the taps while the link is on; the image on the link's own object when not set.
    engine::Ref<engine::ui::Image> targetImage;
    TAPCAST_FIELDS(ButtonToStore, engine::Component, checkTime, targetTab, targetImage)
    TAPCAST_METHODS(ButtonToStore, engine::Component, OnClick, Activate, Deactivate)

    // Real time since start-up of the last opening through a link; the lowest float before the first.
    static inline float lastTimeShopOpened = -3.4028235e38f;
    // Below 0 until read from the remote values, once per process.
    static inline float cooldown = -1.0f;

    void Awake() override;
    // Opens the store on targetTab, unless the cooldown still runs. A link inside a popup closes that
    // popup first (the store opens only where no other popup is). The cooldown starts only when the store
    // did open.
    void OnClick();
    void Activate();
    void Deactivate();
    [[nodiscard]] bool IsOn() const;

    static void ResetForTests();

  private:
    void Prepare();
    bool wired_ = false;
    // An opening waits for the popup the link sits in to close.
    static inline bool pending_ = false;
};
