#include "data/save/SaveManagerBase.h"

#include <chrono>
#include <utility>
#include <vector>

#include "data/save/SPlayerPrefs.h"
#include "data/save/SaveController.h"
#include "data/save/SaveDataJson.h"
#include "data/save/SaveLimits.h"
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

// One stored record read: the record, what could not be read in it (those members keep their defaults), or
// the reason it could not be read at all.
struct StoredRead {
    std::optional<SaveData> record;
    std::vector<std::string> unreadable;
    std::string reason;
};

StoredRead ReadStored(const std::string& where, const std::string& stored) {
    StoredRead read;
    if (stored.size() > SaveLimits::MaxRecordBytes) {
        read.reason =
            where + " is " + std::to_string(stored.size()) + " bytes, more than a saved record can be";
        return read;
    }
    const auto text = SPlayerPrefs::Decrypt(stored);
    if (!text) {
        read.reason = where + " could not be deciphered";
        return read;
    }
    SaveData record;
    std::string why;
    if (!FromJsonText(*text, record, &why, &read.unreadable)) {
        read.reason = where + " is not a valid record: " + why;
        return read;
    }
    read.record = std::move(record);
    return read;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
    return text;
}

}  // namespace

bool SaveManagerBase::LoadPlayerData(std::string* error) {
    saveData = SaveData{};
    lastGoodStored.reset();
    CarryOverFromPreviousIds();
    const auto mainStored = SPlayerPrefs::GetStored(SaveKey);
    const auto copyStored = SPlayerPrefs::GetStored(LastGoodKey);
    if (!mainStored && !copyStored) return true;

    // Newest first: the record, its last good copy, then the same two in the whole-store backup.
    struct Candidate {
        const char* key;
        std::string where;
        const char* restoredFrom;
        std::optional<std::string> stored;
        bool inStore;
    };
    const Candidate candidates[] = {
        {SaveKey, std::string("the stored \"") + SaveKey + "\"", "", mainStored, true},
        {LastGoodKey, std::string("the stored \"") + LastGoodKey + "\"", "its last good copy", copyStored,
         true},
        {SaveKey, std::string("the backup's \"") + SaveKey + "\"", "the backup's saved game",
         SPlayerPrefs::GetBackupStored(SaveKey), false},
        {LastGoodKey, std::string("the backup's \"") + LastGoodKey + "\"", "the backup's last good copy",
         SPlayerPrefs::GetBackupStored(LastGoodKey), false},
    };
    std::string reason = mainStored ? std::string() : "the saved game is missing";
    if (!mainStored)
        engine::Debug::LogError(
            "SaveManagerBase: the saved game is missing, but its last good copy is stored");
    for (const Candidate& c : candidates) {
        if (!c.stored) continue;
        StoredRead read = ReadStored(c.where, *c.stored);
        if (!read.record) {
            engine::Debug::LogError("SaveManagerBase: " + read.reason);
            if (c.inStore) KeepAside(c.key, *c.stored);
            if (reason.empty()) reason = read.reason;
            continue;
        }
        if (&c != &candidates[0])
            engine::Debug::LogWarning(std::string("SaveManagerBase: the saved game was restored from ") +
                                      c.restoredFrom);
        if (!read.unreadable.empty()) {
            // The rest of the record is kept; the damaged text stays aside for a person to look at, and is
            // not made the last good copy.
            engine::Debug::LogError("SaveManagerBase: " + std::to_string(read.unreadable.size()) +
                                    " part(s) of " + c.where +
                                    " could not be read and took their defaults: " + Joined(read.unreadable));
            KeepAside(c.key, *c.stored);
        } else {
            lastGoodStored = c.stored;
        }
        if (const auto changed = SaveLimits::KeepInRange(*read.record); !changed.empty())
            engine::Debug::LogWarning(
                "SaveManagerBase: values of the saved game beyond what play can reach were "
                "brought back into range: " +
                Joined(changed));
        saveData = std::move(*read.record);
        return true;
    }
    if (error) *error = reason;
    return false;
}

bool SaveManagerBase::SavePlayerData() {
    ToJsonTextInto(saveData, text);
    std::string stored = SPlayerPrefs::StoredFormOf(SaveKey, text);
    // The previous successful save goes in first as the last good copy, so storage always holds one
    // readable record a damaged save falls back to, never older than one save. The store takes the text
    // over; the new save is the next last good copy.
    const bool copyMoved = lastGoodStored && *lastGoodStored != stored;
    if (copyMoved) SPlayerPrefs::SetStored(LastGoodKey, std::move(*lastGoodStored));
    SPlayerPrefs::SetStored(SaveKey, stored);
    // The save is with the operating system when this returns, so a killed or crashed game keeps it; the
    // disk gets it with the next checkpoint, and a purchase's grant and the save on pause and on quit wait
    // for the disk themselves.
    std::string error;
    if (!engine::Preferences::Commit(&error)) {
        engine::Debug::LogError("SaveManagerBase: the game could not be saved: " + error);
        // The last good copy is still the one the store was handed, and goes in again with the next save.
        if (copyMoved) lastGoodStored = SPlayerPrefs::GetStored(LastGoodKey);
        return false;
    }
    lastGoodStored = std::move(stored);
    const double now = engine::Time::unscaledTime();
    // The log is folded into the store file at least once a game minute, so damage to the log after a kill
    // costs no more than that.
    if (!checkpointed || now - *checkpointed >= CheckpointInterval) {
        std::string checkpointError;
        if (engine::Preferences::Checkpoint(&checkpointError)) checkpointed = now;
    }
    // The last good copy lives in the same file as the save; the backup file survives damage to that file.
    if (!backupWritten || now - *backupWritten >= BackupInterval) {
        std::string backupError;
        if (engine::Preferences::Backup(&backupError)) backupWritten = now;
    }
    return true;
}

}  // namespace PlayerSaveData::SaveData
