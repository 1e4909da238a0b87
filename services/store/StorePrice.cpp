#include "services/store/StorePrice.h"

#include "data/localization/Localizator.h"
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "engine/Format.h"
#include "platform/StoreStandIn.h"

namespace {

// The texts already made from the language's price format, by amount: the store's items ask for their
// prices every tact, and the format and the amounts change seldom. Let go when the format or the plural
// rule it may pick words by changes.
struct MadePrices {
    std::string format;
    engine::PluralRule rule = engine::PluralRule::OneOther;
    std::vector<std::pair<int64_t, std::string>> byCents;
};

}  // namespace

std::string StorePriceText(const std::string& productKey) {
    const auto* product = platform::StoreStandIn::FindProduct(productKey);
    if (product == nullptr) return {};
    // The languages write euros their own way; another currency keeps the store's own text.
    if (product->currency != "EUR" || product->cents < 0) return product->price;
    const std::string format = Kestrova::Localization::Localizator::localized("store_price");
    if (format.empty() || format == "store_price") return product->price;
    thread_local MadePrices made;
    if (made.format != format || made.rule != engine::CurrentPluralRule()) {
        made.format = format;
        made.rule = engine::CurrentPluralRule();
        made.byCents.clear();
    }
    const int64_t cents = product->cents;
    for (const auto& [amount, text] : made.byCents)
        if (amount == cents) return text;
    std::string error;
    auto text = engine::FormatComposite(format, {int64_t{cents / 100}, int64_t{cents % 100}}, '.', &error);
    if (!text) {
        // A format that cannot be read is reported each time it is used, as any other.
        engine::Debug::LogError(error);
        return format;
    }
    made.byCents.emplace_back(cents, *text);
    return std::move(*text);
}
