#pragma once

#include <string>
#include <string_view>

namespace engine {

// Blanks are what std::isspace counts in the "C" locale: space, tab, CR, LF, VT, FF.
// True for an empty text or one made only of blanks.
bool IsBlank(std::string_view text);
// The text without blanks at either end (a view into the same characters).
std::string_view Trim(std::string_view text);
// ASCII letters lowered; other bytes (UTF-8 included) kept as they are.
std::string ToLower(std::string_view text);
// Equal texts when ASCII letters are compared without case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace engine
