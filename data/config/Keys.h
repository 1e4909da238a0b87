/*
 * Collects constants that are used through the class name alone, as in Keys::RankKey, with no
 * object involved. Nearly all are compile-time pointers to string literals, so they cost nothing
 * to set up, stay valid for the whole run and are never freed. Two entries work differently:
 * BalanceKeys is an array assembled from the table names declared before it, and anal_ClickXTimes
 * returns a std::string by value, which the caller must keep alive while using its characters. The
 * texts serve as lookup names elsewhere, so a member can be renamed freely while its text must
 * stay in step with whatever it is matched against.
 */
#pragma once

#include <array>
#include <string>

// Project-wide constant strings: balance-table names, timer names, text keys, colours, store pack ids,
// analytics names and remote-configuration keys.
class Keys {
  public:
    // ---- balance tables ----
    static constexpr const char* EquipmentsKey = "Equipments";
    static constexpr const char* SkillsKey = "Skills";
    static constexpr const char* ImprovementsKey = "Improvements";
    static constexpr const char* LevelUpKey = "LevelUp";
    static constexpr const char* RankKey = "Rank";
    static constexpr const char* LocationsKey = "Locations";
    // Despite "Prefs" in its name this is a balance table, listed in BalanceKeys with the others,
    // and not a preference key.
    static constexpr const char* EquipmentPrefsKey = "EquipmentPrefs";
    // The text is the plural "Questions", while the member name has the singular.
    static constexpr const char* BalanceTableQuestionKey = "Questions";
    static constexpr const char* DonationsKey = "Donations";
    static constexpr const char* GeneralKey = "General";
    static constexpr const char* NamesKey = "Names";
    static constexpr const char* ChatKey = "Chat";
    static constexpr const char* BoosterChanceKey = "BoosterChance";
    static constexpr const char* PrestigeKey = "Prestige";
    static constexpr const char* AdditionalEquipmentsKey = "AdditionalEquipments";
    static constexpr const char* AdditionalSkillsKey = "AdditionalSkills";
    static constexpr const char* AdditionalLocationsKey = "AdditionalLocations";
    static constexpr const char* StreamsKey = "Streams";
    // Lets code walk the balance tables in a loop. A new table needs its constant above this line,
    // because a static member's initialiser can only use names already declared, then an entry
    // here and a larger size. With the size left at 18 a nineteenth entry doesn't compile; with
    // the size raised to 19 and no entry added, the last element is a null pointer.
    static constexpr std::array<const char*, 18> BalanceKeys{EquipmentsKey,
                                                             SkillsKey,
                                                             ImprovementsKey,
                                                             LevelUpKey,
                                                             RankKey,
                                                             LocationsKey,
                                                             EquipmentPrefsKey,
                                                             BalanceTableQuestionKey,
                                                             DonationsKey,
                                                             GeneralKey,
                                                             NamesKey,
                                                             ChatKey,
                                                             BoosterChanceKey,
                                                             PrestigeKey,
                                                             AdditionalEquipmentsKey,
                                                             AdditionalSkillsKey,
                                                             AdditionalLocationsKey,
                                                             StreamsKey};

    // ---- named timers ----
    static constexpr const char* MoneyBoxKey = "moneybox";
    // Here and in EventWaitingKey the text itself ends in "Key", whereas MoneyBoxKey is "moneybox"
    // and ActiveStreamKey is "ActiveStream". The suffix can't be added or dropped by rule.
    static constexpr const char* EventInProgressKey = "EventInProgressKey";
    static constexpr const char* EventWaitingKey = "EventWaitingKey";
    // From here on, names passed to MyTimer also become preference keys as they stand. Renaming
    // the text of a running timer makes it look as if it had never been started, and the old entry
    // stays in the preferences.
    static constexpr const char* BlockPrestige = "BlockPrestige";
    static constexpr const char* TimerSinceNewVisualOpened = "TimerSinceNewVisualOpened";
    static constexpr const char* TimerSinceFirstSessionStart = "TimerSinceFirstSessionStart";
    static constexpr const char* BlockFreeSpin = "BlockFreeSpin";
    static constexpr const char* AdsRewardInterval = "AdsRewardInterval";
    static constexpr const char* AdsRewardDailyCap = "AdsRewardDailyCap";
    // The sale and reset timers have separate names, so each can be started, read and stopped
    // without touching the other.
    static constexpr const char* BeginnerPackOfferSaleTimer = "BeginnerPackOfferSaleTimer";
    static constexpr const char* BeginnerPackOfferResetTimer = "BeginnerPackOfferResetTimer";
    static constexpr const char* ActiveStreamKey = "ActiveStream";

