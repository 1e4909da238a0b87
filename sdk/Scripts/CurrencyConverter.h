#pragma once

#include <map>
#include <optional>
#include <string>

namespace Kestrova {

// Amounts in any currency turned into US dollars with one day's rates against the euro. The rates come from
// the publisher's API server once consent is settled; until then, and when the download fails, the rates
// bundled with the game answer. Every conversion that cannot be made gives 0.
class CurrencyConverter {
  public:
    // Starts the download of yesterday's rates (retried twice, 30 s apart).
    static void Init();
    static double ConvertToUSD(const std::string& currencyCode, double price);

    // Keeps the positive numeric rates of a reply's "rates" object; false (nothing changed) for anything
    // else.
    static bool ReadRates(const std::string& reply);
    [[nodiscard]] static bool HasRates() { return currencyValues.has_value(); }
    // Forgets the loaded rates (tests).
    static void Reset();

  private:
    static void Request(int retriesLeft);
    static void LoadBundled();

    static inline std::optional<std::map<std::string, double>> currencyValues;
    static inline bool downloaded = false;
};

}  // namespace Kestrova
