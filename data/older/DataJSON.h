#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "data/older/Data.h"
#include "data/save/SaveLimits.h"
#include "engine/Application.h"
#include "engine/Json.h"

namespace Data::ParameterClass {
ENGINE_JSON_RECORD(Eqipment, type, level)
ENGINE_JSON_RECORD(Skill, type, level)
ENGINE_JSON_RECORD(Improvement, type)
ENGINE_JSON_RECORD(VisualItem, id, isViewed)
ENGINE_JSON_RECORD(Visual, type, availableItemList, activeItemId, level)
}  // namespace Data::ParameterClass

namespace Data {

ENGINE_JSON_RECORD(Data, sex, skin, nick, currencySoft, currencyHard, locationIndex, currentLevel,
                   currentLevelProgress, rankIndex, maxLevel, prestigeIndex, eqipmentList, skillList,
                   improvementList, visualList, questList, prestigeActivatedList, HairColorList,
                   currentHairColor, viewersCount, subscribersCount, sponsorsCount, friendliness, charisma,
                   aggression, noAds, isInterstitialBlocked, isFreeReward, IsRateUsDeactivated,
                   updateDataType, sessionCount, boosterWithProfitCount, boosterWithRewardProfitCount,
                   clickCount, eqBuyCount, eqUpgradeCount, skillUpgradeCount, improvementCount, visBuyCount,
                   visUpgradeCount, rateGameStartCount, rateGameWinCount, questCompleteCount,
                   challengeCompleteCount, challengeCancelledCount, newVisualCount, visualChangesCount,
                   currencyExchangeCount, floatParameters)

// Reads and writes one record file as JSON text, members named and ordered as the record's fields.
class DataJSON {
  public:
    // Deepest nesting a record file may have; the record itself needs four levels.
    static constexpr int MaxDepth = 16;

    template <typename T>
    static std::string ToText(const T& data) {
        return engine::Json(data).dump();
    }

    // The record in the text; nullopt (with *error) for malformed or truncated text, an empty text, a text
    // that is not a record, or a member of the wrong type. Never throws.
    template <typename T>
    static std::optional<T> FromText(std::string_view text, std::string* error = nullptr) {
        std::string parseError;
        auto json = engine::ParseJson(text, &parseError, MaxDepth);
        if (!json) {
            if (error) *error = parseError.empty() ? "not JSON" : parseError;
            return std::nullopt;
        }
        try {
            T data{};
            json->get_to(data);
            if constexpr (requires { data.nick; }) SaveLimits::CapText(data.nick, SaveLimits::MaxNickLength);
            return data;
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return std::nullopt;
        }
    }

    // The record of an existing file; nullopt (with *error) when the file is missing, unreadable or does not
    // hold a record. A missing file is left missing.
    template <typename T>
    static std::optional<T> LoadData(const std::string& filePath, std::string* error = nullptr) {
        std::string text;
        if (!engine::Files::Exists(filePath)) {
            if (error) *error = "no file";
            return std::nullopt;
        }
        std::error_code ec;
        const auto size = std::filesystem::file_size(filePath, ec);
        if (!ec && size > SaveLimits::MaxRecordBytes) {
            if (error) *error = "the file is " + std::to_string(size) + " bytes, more than a record can be";
            return std::nullopt;
        }
        if (!engine::Files::Read(filePath, text, error)) return std::nullopt;
        return FromText<T>(text, error);
    }

    // Replaces the file atomically: a crash leaves the old file or the new one, never a torn one.
    template <typename T>
    [[nodiscard]] static bool SaveData(const std::string& filePath, const T& data,
                                       std::string* error = nullptr) {
        return engine::Files::WriteAtomic(filePath, ToText(data), error);
    }
};

}  // namespace Data
