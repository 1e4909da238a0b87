#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BaseController.h"
#include "ui/popups/PopupType.h"

#include "services/store/StorePacksController.h"

class UIPopupController;

namespace Offers {

struct OfferConfig;

// The live offer made for one configured entry, with its show log of the last 24 hours.
class Offer {
  public:
    std::string Screen;
    std::string Type;
    int TypePriority = 0;
    OfferConfig* Config = nullptr;

    std::string GetKey() const;
    std::string GetTypeKey() const;
    // The popup types whose closing restarts the offer timers.
    static bool IsOfferPopup(PopupType type);
    bool CanBeShown();
    // The offered packs, worked out once per check for all the pack offers of the check.
    struct PackCache {
        bool filled = false;
        std::vector<StorePacksController::PackInfo> packs;
    };
    static inline PackCache* packCache = nullptr;
    // Opens the offer's popup; false when it was refused or nothing serves it.
    bool Show(UIPopupController* popupController);
    // Appends now to the show log and stores it.
    void AddShowCountFor24H();
    int GetShownCountFor24H();
    void ClearShowCountFor24H();

  private:
    void ParseShows();
    bool IsAdOffer() const;
    bool IsIapOffer() const;
    std::optional<PopupType> GetPopupType() const;
    std::vector<double> showTimes;
    bool showsLoaded = false;
};

struct OfferConfig {
    std::string Name;
    int OfferPriority = 0;
    int OfferMinInterval = 0;
    int OfferMinLevel = 0;
    int Offer24HCapping = 0;
    std::optional<std::string> Status;
    std::unique_ptr<Offer> OfferObject;
};

struct OfferTypeConfig {
    std::string Name;
    int TypePriority = 0;
    int TypeMinInterval = 0;
    std::vector<OfferConfig> Offers;
};

struct OfferScreenConfig {
    std::string Name;
    std::vector<OfferTypeConfig> Types;
};

struct OfferSystemConfig {
    std::vector<OfferScreenConfig> Screens;
    // Null (with the reason) when the text is not the offers format.
    static std::unique_ptr<OfferSystemConfig> Parse(const std::string& text, std::string* error);
};

// Once a second, pushes the offer of best priority whose intervals and daily cap allow it, on the main
// screen only, with no popup open and after a moment without a touch.
class OffersController : public BaseController {
  public:
    static constexpr const char* kMinIntervalTimer = "offers_offerMinIntervalTimerKey";

    bool isSubscribed = false;
    float offerMinInterval = 20.0f;
    float offersInactivityInterval = 0.5f;
    std::unique_ptr<OfferSystemConfig> config;
    double lastTapTime = 0;
    std::string lastShownOfferKey, lastShownTypeKey;

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void CustomeUpdate() override;
    void OnDestroyCustom() override { UnSubscribe(); }

    // The one-second tick: finds an offer and shows it; the show counts only when its popup opened.
    void OnUpdate();
    Offer* GetAvailableOffer();
    // The offer's popup opened: its timers restart and the show is logged.
    void OnOfferShown(Offer& offer);
    void BasePopupOnPopupActive(PopupType type, bool active);
    std::optional<std::string> GetCurrentScreen() const;
    void ResetOffers();
    // Parses a configuration text in place of the remote one (tools and tests).
    bool UseConfig(const std::string& text);

    TAPCAST_FIELDS(OffersController, BaseController)

  private:
    std::vector<Offer*> candidates_;
};

}  // namespace Offers
