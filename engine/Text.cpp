/*
 * Text helpers that work byte by byte and share one test for blanks; ToLower returns a new string,
 * while Trim only narrows the view it was given.
 */
#include "engine/Text.h"

#include <cctype>

namespace engine {

namespace {
bool Blank(char c) {
    // A UTF-8 byte can be negative as a plain char, and std::isspace is undefined for negative
    // values other than EOF, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (!Blank(c)) return false;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace engine
