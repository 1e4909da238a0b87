/*
 * Turns placement values into report names by using the enum value as an index into a fixed table,
 * one table per service.
 */
#include "services/AdsPlacement.h"

#include <array>

namespace Data {

std::string_view ToString(AdsPlacementFirebase value) {
    // The order must follow the enum, as the position is the value: 7 gives "ConfReward" here but
    // "ConferenceReward" in the other table.
    static constexpr std::array<std::string_view, 19> names = {
        "None",           "NewLvl",       "NewRank",    "OfflineBonus",   "NewSub",
        "NewDonation",    "SubQuestion",  "ConfReward", "ChatReply",      "ShopBitz",
        "BuyEquipement",  "NewSponsor",   "ShopClosed", "WardrobeClosed", "JointStream",
        "RouletteRefill", "BottomBanner", "StreamSkip", "StreamX2Reward"};
    // A negative value becomes a huge unsigned index, so one bound check covers both ends.
    const auto i = static_cast<std::size_t>(value);
    return i < names.size() ? names[i] : "None";
}

std::string_view ToString(AdsPlacementVellitune value) {
    static constexpr std::array<std::string_view, 20> names = {
        "None",      "newLevel",       "newRank",          "OfflineBonus",   "Subscriber",
        "Donate",    "question_money", "ConferenceReward", "RateGameReward", "FreeBitz",
        "equipment", "NewSponsor",     "ShopClosed",       "WardrobeClosed", "Event",
        "visual",    "RateGameWin",    "RouletteRefill",   "StreamSkip",     "StreamX2Reward"};
    const auto i = static_cast<std::size_t>(value);
    return i < names.size() ? names[i] : "None";
}

}  // namespace Data
