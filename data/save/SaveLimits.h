#pragma once

#include <cstddef>
#include <string>

// Bounds on what is read back from stored records. A stored file or preference is outside input: a
// record many times the size the game ever writes, or a text field longer than the game lets a player
// type, is refused or cut at these limits instead of being carried along and written back.
namespace SaveLimits {

// Longest record text read: the saved game as stored (enciphered, Base64) and an older record file. The
// game's own records stay far below this, whatever the player does.
inline constexpr std::size_t MaxRecordBytes = 1 << 20;
// Characters (not bytes) of the streamer's nickname.
inline constexpr std::size_t MaxNickLength = 32;
// Characters of the other short texts of a record (the application version).
inline constexpr std::size_t MaxShortText = 32;

// Cuts the UTF-8 text after maxChars characters; never inside a character. True when it cut.
inline bool CapText(std::string& text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a character starts one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) {
                text.resize(i);
                return true;
            }
            ++chars;
        }
    }
    return false;
}

}  // namespace SaveLimits