    // ---- labels ----
    static constexpr const char* MaxLevel = "MAX";
    // A literal text with its own capitals and a space, unlike the lower-case keys that follow.
    static constexpr const char* PlayAds = "Play ADS";

    // ---- text keys ----
    static constexpr const char* loc_level = "level";
    // Equals loc_rank with 0 appended: "rank_" + "0" gives "rank_0". Changing the stem of the rank
    // texts means changing both constants.
    static constexpr const char* loc_noob = "rank_0";
    static constexpr const char* loc_music = "music";
    static constexpr const char* loc_sound = "sound";
    static constexpr const char* loc_vibro = "vibro";
    static constexpr const char* loc_ads = "ads";
    static constexpr const char* loc_rateUsMain = "rateus_remind";
    static constexpr const char* loc_multiplicator = "multiplicator";
    static constexpr const char* loc_get = "get";
    static constexpr const char* loc_getX2 = "getx2";
    // A stem ending in an underscore, to be completed before the lookup: with 2 appended it
    // becomes "status_2".
    static constexpr const char* loc_status = "status_";
    // A complete key, separate from loc_level: the "x" is part of the text and not a number to be
    // filled in.
    static constexpr const char* loc_level_x = "level_x";
    // The stem for rank texts, to which a rank number is appended. Used alone, "rank_" is not the
    // key of a rank.
    static constexpr const char* loc_rank = "rank_";
    static constexpr const char* loc_superSpinHint2 = "superspin_popup_hint_2";
    static constexpr const char* loc_noNet = "no_internet_info";
    // The member is spelled with three r's, so code must use that spelling, while the text
    // "invalid_date_info" is unaffected.
    static constexpr const char* loc_notCorrrectDate = "invalid_date_info";
    static constexpr const char* loc_freeSpin = "spin_free";

    // ---- colours (hexadecimal RGB) ----
    static constexpr const char* color_notActiveButton = "#A3A2CC";
    // Two hexadecimal digits for each of red, green and blue: 71, 1A and E0 are 113, 26 and 224.
    static constexpr const char* color_activeButton = "#711AE0";
    // Darker than the active button in all three channels: 95, 17 and 196 against 113, 26 and 224.
    // Recolouring the button means choosing this shade again, since it isn't computed from the
    // other.
    static constexpr const char* color_activeButtonShadow = "#5F11C4";

    // ---- store pack ids ----
    static constexpr const char* NoAds = "noads";
    static constexpr const char* NoAds2 = "noads_2";
    // The member counts from 0 and the id from 1, so BitsOffer0 is "hardpack1" and BitsOffer3 is
    // "hardpack4". Building an id from an offer's index requires adding one.
    static constexpr const char* BitsOffer0 = "hardpack1";
    static constexpr const char* BitsOffer1 = "hardpack2";
    static constexpr const char* BitsOffer2 = "hardpack3";
    static constexpr const char* BitsOffer3 = "hardpack4";
    // The id is "super_spin", although the member says Premium.
    static constexpr const char* PremiumSpin = "super_spin";
    static constexpr const char* BeginnerPack = "beginnerpack";
    static constexpr const char* BeginnerPackOffer = "beginnerpack_offer";
    // Second set of ids, each formed from the one above plus "_b": "hardpack1" becomes
    // "hardpack1_b". The two beginner packs have no such twin, so appending the suffix to an
    // arbitrary id can give one that isn't listed here.
    static constexpr const char* NoAds_b = "noads_b";
    static constexpr const char* NoAds2_b = "noads_2_b";
    static constexpr const char* BitsOffer0_b = "hardpack1_b";
    static constexpr const char* BitsOffer1_b = "hardpack2_b";
    static constexpr const char* BitsOffer2_b = "hardpack3_b";
    static constexpr const char* BitsOffer3_b = "hardpack4_b";
    static constexpr const char* PremiumSpin_b = "super_spin_b";

