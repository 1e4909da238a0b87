#include "data/localization/LocalizeTextCulture.h"

#include <cstdint>
#include <vector>

namespace Kestrova::Localization {

namespace {

// Decodes one code point at i and advances i; a malformed byte is taken as itself (no case).
char32_t Decode(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Gives the low six bits of a continuation byte, or -1 when the text ends first or the byte is
    // not of the form 10xxxxxx.
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0u) == 0x80u ? (b & 0x3Fu) : -1;
    };
    if (b0 < 0x80u) {
        ++i;
        return b0;
    }
    // The bytes C3 A9 give 3 shifted left by 6, which is C0, joined with 29: code point E9.
    if ((b0 & 0xE0u) == 0xC0u && cont(1) >= 0) {
        const char32_t c = (static_cast<char32_t>(b0 & 0x1Fu) << 6) | static_cast<char32_t>(cont(1));
        i += 2;
        return c;
    }
    if ((b0 & 0xF0u) == 0xE0u && cont(1) >= 0 && cont(2) >= 0) {
        const char32_t c = (static_cast<char32_t>(b0 & 0x0Fu) << 12) | (static_cast<char32_t>(cont(1)) << 6) |
                           static_cast<char32_t>(cont(2));
        i += 3;
        return c;
    }
    if ((b0 & 0xF8u) == 0xF0u && cont(1) >= 0 && cont(2) >= 0 && cont(3) >= 0) {
        const char32_t c = (static_cast<char32_t>(b0 & 0x07u) << 18) |
                           (static_cast<char32_t>(cont(1)) << 12) | (static_cast<char32_t>(cont(2)) << 6) |
                           static_cast<char32_t>(cont(3));
        i += 4;
        return c;
    }
    ++i;
    return 0xDC00u + b0;  // a lone surrogate stands for the raw byte, so it can be written back unchanged
}

void Encode(char32_t c, std::string& out) {
    // Must be tested before the three-byte case, which would otherwise take these values. Byte FF
    // was decoded to DCFF and leaves as FF again.
    if (c >= 0xDC80u && c <= 0xDCFFu) {
        out += static_cast<char>(c - 0xDC00u);
    } else if (c < 0x80u) {
        out += static_cast<char>(c);
    } else if (c < 0x800u) {
        out += static_cast<char>(0xC0u | (c >> 6));
        out += static_cast<char>(0x80u | (c & 0x3Fu));
    } else if (c < 0x10000u) {
        out += static_cast<char>(0xE0u | (c >> 12));
        out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
        out += static_cast<char>(0x80u | (c & 0x3Fu));
    } else {
        out += static_cast<char>(0xF0u | (c >> 18));
        out += static_cast<char>(0x80u | ((c >> 12) & 0x3Fu));
        out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
        out += static_cast<char>(0x80u | (c & 0x3Fu));
    }
}

// Latin Extended-A pairs an upper letter with the next code point, starting even or odd by block.
bool ExtendedAUpperIsEven(char32_t c) {
    // Neither mapping changes these two, so they do not count as letters below.
    if (c == 0x0130u || c == 0x0131u) return false;  // the dotted and dotless i pair with plain i and I
    return (c >= 0x0100u && c <= 0x0137u) || (c >= 0x014Au && c <= 0x0177u);
}
bool ExtendedAUpperIsOdd(char32_t c) {
    return (c >= 0x0139u && c <= 0x0148u) || (c >= 0x0179u && c <= 0x017Eu);
}

