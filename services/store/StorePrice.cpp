#include "services/store/StorePrice.h"

#include "data/localization/Localizator.h"
#include "engine/Format.h"
#include "platform/StoreStandIn.h"

std::string StorePriceText(const std::string& productKey) {
    const auto* product = platform::StoreStandIn::FindProduct(productKey);
    if (product == nullptr) return {};
    // The languages write euros their own way; another currency keeps the store's own text.
    if (product->currency != "EUR" || product->cents < 0) return product->price;
    const std::string format = Kestrova::Localization::Localizator::localized("store_price");
    if (format.empty() || format == "store_price") return product->price;
    return engine::FormatOrKeep(format, {int64_t{product->cents / 100}, int64_t{product->cents % 100}});
}