    // ---- analytics event names ----
    static constexpr const char* anal_UpgradeBought = "UpgradeBought";
    static constexpr const char* anal_MoneypigCollected = "MoneypigCollected";
    // The text repeats the spelling of the member. Correcting it would split the event's counts
    // between an old and a new name.
    static constexpr const char* anal_LevelupAchived = "LevelupAchived";
    // One of two events here whose text is in snake case; the other is anal_LocationOpened with
    // "location_open". The remaining constants in this group send the member name without its
    // prefix.
    static constexpr const char* anal_LevelupOpened = "level_up";
    static constexpr const char* anal_BonusShown = "BonusShown";
    static constexpr const char* anal_BonusClosed = "BonusClosed";
    static constexpr const char* anal_PrestigeOpened = "PrestigeOpened";
    static constexpr const char* anal_PrestigeActivated = "PrestigeActivated";
    static constexpr const char* anal_LocationAchieved = "LocationAchieved";
    static constexpr const char* anal_LocationOpened = "location_open";
    static constexpr const char* anal_LocationChanged = "LocationChanged";
    static constexpr const char* anal_ReplyToChatStarted = "ReplyToChatStarted";
    static constexpr const char* anal_ReplyToChatFinished = "ReplyToChatFinished";
    static constexpr const char* anal_ReplyToChatClosed = "ReplyToChatClosed";
    static constexpr const char* anal_RouletteOpened = "RouletteOpened";
    static constexpr const char* anal_RouletteSpined = "RouletteSpined";
    static constexpr const char* anal_ShopOpened = "ShopOpened";
    static constexpr const char* anal_ShopClosed = "ShopClosed";
    static constexpr const char* anal_WardrobeOpened = "WardrobeOpened";
    static constexpr const char* anal_WardrobeApproved = "WardrobeApproved";
    static constexpr const char* anal_WardrobeChosen = "WardrobeChosen";
    static constexpr const char* anal_WardrobeCancelled = "WardrobeCancelled";
    // "Click" + 25 + "Times".
    static std::string anal_ClickXTimes();

    // ---- preferences ----
    static constexpr const char* prefs_StreamEventStartType = "StreamEventStartType";

    // ---- remote-configuration keys ----
    static constexpr const char* remKey_OfflineBonusMode = "offline_bonus_mode";
    // The minimum and maximum are separate keys, so a reader can receive one changed without the
    // other and shouldn't assume that they arrive as a consistent pair.
    static constexpr const char* remKey_OfflineBonusMinInterval = "offline_bonus_min_interval";
    static constexpr const char* remKey_OfflineBonusMaxInterval = "offline_bonus_max_interval";
    static constexpr const char* remKey_OfflineBonusNotifTime = "offline_bonus_notif_time";
    static constexpr const char* remKey_IntMinInterval = "int_min_interval";
    static constexpr const char* remKey_IntLevelStart = "int_level_start";
    static constexpr const char* remKey_ConfRewardMode = "conf_reward_mode";
    // "Show" appears in the member name but not in the text, as in the entries that follow down to
    // remKey_IntShowWardrobeClosed.
    static constexpr const char* remKey_IntShowNewDonation = "int_new_donation";
    static constexpr const char* remKey_IntShowSubQuestion = "int_sub_question";
    // Separate from remKey_ConfRewardMode, whose text is "conf_reward_mode"; the leading "int_"
    // tells them apart.
    static constexpr const char* remKey_IntShowConfReward = "int_conf_reward";
    static constexpr const char* remKey_IntShowNewSub = "int_new_sub";
    static constexpr const char* remKey_IntShowNewLevel = "int_new_level";
    static constexpr const char* remKey_IntShowOfflineBonus = "int_offline_bonus";
    static constexpr const char* remKey_IntShowShopClosed = "int_shop_closed";
    static constexpr const char* remKey_IntShowWardrobeClosed = "int_wardrobe_closed";
    static constexpr const char* remKey_JointStreamPrice = "joint_stream_price";
    static constexpr const char* remKey_JointStreamMode = "joint_stream_mode";
    static constexpr const char* remKey_RouletteSpinMode = "roulette_spin_mode";
    static constexpr const char* remKey_RouletteRvInterval = "roulette_rv_interval";
    static constexpr const char* remKey_RouletteRvDailyCap = "roulette_rv_daily_cap";
    static constexpr const char* remKey_ForcedNoInternet = "forced_no_internet";
    static constexpr const char* remKey_SpinPrices = "spin_prices";
    // The text is shortened to "strt", here and in the next entry. The remote side must use the
    // same spelling, or the lookup finds nothing.
    static constexpr const char* remKey_BeginnerPackStart = "beginner_pack_strt";
    static constexpr const char* remKey_BeginnerPackOfferStart = "beginner_pack_offer_strt";
    static constexpr const char* remKey_BeginnerPackOfferSaleTime = "beginner_pack_offer_sale_time";
    // The text has no "offer" in it, unlike that of the sale time above.
    static constexpr const char* remKey_BeginnerPackOfferRepeatInterval = "beginner_pack_repeat_interval";
    static constexpr const char* remKey_OfferMinInterval = "offer_min_interval";
    static constexpr const char* remKey_OffersInactivityInterval = "offers_inactivity_interval";
    static constexpr const char* remKey_OffersParams = "offers_params";
    static constexpr const char* remKey_ClothesShopPrices = "clothes_shop_prices";
    // The member says name but the key is "event_mode", so search the remote configuration for the
    // text.
    static constexpr const char* remKey_EventName = "event_mode";
};
