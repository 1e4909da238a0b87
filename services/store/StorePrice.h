#pragma once

#include <string>

// The price of a store product as the player reads it: the store's amount in the game language's own
// format ("€0.99" in English, "0,99 €" in German), whatever the device's locale would write. Empty for a
// product the store does not sell.
std::string StorePriceText(const std::string& productKey);
