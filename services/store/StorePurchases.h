#pragma once

#include <string>

#include "engine/Event.h"
#include "platform/StoreStandIn.h"

// The game's side of the store. A product is bought through the store; a purchase the store confirms is
// granted, written to the saved game's ledger under its purchase id and saved in one step, and only then
// confirmed back to the store. A purchase the store delivers again (after a kill, or on the next start) is
// found in the ledger and never granted twice.
//
// What a purchase gives goes straight into the saved game (currency, clothes, switches), except the premium
// spin, which only the slot machine can turn. A spin bought while no slot machine is there (delivered at
// start, before the location scene, or during a scene change) stays in the ledger as pending and is handed
// out once one is: it is never marked done while nobody took it.
class StorePurchases {
  public:
    using Result = platform::StoreStandIn::Result;

    // Raised after a product has been granted and saved: the product's grant key (GrantKey: "hardpack1_b"
    // is announced as "hardpack1").
    static inline engine::Event<const std::string&> OnGrantedEvent;
    // Raised when a purchase was cancelled or failed: product key, result.
    static inline engine::Event<const std::string&, Result> OnRefusedEvent;
    // The premium spin is handed out, once it is saved as owed (StoreData::PendingPremiumSpins): the offer's
    // side closes its popup and then hands it to the slot machine. Without a listener the spin goes to the
    // slot machine directly.
    static inline engine::Event<> OnPremiumSpinBoughtEvent;

    // Buys and, on success, grants. Cancelled and failed purchases grant nothing.
    static Result Buy(const std::string& productKey);
    // Grants every purchase the store still owes (once per start, after the saved game loads).
    static int DeliverOwed();
    // Whether the ledger holds this purchase id.
    static bool IsGranted(const std::string& purchaseId);

    // The key a product id grants by: the "_b" forms grant as their plain id, the beginner-pack offer as
    // the beginner pack.
    static std::string GrantKey(const std::string& productId);
    // What a product gives, applied to the live record. False for an unknown key or a pack taken before.
    // A premium spin is counted as owed to the slot machine, which turns it and takes it off.
    static bool ApplyGrant(const std::string& productKey);

    // Hands a granted premium spin to its taker (after the grant is saved); other keys hand out nothing.
    static void HandOut(const std::string& grantKey);

  private:
    static bool GrantOnce(const std::string& purchaseId, const std::string& productKey);
};
