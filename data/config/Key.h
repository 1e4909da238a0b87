/*
 * Groups the game's fixed strings into const tables reached through one class, so that
 * Key::Analytics.Event.AdRequest yields "ad_request" without creating an object. The leaf structs
 * give their pointers default values, and Key holds the instances, with three analytics tables
 * nested one level deeper under Analytics. Those instances are inline statics, so all source files
 * that include the header share them, and being const they don't let a caller redirect a pointer.
 * The pointers lead to string literals, which last for the whole run and must not be freed.
 */
#pragma once

// Five tables of fixed strings: analytics names, timer names, preference keys, text keys and store ids.

struct AnalyticsEventNameKeys {
    // These are plain pointers, so == between two of them compares addresses, not letters. Compare
    // the text through std::string_view or strcmp.
    const char* AdRequest = "ad_request";
    const char* AdShowInterstitial = "ad_show_interstitial";
    const char* AdShow = "ad_show";
    // Differs by two letters from PropertyName.CatOpen, which is "cat_opened". The member names
    // are the same, so the table chosen decides which text is sent.
    const char* CatOpen = "cat_open";
    const char* SessionStart = "session_start";
    const char* RateUsShow = "rate_us_show";
    const char* UpgradePurchase = "upgrade_purchase";
    const char* Tutorial = "tutorial";
    const char* Task = "task";
    const char* SupremeBeingOpen = "supreme_being_open";
    const char* PlanetOpen = "planet_open";
    const char* GalaxyOpen = "galaxy_open";
};

// The texts mix snake case, camel case and capitals ("money_spent", "typeMoney", "TimeStamp"). A
// receiver that matches names exactly sees a changed letter case as a new property, so copy the
// style of the existing text instead of evening it out.
struct AnalyticsPropertyNameKeys {
    const char* Name = "name";
    const char* Click = "click";
    const char* Type = "type";
    const char* Bonus = "bonus";
    const char* Count = "count";
    const char* MoneyRemain = "money_remain";
    const char* CrystalRemain = "crystal_remain";
    const char* MoneySpent = "money_spent";
    const char* CrystalSpent = "crystal_spent";
    const char* Money = "money";
    const char* Diamonds = "diamonds";
    const char* Result = "result";
    const char* CatType = "cat_type";
    const char* HatType = "hat_type";
    const char* TypeMoney = "typeMoney";
    const char* IdProduct = "idProduct";
    const char* Total = "total";
    const char* Level = "level";
    const char* Scenario = "scenario";
    // Here and in Region the text carries a "ch_" prefix that the member name lacks, so the text
    // can't be derived from the member name.
    const char* Universe = "ch_universe";
    const char* Region = "ch_region";
    const char* Planet = "planet";
    const char* Galaxy = "galaxy";
    const char* TimeStamp = "TimeStamp";
    const char* InterstitialSummary = "InterstitialSummary";
    // The text is shorter than the member name: "RewardSummary", without "Interstitial".
    const char* RewardInterstitialSummary = "RewardSummary";
    const char* DailyRewardCount = "DailyRewardCount";
    const char* PlanetOpened = "planet_opened";
    const char* GalaxyOpened = "galaxy_opened";
    const char* Cost = "cost";
    const char* FullReferrerString = "FullReferrerString";
    const char* ClickMeh = "click_meh";
    const char* MergeMeh = "merge_meh";
    const char* BuyCreatureVideo = "buy_creature_video";
    const char* BuyCreatureCoin = "buy_creature_coin";
    const char* BuyCreatureDiamond = "buy_creature_diamond";
    const char* BuyCreatureBestBuy = "buy_creature_bestbuy";
    const char* BuyUpgrade = "buy_upgrade";
    const char* CatOpen = "cat_opened";
    const char* SupremeBeingOpened = "supreme_being_opened";
    const char* TravelButtonCount = "travel_button_count";
    const char* TravelSwipeCount = "travel_swipe_count";
    const char* IsNormalSave = "is_normal_save";
    const char* Coins = "coins";
    const char* Crystals = "crystals";
    const char* SafeCrystals = "safe_crystals";
    // Ends in an underscore, as does ShowRewardInDay, which leaves room for a suffix: appending 3
    // gives "show_interstitial_in_day_3". ShowInterstitial and ShowReward below are complete names
    // without that ending.
    const char* ShowInterstitialInDay = "show_interstitial_in_day_";
    const char* ShowRewardInDay = "show_reward_in_day_";
    const char* ShowInterstitial = "show_interstitial";
    const char* ShowReward = "show_reward";
    const char* IncSession = "inc_session";
    const char* IncMoreCapsulesNegative = "inc_MoreCapsulesNegative";
    const char* IncMoreCapsulesPositive = "inc_MoreCapsulesPositive";
    const char* IncBonusCatNegative = "inc_BonusCatNegative";
    const char* IncBonusCatPositive = "inc_BonusCatPositive";
    const char* IncX2 = "inc_x2";
    const char* IncX4 = "inc_x4";
    const char* IncFreeDiamond = "inc_FreeDiamond";
    const char* IncFreeCat = "inc_FreeCat";
    // Not the same property as TaskDone further down: this one reads "inc_TaskDone", that one
    // "TaskDone". The failed and try pairs differ in the same way.
    const char* IncTaskDone = "inc_TaskDone";
    const char* IncTaskFailed = "inc_TaskFailed";
    const char* IncTaskTry = "inc_TaskTry";
    const char* RetentionDay = "retention_day";
    const char* PlayDay = "play_day";
    const char* TasksComplete = "tasks_complete";
    const char* CombobonusComplete = "combobonus_complete";
    const char* X2Count = "x2_count";
    const char* TaskDone = "TaskDone";
    const char* TaskFailed = "TaskFailed";
    const char* TaskTry = "TaskTry";
    const char* TaskSkillLevel = "TaskSkillLevel";
    const char* CostType = "cost_type";
    const char* CostValue = "cost_value";
};

