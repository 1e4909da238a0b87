#pragma once

// The two labels a rewarded video or an interstitial carries for the analytics of the ad policy.
enum class AdsPlacementFirebase {
    None = 0,
    NewLvl = 1,
    NewRank = 2,
    OfflineBonus = 3,
    NewSub = 4,
    NewDonation = 5,
    SubQuestion = 6,
    ConfReward = 7,
    ChatReply = 8,
    NewSponsor = 11,
    JointStream = 14,
    StreamSkip = 17,
    StreamX2Reward = 18
};

enum class AdsPlacementVellitune {
    None = 0,
    newLevel = 1,
    newRank = 2,
    OfflineBonus = 3,
    Subscriber = 4,
    Donate = 5,
    question_money = 6,
    ConferenceReward = 7,
    RateGameReward = 8,
    NewSponsor = 11,
    Event = 14,
    RateGameWin = 16,
    StreamSkip = 18,
    StreamX2Reward = 19
};

struct AdsPlacement {
    AdsPlacementFirebase Firebase = AdsPlacementFirebase::None;
    AdsPlacementVellitune Vellitune = AdsPlacementVellitune::None;
};
