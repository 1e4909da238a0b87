/*
 * Deletes the preferences under the two keys named by SaveManagerBase, and joins two deciphered
 * texts into one byte buffer, a missing one counting as empty.
 */
#include "data/save/SaveController.h"

#include "data/save/SaveManagerBase.h"

void SaveController::DeleteSaveGame() {
    SPlayerPrefs::DeleteKey(PlayerSaveData::SaveData::SaveManagerBase::SaveKey);
    SPlayerPrefs::DeleteKey(PlayerSaveData::SaveData::SaveManagerBase::LastGoodKey);
}

std::vector<uint8_t> SaveController::GetSaveBytes() {
    const std::string text =
        SPlayerPrefs::GetString("Data", "") + "\n\n" + SPlayerPrefs::GetString("PlayersHistoryData", "");
    return std::vector<uint8_t>(text.begin(), text.end());
}
