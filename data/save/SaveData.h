#pragma once

#include <string>
#include <vector>

#include "core/TimerObject.h"
#include "data/save/Eqipment.h"
#include "data/save/Improvement.h"
#include "data/save/SaveDataEnums.h"
#include "data/save/Visual.h"
#include "progression/BaseQuestData.h"

// The live saved game: one record stored as JSON under the key "Data" of the enciphered store.
// Field names and order are the saved format; members missing from a stored text keep these defaults.
namespace PlayerSaveData::SaveData {

struct InfoData {
    Data::SexType Sex = Data::SexType::Male;
    Data::SkinType Skin = Data::SkinType::tone_3;
    std::string Nick;
    bool IsMigrated = false;
    bool IsLanguageInited = false;
    std::string StartVersion;
    bool isNewUser19 = false;
    bool operator==(const InfoData&) const = default;
};

struct StatisticData {
    int SessionCount = 0;
    int BoosterWithProfitCount = 0;
    int BoosterWithRewardProfitCount = 0;
    int ClickCount = 0;
    int EqBuyCount = 0;
    int EqUpgradeCount = 0;
    int SkillUpgradeCount = 0;
    int ImprovementCount = 0;
    int VisualBuyCount = 0;
    int VisualUpgradeCount = 0;
    int RateGameStartCount = 0;
    int RateGameWinCount = 0;
    int QuestCompleteCount = 0;
    int ChallengeCompleteCount = 0;
    int ChallengeCancelledCount = 0;
    int NewVisualCount = 0;
    int VisualChangesCount = 0;
    int CurrencyExchangeCount = 0;
    int MaxLevel = 0;
    int SlotMachineFreeSpinCount = 0;
    int SlotMachineOpenSpinCount = 0;
    int LocationChangedCount = 0;
    bool operator==(const StatisticData&) const = default;
};

struct EquipmentProgressData {
    std::vector<Data::ParameterClass::Eqipment> EqipmentList;
    bool operator==(const EquipmentProgressData&) const = default;
};

struct VisualProgressData {
    std::vector<Data::ParameterClass::Visual> VisualList;
    bool operator==(const VisualProgressData&) const = default;
};

struct ImprovementsProgressData {
    std::vector<Data::ParameterClass::Improvement> ImprovementList;
    bool operator==(const ImprovementsProgressData&) const = default;
};

struct PrestigeProgressData {
    int PrestigeIndex = 1;
    std::vector<int> PrestigeActivatedList;
    bool operator==(const PrestigeProgressData&) const = default;
};

struct ProgressData {
    bool IsFirstSession = true;
    bool IsBannerUsed = false;
    bool IsSelectCharacterActive = true;
    int CurrentLevel = 1;
    double CurrentLevelProgress = 0;
    int RankIndex = 0;
    int LocationIndex = 0;
    EquipmentProgressData Equipments;
    VisualProgressData Visuals;
    ImprovementsProgressData Improvements;
    ::PlayerSaveData::SaveData::PrestigeProgressData PrestigeProgressData;
    std::vector<int> HairColorList;
    int CurrentHairColor = 0;
    double ViewersCount = 0;
    double SubscribersCount = 0;
    double SponsorsCount = 0;
    int Friendliness = 0;
    int Charisma = 0;
    int Aggression = 0;
    int StreamBonusTimeCoef = 0;
    float CurrentStreamTime = 0;
    int ActiveStreamCount = 0;
    int TapCount = 0;
    int ActiveGameId = 0;
    double StreamsIncomePercTotal = 0;
    bool IsFinished = false;
    int PositivePerfomanceCount = 2;
    bool IsRateUsDeactivated = false;
    std::vector<int> UsedLocationIndexes;
    bool IsFirstInterstitialShown = false;
    bool IsRateGameWasAvailable = false;
    bool IsSlotMachineUsed = false;
    bool IsAnyNewVisualOpened = false;
    int SavedVipPlayDay = 0;
    double BlockFreeSpinTimeSec = 0;
    int SlotMachineAdsDailyCapCount = 0;
    // Active quests and challenges with their progress.
    std::vector<BaseQuestData> QuestList;
    // A spin's rewards from the moment it was paid until the player took them, so a game closed
    // mid-spin or before taking them grants them at the next start.
    std::vector<int> SlotMachinePendingRewards;
    bool IsSlotMachinePendingPremium = false;
    // The level reached by the level-up button whose reward the player has not taken yet (0: none), and
    // whether it is a new rank's reward; offered again at the next start until it is taken.
    int PendingLevelReward = 0;
    bool IsPendingRankReward = false;
    bool operator==(const ProgressData&) const = default;
};

// One currency balance. Changes are unchecked here; the resources wrapper guards them.
class BasePlayerResource {
  public:
    BasePlayerResource() = default;
    explicit BasePlayerResource(Data::CurrencyType type) : resourceType(type) {}

