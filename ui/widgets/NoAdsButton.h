#pragma once

#include <optional>
#include <string>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "platform/StoreStandIn.h"
#include "ui/widgets/UIButtonSetup.h"

// A button that takes one product of the store (its key). It is ready only while the device is online and
// its clock is confirmed against server time; it re-checks that every second. A tap while offline opens the
// no-internet notice instead; a tap while not ready takes nothing.
class NoAdsButton : public engine::Component {
  public:
    engine::Ref<UIButtonSetup> buyButton;
    // Optional: the product's price while ready, a waiting text while not.
    engine::Ref<engine::ui::Text> price;
    std::string key;
    bool useLocalizedKeys = false;
    std::string enableKey;
    std::string disableKey;
    bool isSubscribed = false;
    TAPCAST_FIELDS(NoAdsButton, engine::Component, buyButton, price, key, useLocalizedKeys, enableKey,
                   disableKey)
    TAPCAST_METHODS(NoAdsButton, engine::Component, TryBuy)

    // Raised after every take this button asked for: product key, how the store answered.
    static inline engine::Event<const std::string&, platform::StoreStandIn::Result> OnTakeEvent;

    void Start() override;
    void OnDestroy() override;

    void Init();
    void RefreshByConnection();
    // Online and the clock confirmed.
    static bool IsReady();
    void TryBuy();
    // What TryBuy does, with the store's answer; none when nothing was asked of the store.
    std::optional<platform::StoreStandIn::Result> Take();
};