char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // F7 is the division sign, which sits among the letters but has no upper form.
    if (c >= 0x00E0u && c <= 0x00FEu && c != 0x00F7u) return c - 32;
    if (c == 0x00FFu) return 0x0178u;
    // Here the upper letter is even, so 0101 becomes 0100; in the next range it is odd, so 013A
    // becomes 0139.
    if (ExtendedAUpperIsEven(c)) return (c % 2 == 1) ? c - 1 : c;
    if (ExtendedAUpperIsOdd(c)) return (c % 2 == 0) ? c - 1 : c;
    if (c >= 0x03B1u && c <= 0x03C9u && c != 0x03C2u) return c - 32;
    // The final sigma shares its capital with the ordinary one. Lower turns that capital into the
    // ordinary sigma, so the final form does not come back.
    if (c == 0x03C2u) return 0x03A3u;
    if (c >= 0x0430u && c <= 0x044Fu) return c - 32;
    // This Cyrillic block lies 80 from its capitals, not 32: 0451 becomes 0401.
    if (c >= 0x0450u && c <= 0x045Fu) return c - 80;
    return c;
}

// Mirrors the ranges of Upper. The two must be changed together, because IsLetter relies on both.
char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0x00C0u && c <= 0x00DEu && c != 0x00D7u) return c + 32;
    if (c == 0x0178u) return 0x00FFu;
    if (ExtendedAUpperIsEven(c)) return (c % 2 == 0) ? c + 1 : c;
    if (ExtendedAUpperIsOdd(c)) return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x0391u && c <= 0x03A9u && c != 0x03A2u) return c + 32;
    if (c >= 0x0410u && c <= 0x042Fu) return c + 32;
    if (c >= 0x0400u && c <= 0x040Fu) return c + 80;
    return c;
}

// A letter here is a character with another case, so digits, Chinese characters and the German
// sharp s are not letters.
bool IsLetter(char32_t c) {
    return Upper(c) != c || Lower(c) != c;
}
bool IsUpperLetter(char32_t c) {
    return Lower(c) != c;
}
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x00A0u;
}

std::vector<char32_t> Decoded(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(Decode(text, i));
    return out;
}

// One code point in gives one out, so a letter whose capital would need two characters stays as it
// is.
template <typename F>
std::string Mapped(std::string_view text, F map) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) Encode(map(Decode(text, i)), out);
    return out;
}

}  // namespace

std::string LocalizeTextCulture::ToUpper(std::string_view text) {
    return Mapped(text, Upper);
}

std::string LocalizeTextCulture::ToLower(std::string_view text) {
    return Mapped(text, Lower);
}

std::string LocalizeTextCulture::UpperFirst(std::string_view text) {
    if (text.empty()) return {};
    std::size_t i = 0;
    const char32_t first = Decode(text, i);
    std::string out;
    Encode(Upper(first), out);
    // After decoding, i is where the second character starts; the rest is copied byte for byte.
    out.append(text.substr(i));
    return out;
}

std::string LocalizeTextCulture::ToTitleCase(std::string_view text) {
    const std::vector<char32_t> chars = Decoded(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < chars.size()) {
        if (IsSpace(chars[i])) {
            Encode(chars[i++], out);
            continue;
        }
        // A first pass finds the end of the word and whether its letters are all capitals, which
        // must be known before any of it is written.
        std::size_t end = i;
        bool allCapitals = true;
        bool anyLetter = false;
        while (end < chars.size() && !IsSpace(chars[end])) {
            if (IsLetter(chars[end])) {
                anyLetter = true;
                if (!IsUpperLetter(chars[end])) allCapitals = false;
            }
            ++end;
        }
        // Characters before the first letter do not use up the capital: "(hello" becomes "(Hello"
        // and "2nd" becomes "2Nd".
        bool firstLetterDone = false;
        for (std::size_t k = i; k < end; ++k) {
            const char32_t c = chars[k];
            // A word wholly in capitals is kept, as abbreviations need: "hello NASA wOrld" becomes
            // "Hello NASA World".
            if (anyLetter && allCapitals) {
                Encode(c, out);
            } else if (!IsLetter(c)) {
                Encode(c, out);
            } else if (!firstLetterDone) {
                Encode(Upper(c), out);
                firstLetterDone = true;
            } else {
                Encode(Lower(c), out);
            }
        }
        i = end;
    }
    return out;
}

}  // namespace Kestrova::Localization
