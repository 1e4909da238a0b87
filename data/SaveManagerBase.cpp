#include "data/SaveManagerBase.h"

#include "data/SPlayerPrefs.h"
#include "data/SaveController.h"
#include "data/SaveDataJson.h"
#include "engine/Debug.h"

namespace PlayerSaveData::SaveData {

bool SaveManagerBase::LoadPlayerData(std::string* error) {
    saveData = SaveData{};
    lastGoodStored.reset();
    if (!SaveController::HasSaveGame(SaveKey)) return true;

    std::string reason;
    if (auto record = SaveController::LoadPrefData<SaveData>(SaveKey, &reason)) {
        saveData = std::move(*record);
        lastGoodStored = SPlayerPrefs::GetStored(SaveKey);
        return true;
    }
    engine::Debug::LogError("SaveManagerBase: " + reason);

    std::string backupReason;
    if (auto backup = SaveController::LoadPrefData<SaveData>(LastGoodKey, &backupReason)) {
        engine::Debug::LogWarning("SaveManagerBase: the saved game was restored from its last good copy");
        saveData = std::move(*backup);
        lastGoodStored = SPlayerPrefs::GetStored(LastGoodKey);
        return true;
    }
    if (!backupReason.empty()) engine::Debug::LogError("SaveManagerBase: " + backupReason);
    if (error) *error = reason;
    return false;
}

bool SaveManagerBase::SavePlayerData() {
    const std::string stored = SPlayerPrefs::Encrypt(ToJsonText(saveData));
    // The previous good record goes in first, so storage always holds one readable copy. It is refreshed at
    // the first save of a session and then once a minute: writing it with every save would double its cost.
    const auto now = std::chrono::steady_clock::now();
    const bool copyDue = !lastGoodWritten || now - *lastGoodWritten >= LastGoodInterval;
    bool copyWritten = false;
    if (copyDue && lastGoodStored && *lastGoodStored != stored) {
        SPlayerPrefs::SetStored(LastGoodKey, *lastGoodStored);
        copyWritten = true;
    }
    SPlayerPrefs::SetStored(SaveKey, stored);
    std::string error;
    if (!SPlayerPrefs::Save(&error)) {
        engine::Debug::LogError("SaveManagerBase: the game could not be saved: " + error);
        return false;
    }
    if (copyWritten) lastGoodWritten = now;
    lastGoodStored = stored;
    return true;
}

}  // namespace PlayerSaveData::SaveData
