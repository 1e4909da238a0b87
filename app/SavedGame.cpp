#include "app/SavedGame.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "data/save/SPlayerPrefs.h"
#include "data/save/SaveData.h"
#include "data/save/SaveDataJson.h"
#include "data/save/SaveManagerBase.h"
#include "engine/Preferences.h"

namespace app {

namespace {

using PlayerSaveData::SaveData::SaveManagerBase;

// One record read from the file as the game's own store reads it; nullopt and the reason when it does not
// load.
std::optional<std::string> ReadRecord(const char* key, bool& present, std::string& reason) {
    const std::optional<std::string> stored =
        engine::Preferences::GetSavedString(SPlayerPrefs::GetEncryptKey(key));
    present = stored.has_value();
    if (!stored) return std::nullopt;
    const std::optional<std::string> text = SPlayerPrefs::Decrypt(*stored);
    if (!text) {
        reason = std::string("the stored \"") + key + "\" could not be deciphered";
        return std::nullopt;
    }
    PlayerSaveData::SaveData::SaveData record{};
    std::string why;
    if (!PlayerSaveData::SaveData::FromJsonText(*text, record, &why)) {
        reason = std::string("the stored \"") + key + "\" is not a valid record: " + why;
        return std::nullopt;
    }
    return nlohmann::ordered_json::parse(PlayerSaveData::SaveData::ToJsonText(record)).dump();
}

}  // namespace

SavedGame ReadSavedGame() {
    SavedGame game;
    std::string reason;
    bool present = false;
    if (auto json = ReadRecord(SaveManagerBase::SaveKey, present, reason)) {
        game.stored = true;
        game.json = std::move(*json);
        return game;
    }
    if (!present) return game;
    game.stored = true;
    // The same fallback as loading: a damaged record gives way to its last good copy.
    std::string backupReason;
    bool backupPresent = false;
    if (auto json = ReadRecord(SaveManagerBase::LastGoodKey, backupPresent, backupReason)) {
        game.json = std::move(*json);
        return game;
    }
    game.error = reason;
    return game;
}

}  // namespace app
