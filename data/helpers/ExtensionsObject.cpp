/*
 * Edits bracketed postfixes on names and puts blanks between groups of three characters; both work
 * on plain strings and keep no state.
 */
#include "data/helpers/ExtensionsObject.h"

namespace Kestrova::Helpers::Extensions {

void ExtensionsObject::SetNamePostfix(std::string& name, std::string_view postfix) {
    if (!name.empty() && name.back() == ')') {
        const std::size_t open = name.rfind('(');
        // A name that starts with its last "(" is kept whole, so "(3)" with postfix "5" becomes
        // "(3)(5)".
        if (open != std::string::npos && open > 0) name.erase(open);
    }
    if (!postfix.empty()) {
        name += '(';
        name += postfix;
        name += ')';
    }
}

std::string ExtensionsObject::SpaceDigit(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 3);
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t fromRight = n - i;
        if (i > 0 && fromRight % 3 == 0) out += ' ';
        out += text[i];
    }
    return out;
}

}  // namespace Kestrova::Helpers::Extensions
