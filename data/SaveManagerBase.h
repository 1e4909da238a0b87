#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "data/SaveData.h"

namespace PlayerSaveData::SaveData {

// Loads and saves the one SaveData under "Data". A previous good record is kept under "DataLastGood"
// (written before the new one, at the first save of a session and then at most once a minute), so a stored
// save that is later damaged falls back to it instead of losing the game.
class SaveManagerBase {
  public:
    static constexpr const char* SaveKey = "Data";
    static constexpr const char* LastGoodKey = "DataLastGood";
    static constexpr std::chrono::seconds LastGoodInterval{60};

    SaveData saveData;

    // The stored record, the last good copy when the stored one is damaged, or a new record with defaults
    // when nothing is stored. False, with the reason in *error, only when a record is stored but neither it
    // nor the last good copy can be read; saveData is then a record of defaults and nothing is overwritten.
    [[nodiscard]] bool LoadPlayerData(std::string* error = nullptr);
    // Writes saveData; false, logged, when storage failed. A failed save is written again by the next one.
    [[nodiscard]] bool SavePlayerData();

  private:
    // The stored (enciphered) text of the record last read or written successfully.
    std::optional<std::string> lastGoodStored;
    // When the last good copy was last written in this session.
    std::optional<std::chrono::steady_clock::time_point> lastGoodWritten;
};

}  // namespace PlayerSaveData::SaveData
