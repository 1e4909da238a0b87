#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "data/save/SPlayerPrefs.h"
#include "data/save/SaveLimits.h"
#include "engine/Debug.h"

// Whole records in the enciphered store, as JSON text. A record type T provides, found by argument-dependent
// lookup, `std::string ToJsonText(const T&)` and `bool FromJsonText(std::string_view, T&, std::string*)`.
class SaveController {
  public:
    static bool HasSaveGame(const std::string& prefKey) { return SPlayerPrefs::HasKey(prefKey); }

    // nullopt when nothing is stored, or, with the reason in *error, when the stored text does not
    // decipher or is not a record of this type.
    template <class T>
    [[nodiscard]] static std::optional<T> LoadPrefData(const std::string& prefKey,
                                                       std::string* error = nullptr) {
        if (error) error->clear();
        const auto stored = SPlayerPrefs::GetStored(prefKey);
        if (!stored) return std::nullopt;
        if (stored->size() > SaveLimits::MaxRecordBytes) {
            if (error)
                *error = "the stored \"" + prefKey + "\" is " + std::to_string(stored->size()) +
                         " bytes, more than a saved record can be";
            return std::nullopt;
        }
        auto text = SPlayerPrefs::Decrypt(*stored);
        if (!text) {
            if (error) *error = "the stored \"" + prefKey + "\" could not be deciphered";
            return std::nullopt;
        }
        T record{};
        std::string reason;
        if (!FromJsonText(*text, record, &reason)) {
            if (error) *error = "the stored \"" + prefKey + "\" is not a valid record: " + reason;
            return std::nullopt;
        }
        return record;
    }

    // False when the preferences could not be written to storage.
    template <class T>
    [[nodiscard]] static bool SavePrefData(const std::string& prefKey, const T& record) {
        return SPlayerPrefs::SetString(prefKey, ToJsonText(record));
    }

    template <class T>
    static T GetValue(const std::string& key, T defaultValue) {
        if (!SPlayerPrefs::HasKey(key)) return defaultValue;
        if constexpr (std::is_same_v<T, bool>)
            return SPlayerPrefs::GetBool(key, false);
        else if constexpr (std::is_same_v<T, int>)
            return SPlayerPrefs::GetInt(key, 0);
        else if constexpr (std::is_same_v<T, float>)
            return SPlayerPrefs::GetFloat(key, 0.0f);
        else if constexpr (std::is_same_v<T, std::string>)
            return SPlayerPrefs::GetString(key, "");
        else {
            engine::Debug::LogError(std::string("Can't get value ") + typeid(T).name() + " type!");
            return defaultValue;
        }
    }

    template <class T>
    static void SetValue(const std::string& key, const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            SPlayerPrefs::SetBool(key, value);
        else if constexpr (std::is_same_v<T, int>)
            SPlayerPrefs::SetInt(key, value);
        else if constexpr (std::is_same_v<T, float>)
            SPlayerPrefs::SetFloat(key, value);
        else if constexpr (std::is_convertible_v<T, std::string>)
            SPlayerPrefs::SetString(key, value);
        else
            engine::Debug::LogError(std::string("Can't set value ") + typeid(T).name() + " type!");
        std::string ignored;
        (void)SPlayerPrefs::Save(&ignored);
    }

    static void DeleteSaveGame();
    static void DeleteKey(const std::string& key) { SPlayerPrefs::DeleteKey(key); }
    static bool HasKey(const std::string& key) { return SPlayerPrefs::HasKey(key); }
    static void DeleteAll() { SPlayerPrefs::DeleteAll(); }
    // The texts of "Data", two line feeds and "PlayersHistoryData", for a problem report.
    static std::vector<uint8_t> GetSaveBytes();
};