    Data::CurrencyType ResourceType() const { return resourceType; }
    double Count() const { return count; }
    void AddCount(double amount) { count += amount; }
    void RemoveCount(double amount) { count -= amount; }
    void SetCount(double amount) { count = amount; }
    void ClearCount() { count = 0; }
    bool operator==(const BasePlayerResource&) const = default;

    // Saved members, read and written by the record's JSON.
    Data::CurrencyType resourceType = Data::CurrencyType::Soft;
    double count = 0;
};

struct ResourcesData {
    // Soft, Hard and Spin, in that order, for a new record.
    std::vector<BasePlayerResource> playerResources{BasePlayerResource(Data::CurrencyType::Soft),
                                                    BasePlayerResource(Data::CurrencyType::Hard),
                                                    BasePlayerResource(Data::CurrencyType::Spin)};
    // Every entry of this currency, in list order.
    std::vector<BasePlayerResource> GetResourceDatas(Data::CurrencyType type) const;
    bool operator==(const ResourcesData&) const = default;
};

struct TimersData {
    // Absent (or null) in texts written by early versions: read as an empty list.
    std::vector<TimerObject> Timers;
    double NewSaveTime = 0;
    // In memory only; nothing sets it.
    double SaveTime = 0;
    bool operator==(const TimersData& o) const { return Timers == o.Timers && NewSaveTime == o.NewSaveTime; }
};

struct PlayerSettingsData {
    bool NoAds = false;
    bool NoAds2 = false;
    bool IsInterstitialBlocked = false;
    bool IsFreeReward = false;
    bool HadPurchases = false;
    bool isSubscriptionActive = false;
    float MusicVolume = 1;
    float SoundVolume = 1;
    bool Vibration = false;
    Data::TypeLanguage Language = Data::TypeLanguage::english;
    bool operator==(const PlayerSettingsData&) const = default;
};

// One store purchase the game has granted, by the store's purchase id, so a purchase the store delivers
// again (after a kill, on another start) is never granted twice.
struct StoreGrant {
    std::string PurchaseId;
    std::string ProductKey;
    bool operator==(const StoreGrant&) const = default;
};

// Absent in texts written before the store kept its ledger: read as empty.
struct StoreData {
    std::vector<StoreGrant> Grants;
    // Premium spins granted and not yet turned: written with the grant's ledger line and taken off in the
    // save that keeps the spin's rewards, so a spin bought while no slot machine runs, or before a kill,
    // turns once later.
    int PendingPremiumSpins = 0;
    bool operator==(const StoreData&) const = default;
};

struct SaveData {
    double LastSaveSynchronizedTime = -1;
    double LastSaveStartSession = -1;
    ::PlayerSaveData::SaveData::InfoData InfoData;
    ::PlayerSaveData::SaveData::StatisticData StatisticData;
    ::PlayerSaveData::SaveData::ProgressData ProgressData;
    ::PlayerSaveData::SaveData::ResourcesData ResourcesData;
    ::PlayerSaveData::SaveData::TimersData TimersData;
    ::PlayerSaveData::SaveData::PlayerSettingsData PlayerSettingsData;
    ::PlayerSaveData::SaveData::StoreData StoreData;
    bool operator==(const SaveData&) const = default;
};

}  // namespace PlayerSaveData::SaveData
