#pragma once

#include <string>

#include "core/BaseController.h"

// The beginner pack's limited-time sale: the first offer starts a sale; when it ends a pause follows in which
// the pack is offered without a countdown; after the pause the next offer starts a new sale. The timers
// live in the stored preferences on the local clock, so the state survives restarts.
class BeginnerPackController : public BaseController {
  public:
    static constexpr const char* kSaleTimer = "BeginnerPackOfferSaleTimer";
    static constexpr const char* kResetTimer = "BeginnerPackOfferResetTimer";
    static constexpr const char* kBoughtKey = "BeginnerPackBought";

    // The controller of the current scene, or null.
    static inline BeginnerPackController* instance = nullptr;
    bool isSubscribed = false;

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void OnDestroyCustom() override;

    // Starts the sale when idle, then opens the offer popup; false (nothing shown, no timer started) when
    // the popup was refused.
    bool ShowOffer();
    // Remaining sale time as "hh:mm:ss" (whole days counted into the hours); empty while paused or idle.
    static std::string GetOfferSaleTime();
    // Ends the sale and the pause when their time is up; on the one-second tick.
    static void RefreshTimers();

    // The pack has been taken.
    static bool IsBought();
    // Gives the pack's clothes and marks it taken, once per install; false when it was taken before.
    static bool GrantPack();

    TAPCAST_FIELDS(BeginnerPackController, BaseController)

  private:
    void OnTact() { RefreshTimers(); }
    static int OfferSaleTime();
    static int OfferIntervalTime();
};
