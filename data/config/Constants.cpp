#include "data/config/Constants.h"

#include <cmath>
#include <limits>

#include "data/tables/BalanceTables.h"
#include "data/localization/Localizator.h"
#include "data/config/RemoteConfig.h"
#include "engine/Debug.h"

namespace Data {

namespace {
int Remote(const char* key) {
    return RemoteConfig::RemoteConfig::GetValue(key);
}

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

float Constants::GetRemoteParameters(int index) {
    Data::BalanceTables::BalanceTables* tables = Data::BalanceTables::BalanceTables::Instance();
    if (tables == nullptr) return 0.0f;
    return static_cast<float>((*tables)["General"]->GetValue("General", index));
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