// Values rather than names. Some texts occur in both tables, such as "coins", so the text alone
// doesn't tell which role it plays.
struct AnalyticsPropertyValuesKeys {
    const char* X2Upgrade = "x2_upgrade";
    const char* X4Upgrade = "x4_upgrade";
    const char* X2 = "x2";
    // The text is "free_ch", which doesn't follow the member name as "free_cat" does on the next
    // line.
    const char* FreeDiamond = "free_ch";
    const char* FreeCat = "free_cat";
    const char* Yes = "yes";
    const char* No = "no";
    const char* NotEnough = "not_enough";
    const char* Cancel = "cancel";
    const char* bonusEvolve = "bonus_evolve";
    const char* bonusCat = "bonus_cat";
    const char* coins = "coins";
    const char* moreCapsules = "moreCapsules";
};

// MyTimer uses a timer's name unchanged as its preference key. A name passed to it must therefore
// differ from the entries of PlayerPrefsKeys, or the two would overwrite each other's value.
struct TimerKeys {
    // Written without an underscore, unlike the analytics property PlayDay, which is "play_day".
    const char* PlayDay = "playday";
    const char* VipPlayDay = "vipplayday";
    const char* showads = "showads";
    const char* showRewardAds = "showrewardads";
    const char* bonusEvolveTimer = "bonusevolvetimer";
    const char* bonusCatTimer = "bonuscattimer";
    const char* x2windowTimer = "x2windowTimer";
    const char* sbDoubleCoins = "sbDoubleCoins";
    const char* sbX4Coins = "sbX4Coins";
    const char* sbMoreCapsules = "sbMoreCapsules";
    const char* globalDelay = "globalDelay";
    const char* taskDelayTime = "taskDelayTime";
};

// Changing a text here makes the game look under a new key, and a value saved under the old one is
// no longer found. Member names can change freely, the texts can't.
struct PlayerPrefsKeys {
    const char* SavedTimeStamp = "SavedTimeStamp";
    const char* IsAdsActive = "IsAdsActive";
    // The stored key is "TaskButtonShown", without the "Has" of the member name.
    const char* TaskButtonHasShown = "TaskButtonShown";
    const char* RewardCount = "RewardCount";
    const char* SaveOldDataForTimers = "SaveOldDataForTimers";
    const char* SaveOldDataForResources = "SaveOldDataForResources";
    const char* SaveOldDataForStatistics = "SaveOldDataForStatistics";
    // The single "s" at the end belongs to the stored key, here and in the next entry, so
    // correcting the spelling would point to a different key.
    const char* SaveOldDataForProgres = "SaveOldDataForProgres";
    const char* SaveOldDataForProgres2 = "SaveOldDataForProgres2";
    const char* TaskCount = "taskcount";
    const char* TryCount = "TryCount";
    const char* SuccessTaskCount = "SuccessTaskCount";
    const char* FailedTaskCount = "FailedTaskCount";
    const char* TaskSkill = "TaskSkill";
    const char* DiamondBoughtUniverse = "DiamondBoughtUniverse";
    const char* DiamondBoughtPlanet = "DiamondBoughtPlanet";
    const char* ShowSBDoubleCoinsForAdsPopup = "ShowSBDoubleCoinsForAdsPopup";
    const char* ShowSBX4CoinsForAdsPopup = "ShowSBX4CoinsForAdsPopup";
    // Same text as PropertyName.GalaxyOpened. One is a preference key and the other an analytics
    // property, so changing one doesn't require changing the other.
    const char* GalaxyOpened = "galaxy_opened";
    const char* ReadyReward = "ReadyReward";
    const char* HardMergeCount = "HardMergeCount";
    const char* NeedToHideUpgrades = "NeedToHideUpgrades";
};

struct LocalizationKeys {
    // A stem like notificationText below: both end in an underscore, so a suffix of 1 would give
    // "notification_title_1".
    const char* notificationTitle = "notification_title_";
    const char* notificationText = "notification_text_";
    const char* TaskStart = "taskstart";
    const char* TaskFinish = "reward_pick_up";
    const char* tap = "tap";
    const char* speedup = "speedup";
    const char* pushmore = "pushmore";
    const char* great = "great";
};

struct IapKeys {
    const char* Safe = "safe";
};

struct AnalyticsKeys {
    AnalyticsEventNameKeys Event;
    AnalyticsPropertyNameKeys PropertyName;
    AnalyticsPropertyValuesKeys PropertyValue;
};

// The empty braces matter: they make each table take its members' default texts. Since those are
// constants, the tables are filled before any run-time initialisation, and other static objects
// can read them while being constructed.
class Key {
  public:
    static inline const AnalyticsKeys Analytics{};
    static inline const TimerKeys Timer{};
    static inline const PlayerPrefsKeys Prefs{};
    static inline const LocalizationKeys Localize{};
    static inline const IapKeys Iap{};
};
