#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/save/SaveData.h"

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

// Highest values a record can reach in play; a stored value beyond them was not earned in the game.
inline constexpr double MaxSoftCurrency = 1e300;
inline constexpr double MaxHardCurrency = 1e12;
inline constexpr double MaxSpinCurrency = 1e6;
// The income bonus streams add up to (a stream adds well under one).
inline constexpr double MaxStreamsIncomePerc = 1e4;
inline constexpr int MaxPendingPremiumSpins = 100;
// One spin's rewards, held until the player takes them.
inline constexpr std::size_t MaxSlotPendingRewards = 10;
inline constexpr int64_t MaxQuestReward = 1'000'000'000'000'000;
inline constexpr int MaxLevel = 100000;
// Longest lists a record keeps: ledger lines, timers, quests, and the lists of items and indexes.
inline constexpr std::size_t MaxLedgerLines = 10000;
inline constexpr std::size_t MaxTimers = 1000;
inline constexpr std::size_t MaxQuests = 50;
inline constexpr std::size_t MaxItems = 1000;

// Brings every number of the record into the range the game can reach and every list within its cap
// (ledger lines unique by purchase id, the first one kept). Returns what was changed, one line each, for a
// warning; empty when the record was already within bounds.
std::vector<std::string> KeepInRange(PlayerSaveData::SaveData::SaveData& record);

}  // namespace SaveLimits
