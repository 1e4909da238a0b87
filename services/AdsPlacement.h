#pragma once

#include <cstdint>
#include <string_view>

namespace Data {

// Where an ad is shown, as Firebase hears it ("Ads_Shown").
enum class AdsPlacementFirebase : int32_t {
    None = 0,
    NewLvl = 1,
    NewRank = 2,
    OfflineBonus = 3,
    NewSub = 4,
    NewDonation = 5,
    SubQuestion = 6,
    ConfReward = 7,
    ChatReply = 8,
    ShopBitz = 9,
    BuyEquipement = 10,
    NewSponsor = 11,
    ShopClosed = 12,
    WardrobeClosed = 13,
    JointStream = 14,
    RouletteRefill = 15,
    BottomBanner = 16,
    StreamSkip = 17,
    StreamX2Reward = 18,
};

// Where an ad is shown, as the own service hears it ("ad_type" of the revenue events).
enum class AdsPlacementVellitune : int32_t {
    None = 0,
    newLevel = 1,
    newRank = 2,
    OfflineBonus = 3,
    Subscriber = 4,
    Donate = 5,
    question_money = 6,
    ConferenceReward = 7,
    RateGameReward = 8,
    FreeBitz = 9,
    equipment = 10,
    NewSponsor = 11,
    ShopClosed = 12,
    WardrobeClosed = 13,
    Event = 14,
    visual = 15,
    RateGameWin = 16,
    RouletteRefill = 17,
    StreamSkip = 18,
    StreamX2Reward = 19,
};

std::string_view ToString(AdsPlacementFirebase value);
std::string_view ToString(AdsPlacementVellitune value);

}  // namespace Data

// The pair of placement names reported for one ad; callers of the ad policy build one per ad.
class AdsPlacement {
  public:
    AdsPlacement(Data::AdsPlacementFirebase adsPlacementFirebase,
                 Data::AdsPlacementVellitune adsPlacementVellitune)
        : firebase_(adsPlacementFirebase), vellitune_(adsPlacementVellitune) {}
    [[nodiscard]] Data::AdsPlacementFirebase Firebase() const { return firebase_; }
    [[nodiscard]] Data::AdsPlacementVellitune Vellitune() const { return vellitune_; }

  private:
    Data::AdsPlacementFirebase firebase_;
    Data::AdsPlacementVellitune vellitune_;
};
