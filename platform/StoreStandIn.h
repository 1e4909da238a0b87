#pragma once

#include <string>
#include <vector>

namespace platform {

// The desktop stand-in for a phone's store: a product list with prices, a purchase that succeeds, is
// cancelled or fails, and a purchase that stays owed to the game until the game confirms it has granted it.
// Nothing is paid in money. What the store still owes is kept in "<data folder>/store/owed.json", so a
// game killed after the store took the purchase gets it on its next start, the way a real store re-delivers.
class StoreStandIn {
  public:
    struct Product {
        std::string id;
        std::string price;  // as the store would show it, in the device's format
        int cents = 0;      // the same price in hundredths of the currency
        std::string currency = "EUR";
    };
    enum class Result { Success, Cancelled, Failed };
    struct Purchase {
        Result result = Result::Failed;
        std::string purchaseId;  // set on success; unique per purchase
        std::string productId;
        std::string error;  // set on failure
    };

    // The products the store sells.
    [[nodiscard]] static const std::vector<Product>& Products();
    [[nodiscard]] static const Product* FindProduct(const std::string& id);

    // Buys one product. On success the purchase is owed until Acknowledge. The outcome follows
    // TAPCAST_STORE_OUTCOME ("success", default; "cancel"; "fail"; "interrupted": the store takes the
    // purchase and the game dies before hearing of it, as when a phone kills the app), or SetNextOutcome.
    [[nodiscard]] static Purchase Buy(const std::string& productId);
    // Purchases taken but not yet confirmed by the game, oldest first.
    [[nodiscard]] static std::vector<Purchase> Owed();
    // The game has granted this purchase: the store stops delivering it.
    static void Acknowledge(const std::string& purchaseId);

    // Tests: the outcome of the next Buy only; "" goes back to the environment's.
    static void SetNextOutcome(const std::string& outcome);

  private:
    static std::string OwedPath();
    // Durable: synced before it returns, as a purchase the store took must be. `wasEmpty`: the list read
    // just before owed nothing.
    static void WriteOwed(const std::vector<Purchase>& owed, bool durable, bool wasEmpty = false);
};

}  // namespace platform
