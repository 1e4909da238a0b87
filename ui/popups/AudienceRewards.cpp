/*
 * Turns raw reward amounts into whole, finite sums, pays them to the player and prepares the texts
 * and analytics that go with them. Payments, formatted amounts and reported amounts pass through
 * Sum, so the same input gives the same figure in each. The data wrappers are fetched on each
 * call; when one is missing, its payment is skipped and a balance reads as 0.
 */
#include "ui/popups/AudienceRewards.h"

#include <cmath>
#include <limits>

#include "data/helpers/Extensions.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Format.h"
#include "services/FirebaseAnalytics.h"

namespace AudienceRewards {

double Sum(double value) {
    // NaN needs its own test because it compares false with everything. Negative infinity is
    // caught by the second test, so the next line meets only the positive one. 12.9 becomes 12,
    // and 0.7 becomes 0.
    if (std::isnan(value) || value <= 0.0) return 0.0;
    if (std::isinf(value)) return std::numeric_limits<double>::max();
    return std::trunc(value);
}

double Times(double value, double factor) {
    // The value is cleaned before the multiplication and the product after it: 10.9 × 1.5 is taken
    // as 10 × 1.5 and gives 15, not 16. A product that overflows to infinity ends at the largest
    // finite double.
    return Sum(Sum(value) * factor);
}

std::string Short(double value) {
    return Default::Extensions::Formatted(Sum(value));
}

std::string Plus(double value) {
    return "+" + Short(value);
}

std::string Localized(std::string_view key) {
    return Kestrova::Localization::Localizator::localized(key);
}

std::string LocalizedFormat(std::string_view key, const std::string& value) {
    return engine::FormatOrKeep(Localized(key), {value});
}

void SetLabel(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    // An unchanged text is not set again, so callers may call this as often as they like.
    if (label && label->text != text) label->SetText(text);
}

bool IsFreeReward() {
    auto* settings = PlayerData::PlayerSettingsWrapper();
    return settings != nullptr && settings->IsFreeReward();
}

void AddSoft(double amount) {
    auto* resources = PlayerData::ResourcesWrapper();
    // An amount that truncates to zero, such as 0.4, makes no currency call at all.
    if (resources != nullptr && Sum(amount) > 0.0)
        resources->AddCurrency(Data::CurrencyType::Soft, Sum(amount));
}

void AddSoftAndLevelProgress(double amount) {
    AddSoft(amount);
    auto* progress = PlayerData::ProgressWrapper();
    // Tested apart from the currency: the level progress is added even when the resources are
    // missing.
    if (progress != nullptr && Sum(amount) > 0.0) progress->AddLevelProgress(Sum(amount));
}

void AddHard(double amount) {
    auto* resources = PlayerData::ResourcesWrapper();
    if (resources != nullptr && Sum(amount) > 0.0)
        resources->AddCurrency(Data::CurrencyType::Hard, Sum(amount));
}

double SoftBalance() {
    auto* resources = PlayerData::ResourcesWrapper();
    // The balance is returned as stored, without going through Sum.
    return resources != nullptr ? resources->SoftCurrency() : 0.0;
}

double HardBalance() {
    auto* resources = PlayerData::ResourcesWrapper();
    return resources != nullptr ? resources->HardCurrency() : 0.0;
}

std::string Duration(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // Each remainder is cut down, not rounded: 183600 s is 2 days and 10800 s, so "2d 3h", and 59
    // s gives "0m".
    const int64_t days = seconds / 86400;
    const int64_t hours = seconds % 86400 / 3600;
    const int64_t minutes = seconds % 3600 / 60;
    const std::string d = Localized("time_unit_days");
    const std::string h = Localized("time_unit_hours");
    const std::string m = Localized("time_unit_minutes");
    // Only the two largest units are shown, and the second stays even at zero: 86400 s gives "1d
    // 0h". With days shown the minutes are dropped.
    if (days > 0) return std::to_string(days) + d + " " + std::to_string(hours) + h;
    if (hours > 0) return std::to_string(hours) + h + " " + std::to_string(minutes) + m;
    return std::to_string(minutes) + m;
}

void SendLevelUpEvent(double soft, double hard, int32_t k) {
    FirebaseAnalytics::SendLevelUpEvent(Sum(soft), Sum(hard), k);
}

void SendNewRankEvent(double soft, double hard, int32_t k) {
    FirebaseAnalytics::SendNewRankEvent(Sum(soft), Sum(hard), k);
}

void SendMoneyBoxEvent(double soft, int32_t bonusType) {
    // bonusType is cast unchecked, so it must be a valid Data::BonusType value.
    FirebaseAnalytics::SendMoneyBoxEvent(Sum(soft), static_cast<Data::BonusType>(bonusType));
}

}  // namespace AudienceRewards
