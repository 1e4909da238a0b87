#pragma once

#include <optional>
#include <string>

#include "data/save/SaveData.h"

namespace PlayerSaveData::SaveData {

// Loads and saves the one SaveData under "Data". The previous successful save is kept under "DataLastGood"
// (written before the new one), so a stored save that is later damaged or lost falls back to it instead of
// losing the game. The whole store is also copied to its backup file at the first save of a session and
// then every few game minutes, for damage to the store file itself, and its log is folded into the file at
// least once a game minute.
class SaveManagerBase {
  public:
    static constexpr const char* SaveKey = "Data";
    static constexpr const char* LastGoodKey = "DataLastGood";
    // Game seconds (unscaled), not wall time: a paused or suspended game does not age its copies.
    static constexpr double CheckpointInterval = 60.0;
    static constexpr double BackupInterval = 300.0;

    SaveData saveData;

    // The stored record, newest readable first: the saved game, its last good copy, then the same two in
    // the whole-store backup (a text that cannot be read is first kept aside in a file of the data folder).
    // A member that cannot be read keeps its default with one error logged, the rest of the record is kept;
    // values beyond what play can reach are brought into range with one warning. A record found under an
    // earlier device id is carried over to the current one; a new record with defaults when nothing is
    // stored. False, with the reason in *error, only when a record is stored but none of the four can be
    // read; saveData is then a record of defaults and nothing is overwritten.
    [[nodiscard]] bool LoadPlayerData(std::string* error = nullptr);
    // Writes saveData; false, logged, when storage failed. A failed save is written again by the next one.
    [[nodiscard]] bool SavePlayerData();

  private:
    // The record's text as last saved; its storage is written over by the next save.
    std::string text;
    // The stored (enciphered) text of the record last read or written successfully.
    std::optional<std::string> lastGoodStored;
    // Game time at which the store's log was last folded in and its backup last written in this session.
    std::optional<double> checkpointed;
    std::optional<double> backupWritten;
};

}  // namespace PlayerSaveData::SaveData
