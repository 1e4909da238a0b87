#pragma once

#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "services/store/StorePacksController.h"
#include "ui/popups/BasePopup.h"

// One clothes pack offered on its own, timed by the offer scheduler (argument: the pack's name), or any
// offered pack when no name is given. A pack that cannot be offered closes the popup at once.
class PackOfferPopup : public BasePopup {
  public:
    static inline engine::Event<> OnBought;

    bool sendAnalytics = true;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> vygoda;
    engine::Ref<engine::ui::Text> price;
    engine::Ref<UIButtonSetup> buyButton;
    std::optional<StorePacksController::PackInfo> packInfo;
    TAPCAST_FIELDS(PackOfferPopup, BasePopup, sendAnalytics, title, vygoda, price, buyButton)
    TAPCAST_METHODS(PackOfferPopup, BasePopup, OnBuyClick, OnCloseClick)

    static std::optional<StorePacksController::PackInfo> GetAvailablePack(const std::string& exact) {
        return StorePacksController::GetAvailablePack(exact);
    }
    void SetArguments(const PopupArgs& args) override;
    void OnShadeClickHandler() override;
    void ShowPack(const StorePacksController::PackInfo& info);
    void OnBuyClick();
    void OnCloseClick();
};
