#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Kestrova {

// The player's country, found once per process: the SIM card, else the publisher's server, else the device
// locale. Main thread only; callers on other threads hand their call to the main thread first.
class CountryDetector {
  public:
    using Listener = std::function<void(const std::string& country)>;

    // Calls onComplete at once when the country is known (or the SIM answers now); otherwise after the
    // server's answer, in the order of asking. Every source failing gives "" and the next call tries again.
    static void DetectCountry(Listener onComplete);

    static const std::string& Country();
    static const std::string& CountrySource();  // "sim", "ip" or "locale"
    static bool IsGdprCountry();
    static const std::vector<std::string>& GdprCountries();
    // Forgets the country found and any caller still waiting (tests).
    static void ResetForTests();

  private:
    static bool GetCountryFromDeviceSim();
    static bool GetCountryFromLocale();
    static void RequestFromServer();
    static void OnServerReply(bool ok, const std::string& text);
    static void FireOnComplete();
};

}  // namespace Kestrova
