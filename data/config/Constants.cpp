#include "data/config/Constants.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "data/tables/BalanceTableKinds.h"
#include "data/tables/BalanceTables.h"
#include "data/localization/Localizator.h"
#include "data/config/RemoteConfig.h"
#include "engine/Debug.h"

namespace Data {

namespace {
int Remote(const char* key) {
    return RemoteConfig::RemoteConfig::GetValue(key);
}

// The rows of "General" copied out of the table, read every frame by the click feedback. They are
// copied again when the registry is another or any table has read new rows since.
struct GeneralRows {
    const Data::BalanceTables::BalanceTables* registry = nullptr;
    std::uint64_t generation = 0;
    bool filled = false;
    std::vector<float> values;  // row r at r - 1
};

// Made at load (no guard to check at each read).
constinit GeneralRows generalRows;

int IndexedRow(int firstRow, int index, int count, const char* name) {
    if (index < 0 || index >= count) {
        engine::Debug::LogError(std::string("Constants: ") + name + " index " + std::to_string(index) +
                                " out of range");
        return 0;
    }
    return Constants::ToInt(Constants::GetRemoteParameters(firstRow + index));
}
}  // namespace

int Constants::ToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

namespace {
// Copies the rows again where they are not current and reads the row. Kept out of line, so the reads of
// the copy, many a frame, save and restore no registers.
[[gnu::noinline]] float ReadGeneralRow(GeneralRows& rows, bool current, int index) {
    using Data::BalanceTables::BalanceTable;
    Data::BalanceTables::BalanceTables* tables = Data::BalanceTables::BalanceTables::Instance();
    if (tables == nullptr) return 0.0f;
    if (!current || rows.registry != tables) {
        rows.values.clear();
        // Only the rows a lookup finds are copied: a missing row keeps its warning at every read.
        if (auto* table = dynamic_cast<Data::BalanceTables::BalanceTableBase*>((*tables)["General"])) {
            const int levels = table->MaxLevel("General");
            for (int row = 1; row <= levels; ++row)
                rows.values.push_back(static_cast<float>(table->GetValue("General", row)));
        }
        rows.registry = tables;
        rows.generation = BalanceTable::Generation();
        rows.filled = true;
    }
    if (index >= 1 && static_cast<std::size_t>(index) <= rows.values.size())
        return rows.values[static_cast<std::size_t>(index - 1)];
    return static_cast<float>((*tables)["General"]->GetValue("General", index));
}
}  // namespace

float Constants::GetRemoteParameters(int index) {
    using Data::BalanceTables::BalanceTable;
    GeneralRows& rows = generalRows;
    // Tables replaced or dropped go away with their registry, which moves the generation on.
    const bool current = rows.filled && rows.generation == BalanceTable::Generation();
    if (current && index >= 1 && static_cast<std::size_t>(index) <= rows.values.size())
        return rows.values[static_cast<std::size_t>(index - 1)];
    return ReadGeneralRow(rows, current, index);
}

float Constants::GetMessageDelay(int level) {
    const int clamped = level < 2 ? 1 : (level > 20 ? 20 : level);
    return GetRemoteParameters(87 + clamped);
}

int Constants::HardToSoftOfferAmount(int exchangeOfferIndex) {
    return IndexedRow(143, exchangeOfferIndex, 3, "HardToSoftOfferAmount");
}
int Constants::HardToSoftOfferTime(int exchangeOfferIndex) {
    return IndexedRow(146, exchangeOfferIndex, 3, "HardToSoftOfferTime");
}
int Constants::IAPHardAmount(int offerIndex) {
    return IndexedRow(149, offerIndex, 4, "IAPHardAmount");
}

std::string Constants::LinkDiscord() {
    return Kestrova::Localization::Localizator::localized("discord_link");
}

int Constants::OfflineBonusNotifTime() {
    return Remote("offline_bonus_notif_time");
}
int Constants::moneyBoxTimeMin() {
    return Remote("offline_bonus_min_interval");
}
int Constants::moneyBoxTimeMax() {
    return Remote("offline_bonus_max_interval");
}
int Constants::InterstitialDelayTime() {
    return Remote("int_min_interval");
}
bool Constants::IsShowAdsInDonate() {
    return Remote("int_new_donation") > 0;
}
bool Constants::IsShowAdsInConference() {
    return Remote("int_conf_reward") > 0;
}
bool Constants::IsShowAdsQuestion() {
    return Remote("int_sub_question") > 0;
}
bool Constants::IsShowAdsSubscriber() {
    return Remote("int_new_sub") > 0;
}
bool Constants::IsShowAdsNewLevel() {
    return Remote("int_new_level") > 0;
}
bool Constants::IsShowAdsOfflineBonus() {
    return Remote("int_offline_bonus") > 0;
}
bool Constants::IsShowAdsShopClosed() {
    return Remote("int_shop_closed") > 0;
}
bool Constants::IsShowAdsWardrobeClosed() {
    return Remote("int_wardrobe_closed") > 0;
}

}  // namespace Data
