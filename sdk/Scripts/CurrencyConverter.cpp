/*
 * Keeps a table of currency rates against the euro and converts prices to US dollars with it. Init
 * fills the table from the bundled resource first, so conversion can work at once, then asks the
 * server for yesterday's rates. A good reply replaces the whole table, while a failed one leaves
 * it as it was and is retried after a delay.
 */
#include "sdk/Scripts/CurrencyConverter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/Crypto.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/Resources.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "sdk/Scripts/WWWLoader.h"

namespace Kestrova {

namespace {
constexpr float kRetryDelay = 30.0f;

std::string Yesterday() {
    // The clock value is already local, so gmtime_r is used to split it without applying a zone a
    // second time. One day back from 1 March in a leap year gives 29 February.
    const auto local = engine::DeviceClock::LocalNow() - std::chrono::hours(24);
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(local));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buffer;
}
}  // namespace

bool CurrencyConverter::ReadRates(const std::string& reply) {
    // With exceptions turned off, a malformed reply parses to a discarded value, which fails the
    // object check below.
    const auto json = nlohmann::json::parse(reply, nullptr, false);
    if (!json.is_object()) return false;
    const auto it = json.find("rates");
    if (it == json.end() || !it->is_object()) return false;
    std::map<std::string, double> rates;
    for (const auto& [code, rate] : it->items()) {
        // A zero, negative or missing rate would turn a price into infinity or a negative amount.
        if (!rate.is_number()) continue;
        const double value = rate.get<double>();
        if (!(value > 0.0) || !std::isfinite(value)) continue;
        std::string upper = code;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        rates[upper] = value;
    }
    // The table is swapped only once at least one usable rate was read, so a bad reply cannot wipe
    // the rates in use.
    if (rates.empty()) return false;
    currencyValues = std::move(rates);
    return true;
}

void CurrencyConverter::LoadBundled() {
    // Rates already present are kept, so the bundled ones never replace downloaded ones.
    if (currencyValues) return;
    if (const auto text = engine::Resources::LoadText("Settings/CurrencyRates")) {
        if (!ReadRates(*text)) engine::Debug::LogWarning("The bundled currency rates could not be read");
    }
}

void CurrencyConverter::Init() {
    LoadBundled();
    // Two retries make three attempts at most, with 30 seconds between a failure and the next try.
    // Each attempt works out the date afresh.
    Request(2);
}

void CurrencyConverter::Request(int retriesLeft) {
    const std::string date = Yesterday();
    engine::Debug::Log("LOADING: CurrencyConverter for date " + date);
    const KestrovaSettings& settings = KestrovaSettings::Get();
    const std::string url = settings.apiServerUrl + "/currency/" + date +
                            "/?access_key=" + engine::Encoding::UrlEncode(settings.currencyAccessKey) +
                            "&base=EUR";
    WWWLoader::Load(url, settings.currencyRequestTimeout, [retriesLeft](const WWWLoaderResult& result) {
        if (result.Status == WWWLoaderResultStatus::Success && ReadRates(result.Result)) {
            downloaded = true;
            return;
        }
        engine::Debug::LogWarning("Currency rates not loaded; the bundled ones stay in use");
        if (retriesLeft > 0) {
            KestrovaLocator::getPlugin()->ExecuteWithDelay(kRetryDelay,
                                                           [retriesLeft] { Request(retriesLeft - 1); });
        }
    });
}

double CurrencyConverter::ConvertToUSD(const std::string& currencyCode, double price) {
    if (currencyCode.empty() || !currencyValues) return 0.0;
    std::string code = currencyCode;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto from = currencyValues->find(code);
    const auto usd = currencyValues->find("USD");
    // An unknown currency, or a table without USD, gives 0.0, which a caller cannot tell from a
    // price of zero.
    if (from == currencyValues->end() || usd == currencyValues->end()) return 0.0;
    // Rates are units per euro, so the price goes to euros and then to dollars. With GBP at 0.88
    // and USD at 1.1, a price of 8.8 GBP is 10 euros and 11 dollars. ReadRates admits only
    // positive rates, so the division is never by zero.
    return usd->second * (price / from->second);
}

void CurrencyConverter::Reset() {
    currencyValues.reset();
    downloaded = false;
}

}  // namespace Kestrova
