#pragma once

#include <string>
#include <vector>

namespace Kestrova::Localization {

// One key of a localization table and its texts, one per language column of the header.
struct LocalizationRow {
    std::string Key;
    std::vector<std::string> Values;
};

}  // namespace Kestrova::Localization
