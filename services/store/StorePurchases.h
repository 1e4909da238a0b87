#pragma once

#include <string>

#include "engine/Event.h"
#include "platform/StoreStandIn.h"

// The game's side of the store. A product is bought through the store; a purchase the store confirms is
// granted, written to the saved game's ledger under its purchase id and saved in one step, and only then
// confirmed back to the store. A purchase the store delivers again (after a kill, or on the next start) is
// found in the ledger and never granted twice.
class StorePurchases {
  public:
    using Result = platform::StoreStandIn::Result;

    // Raised after a product has been granted (the confirmation popups listen): product key.
    static inline engine::Event<const std::string&> OnGrantedEvent;
    // Raised when a purchase was cancelled or failed: product key, result.
    static inline engine::Event<const std::string&, Result> OnRefusedEvent;
    // The premium spin of the slot machine was bought and saved as owed (StoreData::PendingPremiumSpins).
    static inline engine::Event<> OnPremiumSpinBoughtEvent;

    // Buys and, on success, grants. Cancelled and failed purchases grant nothing.
    static Result Buy(const std::string& productKey);
    // Grants every purchase the store still owes (once per start, after the saved game loads).
    static int DeliverOwed();
    // Whether the ledger holds this purchase id.
    static bool IsGranted(const std::string& purchaseId);

    // What a product gives, applied to the live record. False for an unknown key or a pack taken before.
    // A premium spin is counted as owed to the slot machine, which turns it and takes it off.
    static bool ApplyGrant(const std::string& productKey);

  private:
    static bool GrantOnce(const std::string& purchaseId, const std::string& productKey);
};
