#include "data/save/SaveManagerBase.h"

#include <chrono>

#include "data/save/SPlayerPrefs.h"
#include "data/save/SaveController.h"
#include "data/save/SaveDataJson.h"
#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/Time.h"

namespace PlayerSaveData::SaveData {
namespace {

// Keeps a stored text that does not read as a record in a file of the data folder before anything can
// write over it, so a person can still look at it. The same text is kept once.
void KeepAside(const char* key, const std::string& stored) {
    const std::string name = std::string(key) + ".damaged-" + engine::Crypto::Md5Hex(stored).substr(0, 12);
    const std::string path = engine::Files::Join(engine::Application::persistentDataPath(), name);
    if (engine::Files::Exists(path)) return;
    std::string error;
    if (engine::Files::WriteAtomic(path, stored, &error))
        engine::Debug::LogWarning(std::string("SaveManagerBase: the unreadable \"") + key +
                                  "\" is kept as '" + path + "'");
    else
        engine::Debug::LogError(std::string("SaveManagerBase: the unreadable \"") + key +
                                "\" could not be kept aside: " + error);
}

// A record stored under an id this install used before (a device id file replaced or lost) is copied to
// the current key names, so the game goes on from it. The old entries stay as they are.
void CarryOverFromPreviousIds() {
    if (SPlayerPrefs::HasKey(SaveManagerBase::SaveKey) || SPlayerPrefs::HasKey(SaveManagerBase::LastGoodKey))
        return;
    const std::string current = engine::Application::deviceUniqueIdentifier();
    for (const std::string& id : engine::Application::previousDeviceIdentifiers()) {
        if (id == current) continue;
        bool found = false;
        for (const char* key : {SaveManagerBase::SaveKey, SaveManagerBase::LastGoodKey}) {
            const std::string oldName = SPlayerPrefs::GetEncryptKey(key, id);
            if (!engine::Preferences::HasKey(oldName)) continue;
            SPlayerPrefs::SetStored(key, engine::Preferences::GetString(oldName));
            found = true;
        }
        if (!found) continue;
        engine::Debug::LogWarning(
            "SaveManagerBase: the saved game made under an earlier device id was carried "
            "over to the current one");
        std::string error;
        if (!SPlayerPrefs::Save(&error))
            engine::Debug::LogError("SaveManagerBase: the carried-over save could not be written: " + error);
        return;
    }
}

}  // namespace

bool SaveManagerBase::LoadPlayerData(std::string* error) {
    saveData = SaveData{};
    lastGoodStored.reset();
    CarryOverFromPreviousIds();
    const auto mainStored = SPlayerPrefs::GetStored(SaveKey);
    const auto copyStored = SPlayerPrefs::GetStored(LastGoodKey);
    if (!mainStored && !copyStored) return true;

    std::string reason;
    if (mainStored) {
        if (auto record = SaveController::LoadPrefData<SaveData>(SaveKey, &reason)) {
            saveData = std::move(*record);
            lastGoodStored = mainStored;
            return true;
        }
        engine::Debug::LogError("SaveManagerBase: " + reason);
        KeepAside(SaveKey, *mainStored);
    } else {
        reason = "the saved game is missing";
        engine::Debug::LogError(
            "SaveManagerBase: the saved game is missing, but its last good copy is stored");
    }

    if (copyStored) {
        std::string copyReason;
        if (auto copy = SaveController::LoadPrefData<SaveData>(LastGoodKey, &copyReason)) {
            engine::Debug::LogWarning("SaveManagerBase: the saved game was restored from its last good copy");
            saveData = std::move(*copy);
            lastGoodStored = copyStored;
            return true;
        }
        engine::Debug::LogError("SaveManagerBase: " + copyReason);
        KeepAside(LastGoodKey, *copyStored);
        if (!mainStored) reason = copyReason;
    }
    if (error) *error = reason;
    return false;
}

bool SaveManagerBase::SavePlayerData() {
    const std::string stored = SPlayerPrefs::Encrypt(ToJsonText(saveData));
    // The previous good record goes in first, so storage always holds one readable copy. It is refreshed at
    // the first save of a session and then once a game minute: writing it with every save would double its
    // cost.
    const double now = engine::Time::unscaledTime();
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
    // The last good copy lives in the same file as the save; the backup file survives damage to that file.
    if (!backupWritten || now - *backupWritten >= BackupInterval) {
        std::string backupError;
        if (engine::Preferences::Backup(&backupError)) backupWritten = now;
    }
    return true;
}

}  // namespace PlayerSaveData::SaveData
