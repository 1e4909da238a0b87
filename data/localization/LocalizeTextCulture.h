#pragma once

#include <string>
#include <string_view>

namespace Kestrova::Localization {

// The invariant culture's letter-case rules over UTF-8 text. Latin (with its accented letters), Greek and
// Cyrillic letters change case; every other character, Hangul included, is kept as it is.
struct LocalizeTextCulture {
    static std::string ToUpper(std::string_view text);
    static std::string ToLower(std::string_view text);
    // The first character upper-cased, the rest unchanged.
    static std::string UpperFirst(std::string_view text);
    // Each word's first letter upper and the rest lower; a word written wholly in capitals stays.
    static std::string ToTitleCase(std::string_view text);
};

}  // namespace Kestrova::Localization
