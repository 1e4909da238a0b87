/*
 * Numbers the popups and holds small enums for how a popup moves, what a reward pays and how it
 * was taken. Three of the enums also have a name table, a plain string array in which the position
 * of an entry is the number of the value it names. An enum and its table therefore have to change
 * together: a string added or dropped on one side alone shifts all the names after it.
 */
#pragma once

#include <string_view>

#include "engine/Reflect.h"

// Which popup; the registry opens popups by it.
enum class PopupType : int {
    // The numbers are written out, so they do not depend on the order of the lines and a gap can
    // stay a gap. The first string in the name table belongs to this 0.
    newLevel = 0,
    equipment = 1,
    skill = 2,
    improvements = 3,
    newRank = 4,
    locations = 5,
    // Lower case here and in the table alike; a template has to use the table's spelling.
    question = 6,
    question_money = 7,
    Donate = 8,
    Subscriber = 9,
    NewSponsor = 10,
    AdOffer = 11,
    ConferenceReward = 12,
    MoneyBox = 13,
    Event = 14,
    Info = 15,
    ConferenceInvitation = 16,
    Conference = 17,
    ConferenceQuestion = 18,
    ConferenceQuestionReaction = 19,
    Cheats = 20,
    CurrentRank = 21,
    NewEquipment = 22,
    Settings = 23,
    AllImprovements = 24,
    NoAdsOffer = 25,
    NoAdsSuccess = 26,
    // 27 is skipped. The table holds "-27" in that position, which keeps NewVisual at index 28.
    NewVisual = 28,
    visual = 29,
    discordInvite = 30,
    RateUsMain = 31,
    RateUsPositive = 32,
    RateUsNegative = 33,
    RateGameWin = 34,
    RateGameLose = 35,
    RateGameReward = 36,
    QuestListPopup = 37,
    // The table repeats this spelling letter for letter, as it does for ChellangeReward, so
    // changing it on one side would part the name from the value.
    ChellangeOffer = 38,
    ChellangeReward = 39,
    RouletteForVisual = 40,
    DressingRoom = 41,
    IncreasePrestigePopup = 42,
    ConfirmPrestigePopup = 43,
    StartCustomizationPopup = 44,
    StorePopup = 45,
    StorePurchaseConfirmPopup = 46,
    ConfirmExitPopup = 47,
    NoAds2Success = 48,
    // 49 and 50 are skipped. Without their two fillers in the table, index 49 would read
    // NoInternet and the names after it would sit two places early or more.
    NoInternet = 51,
    DailyVipRewardPopup = 52,
    NotValidDatePopup = 53,
    // 54 and 55 are skipped, so this name is the 57th string, at index 56.
    SlotMachinePopup = 56,
    PremiumSpinPopup = 57,
    ConferenceRewardTwoButtons = 58,
    BeginnerPackOfferPopup = 59,
    NoInternetForced = 60,
    PackOfferPopup = 61,
    OldStorePopup = 62,
    ChooseGamePopup = 63,
    StreamRewardPopup = 64,
    SkipStreamPopup = 65,
    // The highest value. With 0 counted, the table needs 67 strings: 62 names and 5 fillers. A
    // further popup would take 67 here and add its name at the end of the table.
    ReadyToPublishStreamPopup = 66
};

// How a popup comes in and goes out.
enum class PopupAnimationType : int { Scale = 0, Left = 1, Bottom = 2 };

// What a popup reward pays.
enum class PopupBonusType : int {
    None = 0,
    OnlySoftCurrency = 1,
    OnlyLevelProgress = 2,
    // The ad offer pays its video reward with this type.
    SoftCurrenceAndLevelProgress = 3,
    // The daily VIP reward passes this to the same paying function as the ad offer, so it is the
    // type, not the function's name, that says which currency is meant.
    OnlyHardCurrency = 4
};

// How a reward was taken (an analytics parameter).
enum class BonusType : int { None = 0, Free = 1, Ads = 2 };

// Templates name popup types by name; the unused numbers have no name.
template <>
struct engine::reflect::EnumNames<PopupType> {
    // Strings stand in order of value, one for each number from 0 to 66. The fillers are a minus
    // sign and the number, which cannot clash with a real name because a C++ identifier cannot
    // begin with a minus.
    static constexpr std::string_view names[] = {"newLevel",
                                                 "equipment",
                                                 "skill",
                                                 "improvements",
                                                 "newRank",
                                                 "locations",
                                                 "question",
                                                 "question_money",
                                                 "Donate",
                                                 "Subscriber",
                                                 "NewSponsor",
                                                 "AdOffer",
                                                 "ConferenceReward",
                                                 "MoneyBox",
                                                 "Event",
                                                 "Info",
                                                 "ConferenceInvitation",
                                                 "Conference",
                                                 "ConferenceQuestion",
                                                 "ConferenceQuestionReaction",
                                                 "Cheats",
                                                 "CurrentRank",
                                                 "NewEquipment",
                                                 "Settings",
                                                 "AllImprovements",
                                                 "NoAdsOffer",
                                                 "NoAdsSuccess",
                                                 "-27",
                                                 "NewVisual",
                                                 "visual",
                                                 "discordInvite",
                                                 "RateUsMain",
                                                 "RateUsPositive",
                                                 "RateUsNegative",
                                                 "RateGameWin",
                                                 "RateGameLose",
                                                 "RateGameReward",
                                                 "QuestListPopup",
                                                 "ChellangeOffer",
                                                 "ChellangeReward",
                                                 "RouletteForVisual",
                                                 "DressingRoom",
                                                 "IncreasePrestigePopup",
                                                 "ConfirmPrestigePopup",
                                                 "StartCustomizationPopup",
                                                 "StorePopup",
                                                 "StorePurchaseConfirmPopup",
                                                 "ConfirmExitPopup",
                                                 "NoAds2Success",
                                                 "-49",
                                                 "-50",
                                                 "NoInternet",
                                                 "DailyVipRewardPopup",
                                                 "NotValidDatePopup",
                                                 "-54",
                                                 "-55",
                                                 "SlotMachinePopup",
                                                 "PremiumSpinPopup",
                                                 "ConferenceRewardTwoButtons",
                                                 "BeginnerPackOfferPopup",
                                                 "NoInternetForced",
                                                 "PackOfferPopup",
                                                 "OldStorePopup",
                                                 "ChooseGamePopup",
                                                 "StreamRewardPopup",
                                                 "SkipStreamPopup",
                                                 "ReadyToPublishStreamPopup"};
};
template <>
struct engine::reflect::EnumNames<PopupAnimationType> {
    // The values run from 0 to 2 without a gap, so no filler is needed: Bottom is 2 and stands
    // third.
    static constexpr std::string_view names[] = {"Scale", "Left", "Bottom"};
};
template <>
struct engine::reflect::EnumNames<PopupBonusType> {
    // Also without gaps, from 0 to 4. A value put in the middle needs its string in the same
    // place, or a reward type would be read under its neighbour's name.
    static constexpr std::string_view names[] = {"None", "OnlySoftCurrency", "OnlyLevelProgress",
                                                 "SoftCurrenceAndLevelProgress", "OnlyHardCurrency"};
};
