#pragma once

#include <cmath>
#include <concepts>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The members of the record as its file holds them, in file order. The file's writer and the change check
// (SameSaved) walk this one list, so a member added here is both written and looked at for changes.
#define TAPCAST_OLDER_RECORD_MEMBERS                                                                         \
    sex, skin, nick, currencySoft, currencyHard, locationIndex, currentLevel, currentLevelProgress,          \
        rankIndex, maxLevel, prestigeIndex, eqipmentList, skillList, improvementList, visualList, questList, \
        prestigeActivatedList, HairColorList, currentHairColor, viewersCount, subscribersCount,              \
        sponsorsCount, friendliness, charisma, aggression, noAds, isInterstitialBlocked, isFreeReward,       \
        IsRateUsDeactivated, updateDataType, sessionCount, boosterWithProfitCount,                           \
        boosterWithRewardProfitCount, clickCount, eqBuyCount, eqUpgradeCount, skillUpgradeCount,             \
        improvementCount, visBuyCount, visUpgradeCount, rateGameStartCount, rateGameWinCount,                \
        questCompleteCount, challengeCompleteCount, challengeCancelledCount, newVisualCount,                 \
        visualChangesCount, currencyExchangeCount, floatParameters

ENGINE_JSON_RECORD(Data, TAPCAST_OLDER_RECORD_MEMBERS)

namespace detail {
// Equal as the file would hold them: numbers to the bit (so 0 and -0 differ, and two NaN are the same),
// a missing quest as the fresh record it is written as.
template <typename T>
bool SameSaved(const T& a, const T& b) {
    return a == b;
}
template <std::floating_point T>
bool SameSaved(const T& a, const T& b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}
inline bool SameSaved(const std::shared_ptr<BaseQuestData>& a, const std::shared_ptr<BaseQuestData>& b) {
    static const BaseQuestData fresh{};
    const BaseQuestData& x = a ? *a : fresh;
    const BaseQuestData& y = b ? *b : fresh;
    // Every member by the record's own comparison (a NaN there reads as a change, which only writes again).
    return x == y && SameSaved(x.progressValue, y.progressValue) && SameSaved(x.targetValue, y.targetValue);
}
template <typename T>
bool SameSaved(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameSaved(a[i], b[i])) return false;
    return true;
}
}  // namespace detail

#define TAPCAST_OLDER_SAME_MEMBER(member) &&detail::SameSaved(a.member, b.member)
// True when the two records would be written as the same text; no text is made to find out.
inline bool SameSaved(const Data& a, const Data& b) {
    return true ENGINE_JSON_FOR_EACH(TAPCAST_OLDER_SAME_MEMBER, TAPCAST_OLDER_RECORD_MEMBERS);
}
#undef TAPCAST_OLDER_SAME_MEMBER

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
