#pragma once

#include <optional>
#include <string>

#include "data/save/SaveData.h"

namespace PlayerSaveData::SaveData {

// Loads and saves the one SaveData under "Data". A previous good record is kept under "DataLastGood"
// (written before the new one, at the first save of a session and then at most once a game minute), so a
// stored save that is later damaged or lost falls back to it instead of losing the game. The whole store is
// also copied to its backup file at the first save of a session and then every few game minutes, for damage
// to the store file itself.
class SaveManagerBase {
  public:
    static constexpr const char* SaveKey = "Data";
    static constexpr const char* LastGoodKey = "DataLastGood";
    // Game seconds (unscaled), not wall time: a paused or suspended game does not age its copies.
    static constexpr double LastGoodInterval = 60.0;
    static constexpr double BackupInterval = 300.0;

    SaveData saveData;

    // The stored record; the last good copy when the stored one is missing or damaged (a damaged text is
    // first kept aside in a file of the data folder); a record found under an earlier device id, carried
    // over to the current one; or a new record with defaults when nothing is stored. False, with the reason
    // in *error, only when a record is stored but neither it nor the last good copy can be read; saveData is
    // then a record of defaults and nothing is overwritten.
    [[nodiscard]] bool LoadPlayerData(std::string* error = nullptr);
    // Writes saveData; false, logged, when storage failed. A failed save is written again by the next one.
    [[nodiscard]] bool SavePlayerData();

  private:
    // The stored (enciphered) text of the record last read or written successfully.
    std::optional<std::string> lastGoodStored;
    // Game time at which the last good copy and the store backup were last written in this session.
    std::optional<double> lastGoodWritten;
    std::optional<double> backupWritten;
};

}  // namespace PlayerSaveData::SaveData
