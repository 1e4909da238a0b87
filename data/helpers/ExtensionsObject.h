#pragma once

#include <string>
#include <string_view>

namespace Kestrova::Helpers::Extensions {

struct ExtensionsObject {
    // "Button(3)" with postfix "5" becomes "Button(5)"; with an empty postfix "Button".
    static void SetNamePostfix(std::string& name, std::string_view postfix);
    // Groups digits by threes from the right with blanks: "1234567" becomes "1 234 567".
    static std::string SpaceDigit(std::string_view text);
};

}  // namespace Kestrova::Helpers::Extensions
