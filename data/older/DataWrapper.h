#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/older/Data.h"
#include "engine/Event.h"

namespace Data {

// Access to the older saved record, kept in "Data.json" with "DataBackup.json" as the alternate copy.
// The live save took over most of the game; quests and skills still live here.
class DataWrapper {
  public:
    static DataWrapper& Instance();
    // Forgets the loaded record and file state (a new process, for tests).
    static void ResetInstance();

    static engine::Event<> OnResetedEvent;
    static engine::Event<> OnSexChangedEvent;
    static engine::Event<ImprovementsType> NewImprovementEvent;
    static engine::Event<VisualType> NewVisualEvent;
    static engine::Event<CurrencyType, int64_t> OnCurrencyChangeEvent;
    static engine::Event<> OnSoftCurrencyChangedEvent;
    static engine::Event<int64_t> AddSoftCurrencyEvent;
    static engine::Event<AudienceType> AddAudienceCountEvent;
    static engine::Event<> OnLevelProgressChangedEvent;
    static engine::Event<> NewLevelAvailableEvent;
    static engine::Event<> NewLevelEvent;
    static engine::Event<> NewRankEvent;
    static engine::Event<> NoAdsSuccess;
    static engine::Event<> OnPrestigeChangedEvent;
    static engine::Event<> OnSkinChangedEvent;

    static constexpr const char* MainFileName = "Data.json";
    static constexpr const char* BackupFileName = "DataBackup.json";

    // ---- files ----
    // Loads the record once per process: the newest copy that parses wins; with none, a fresh record is made
    // and copies that could not be read are first kept aside under new names. Later calls do nothing.
    void Init();
    bool IsInited() const { return isInited; }
    // Writes the record to the copy whose turn it is (atomically); false, logged, when the write failed.
    bool SaveData();
    // Writes the record when it differs from what was last written, member by member (no text is made to
    // find out). Quest progress and skill levels change in memory during play; this keeps them on disk.
    bool SaveIfChanged();
    // SaveIfChanged at most once every ThrottleSeconds of the given clock.
    void SaveChangesThrottled(double nowSeconds);
    static constexpr double ThrottleSeconds = 2.0;

    UpdateDataType GetUpdateDataType() const { return currentData.updateDataType; }
    void SetUpdateDataVersion(UpdateDataType type) { currentData.updateDataType = type; }

    Data currentData;
    std::string persistentDataPath;
    std::string mainFilePath;
    std::string backupFilePath;
    bool isBackupSave = false;
    // Counters of the bracket check, one per kind of bracket of startTokens and finishTokens.
    std::array<int, 2> startTokensCount{};
    std::array<int, 2> finishTokensCount{};
    static constexpr std::array<char, 2> startTokens{'{', '['};
    static constexpr std::array<char, 2> finishTokens{'}', ']'};

    // ---- record fields ----
    SexType CurrentSex() const { return currentData.sex; }
    SkinType GetCurrentSkin() const { return currentData.skin; }
    const std::string& GetNickname() const { return currentData.nick; }
    int GetMaxLevel() const { return currentData.maxLevel; }
    int GetLevel() const { return currentData.currentLevel; }
    int64_t GetLevelProgress() const { return currentData.currentLevelProgress; }
    int Rank() const { return currentData.rankIndex; }
    float LocationIndex() const { return static_cast<float>(currentData.locationIndex); }
    int PrestigeIndex() const { return currentData.prestigeIndex; }
    std::vector<ParameterClass::Eqipment>& GetEquipmentList() { return currentData.eqipmentList; }
    std::vector<ParameterClass::Visual>& GetVisualList() { return currentData.visualList; }
    std::vector<ParameterClass::Improvement>& GetImprovementList() { return currentData.improvementList; }
    std::vector<int>& GetPrestigeActivatedList() { return currentData.prestigeActivatedList; }
    std::vector<int>& GetHairColorList() { return currentData.HairColorList; }
    int GetCurrentHairColor() const { return currentData.currentHairColor; }
    bool NoAds() const { return currentData.noAds; }
    bool IsFreeReward() const { return currentData.isFreeReward; }
    bool IsInterstitialBlocked() const { return currentData.isInterstitialBlocked; }
    bool IsRateUsDeactivated() const { return currentData.IsRateUsDeactivated; }
    int64_t GetSoftCurrency() const { return currentData.currencySoft; }
    int64_t Money() const { return currentData.currencySoft; }
    int64_t GetHardCurrency() const { return currentData.currencyHard; }
    int64_t GetCurrency(CurrencyType type) const;
    double GetAudienceCount(AudienceType type) const;
    int64_t GetRoundAudienceCount(AudienceType type) const;
    int GetPersonCount(PersonType type) const;
    float GetByType(FloatType type) const { return currentData.GetFloatParameter(type); }
    int QuestListLength() const { return static_cast<int>(currentData.questList.size()); }
    int GetHairColorCount() const { return static_cast<int>(currentData.HairColorList.size()); }
    int64_t CurrentActiveIncome() const { return currentActiveIncome; }
    float LocationBaseIncome() const { return baseIncome; }
    float equipMult() const { return equipShare; }
    float skillMult() const { return skillShare; }
    float imprMult() const { return improvementShare; }
    float allMult() const { return activeMultiplier; }

    // ---- counters (none writes the record) ----
#define TAPCAST_OLD_COUNTER(field, Getter, Inc) \
    int Getter() const {                        \
        return currentData.field;               \
    }                                           \
    void Inc() {                                \
        ++currentData.field;                    \
    }
    TAPCAST_OLD_COUNTER(sessionCount, SessionCount, SessionCountUp)
    TAPCAST_OLD_COUNTER(boosterWithProfitCount, BoosterWithProfitCount, IncBoosterWithProfitCount)
    TAPCAST_OLD_COUNTER(boosterWithRewardProfitCount, BoosterWithRewardProfitCount,
                        IncBoosterWithRewardProfitCount)
    TAPCAST_OLD_COUNTER(clickCount, ClickCount, IncClickCount)
    TAPCAST_OLD_COUNTER(eqBuyCount, EqBuyCount, IncEqBuyCount)
    TAPCAST_OLD_COUNTER(eqUpgradeCount, EqUpgradeCount, IncEqUpgradeCount)
    TAPCAST_OLD_COUNTER(skillUpgradeCount, SkillUpgradeCount, IncSkillUpgradeCount)
    TAPCAST_OLD_COUNTER(improvementCount, ImprovementCount, IncImprovementCount)
    TAPCAST_OLD_COUNTER(visBuyCount, VisualBuyCount, IncVisualBuyCount)
    TAPCAST_OLD_COUNTER(visUpgradeCount, VisualUpgradeCount, IncVisualUpgradeCount)
    TAPCAST_OLD_COUNTER(rateGameStartCount, RateGameStartCount, RateGameStartCountUp)
    TAPCAST_OLD_COUNTER(rateGameWinCount, RateGameWinCount, RateGameWinCountUp)
    TAPCAST_OLD_COUNTER(questCompleteCount, QuestCompleteCount, QuestCompleteCountUp)
    TAPCAST_OLD_COUNTER(challengeCompleteCount, ChallengeCompleteCount, ChallengeCompleteCountUp)
    TAPCAST_OLD_COUNTER(challengeCancelledCount, ChallengeCancelledCount, ChallengeCancelledCountUp)
    TAPCAST_OLD_COUNTER(newVisualCount, NewVisualCount, IncNewVisualCount)
    TAPCAST_OLD_COUNTER(visualChangesCount, VisualChangesCount, IncVisualChangesCount)
    TAPCAST_OLD_COUNTER(currencyExchangeCount, CurrencyExchangeCount, IncCurrencyExchangeCount)
#undef TAPCAST_OLD_COUNTER

    // ---- currencies ----
    void SetCurrency(CurrencyType type, int64_t amount);
    void SetSoftCurrency(int64_t amount) {
        SetCurrency(CurrencyType::Soft, amount);
    }
    void ChangeCurrency(CurrencyType type, int64_t amount);
    void AddSoftCurrency(int64_t amount);
    void AddHardCurrency(int64_t amount);
    void RemoveSoftCurrency(int64_t amount) {
        ChangeCurrency(CurrencyType::Soft, -amount);
    }
    void RemoveHardCurrency(int64_t amount) {
        ChangeCurrency(CurrencyType::Hard, -amount);
    }
    // Compared in doubles, so large balances are not rounded to a float.
    bool IsEnoughMoney(double amount) const {
        return amount <= static_cast<double>(currentData.currencySoft);
    }

    // ---- level and rank ----
    void SetLevel(int value);
    void IncLevel() {
        SetLevel(currentData.currentLevel + 1);
    }
    void IncLevel(int count) {
        SetLevel(currentData.currentLevel + count);
    }
    void CheckMaxLevel();
    void SetLevelProgress(int64_t value);
    void IncLevelProgress(int64_t value);
    void ResetLevelProgress();
    void LevelUp();
    void SetProgressOnPause(bool isPause) {
        isProgressOnPause = isPause;
    }
    bool IsProgressOnPause() const {
        return isProgressOnPause;
    }
    int64_t TargetLevelValue() const {
        return GetTargetLevelValue();
    }
    int64_t GetTargetLevelValue() const;
    // The soft-currency reward of the current level with the income multipliers; saturates at the
    // 32-bit maximum and is never negative.
    int32_t GetNewLevelRewardAmount() const;
    void RankUp();
    // Rank texts for the rank screens: the localized "rank_N" names and the levels that open them.
    std::string GetCurrentRankName() const;
    std::string GetPreviousRankName() const;
    std::string GetPreviousRankIndex() const;
    // Empty once the next rank would be past the last one of the "Rank" table.
    std::string GetNextRankName() const;
    std::string GetNextRankIndex() const;

    // ---- audience and traits ----
    void SetAudienceCount(AudienceType type, double amount);
    void ChangeAudienceCount(AudienceType type, double amount);
    void AddAudienceCount(AudienceType type, double amount);
    void SetPersonCount(PersonType type, int amount);
    void ChangePersonCount(PersonType type, int amount) {
        SetPersonCount(type, amount);
    }
    void AddPersonCount(PersonType type, int amount);
    double GetExternalMultiply() const;
    int Multiply() const;

    // ---- items ----
    bool IsEquipmentBought(EquipmentType type) const;
    int GetEquipmentLevel(EquipmentType type) const;
    void AddEquipment(EquipmentType type);
    void IncEquipmentLevel(EquipmentType type);
    bool IsSkillBought(SkillType type) const;
    int GetSkillLevel(SkillType type) const;
    void AddSkill(SkillType type);
    void IncSkillLevel(SkillType type);
    int GetSkillMaxLevel() const {
        return 2147483647;
    }
    int64_t GetSkillPrice(SkillType type) const;
    int64_t GetSkillUpgradePrice(SkillType type) const;
    bool IsSkillNextLevelVerified(SkillType type) const;
    bool IsSkillAvailableForRewardAds(SkillType type) const;
    bool IsVisualBought(VisualType type) const;
    int GetVisualLevel(VisualType type) const;
    void AddVisual(VisualType type);
    bool IsImprovementBought(ImprovementsType type) const;
    void AddImprovement(ImprovementsType type);
    void AddItemInAvailableList(VisualType type, int id);
    void SetCurrentVisualId(VisualType type, int id);
    int GetCurrentVisualId(VisualType type) const;

    // Prices, maximum levels and affordability over the balance tables; money compares in doubles.
    int GetEquipmentMaxLevel(EquipmentType type) const;
    int64_t GetEquipmentPrice(EquipmentType type) const;
    int64_t GetEquipmentUpgradePrice(EquipmentType type) const;
    float GetEquipmentUpgradeProgress(EquipmentType type) const;
    bool IsEquipmentNextLevelVerified(EquipmentType type) const {
        return (GetEquipmentLevel(type) + 1) % 5 == 0;
    }
    bool IsEquipmentAvailableForRewardAds(EquipmentType type) const {
        return !currentData.isFreeReward && IsEquipmentNextLevelVerified(type);
    }
    bool CanBuyEquipment(EquipmentType type) const;
    bool CanBuySkill(SkillType type) const;
    int GetVisualMaxLevel() const {
        return 2147483647;
    }
    int64_t GetVisualPrice(VisualType type) const;
    int64_t GetVisualUpgradePrice(VisualType type) const;
    float GetVisualUpgradeProgress(VisualType type) const;
    void IncVisualLevel(VisualType type);
    bool IsVisualNextLevelVerified(VisualType type) const {
        return (GetVisualLevel(type) + 1) % 5 == 0;
    }
    bool IsVisualAvailableForRewardAds(VisualType type) const {
        return !currentData.isFreeReward && IsVisualNextLevelVerified(type);
    }
    bool CanBuyVisual(VisualType type) const;
    int64_t GetImprovementPrice(ImprovementsType type) const;
    bool CanBuyImprovement(ImprovementsType type) const;
    bool HasVisual(VisualType type) const {
        return IsVisualBought(type);
    }
    // nullptr when the slot is absent.
    std::vector<ParameterClass::VisualItem>* GetVisualItemList(VisualType type);
    bool IsItemInAvailable(VisualType type, int id) const;
    bool HasNotViewedItems(VisualType type) const;
    bool IsItemNotViewed(VisualType type, int id) const;

    // ---- quests (kept by reference; none of these writes at once, SaveIfChanged does) ----
    std::vector<std::shared_ptr<BaseQuestData>> GetAllGeneralQuests() const;
    std::vector<std::shared_ptr<BaseQuestData>> GetAllChellangeQuests() const;
    std::shared_ptr<BaseQuestData> GetFirstGeneralQuest() const;
    std::shared_ptr<BaseQuestData> GetLastGeneralQuest() const;
    std::shared_ptr<BaseQuestData> GetLastChellangeQuest() const;
    void AddQuest(std::shared_ptr<BaseQuestData> questData);
    void RemoveQuest(const std::shared_ptr<BaseQuestData>& questData);
    void RemoveQuest(int id);
    void SetQuestProgress(int id, double newProgress);

    // ---- identity, hair, location, flags, prestige ----
    void SetSex(SexType type);
    void SetSkin(SkinType type);
    void SetNickname(const std::string& text) {
        currentData.nick = text;
    }
    void AddHairColor(int id);
    bool IsHairColorBought(int id) const;
    void SetHairColor(int id) {
        currentData.currentHairColor = id;
    }
    void SetLocation(int index) {
        currentData.locationIndex = index;
    }
    void SetAdsEnable(bool value, bool silent);
    void SwitchInterstitialBlock() {
        currentData.isInterstitialBlocked = !currentData.isInterstitialBlocked;
    }
    void SwitchFreeReward() {
        currentData.isFreeReward = !currentData.isFreeReward;
    }
    void DeactivateRateUs() {
        currentData.IsRateUsDeactivated = true;
    }
    bool IsHairColorSelected(int id) const {
        return id == currentData.currentHairColor;
    }
    bool IsHairColorPanelAvailable(VisualType type) const;
    bool IsPrestigeIncreaseAvailable() const;
    bool IsPrestigeAvailable(int index) const;
    bool IsPrestigeWasAvailable(int index) const {
        return currentData.prestigeIndex >= index;
    }
    int GetCurrentPrestigeLevel() const {
        return GetPrestigeLevel(currentData.prestigeIndex);
    }
    int GetPrestigeLevel(int index) const;
    double GetCurrentPrestigeMultiply() const {
        return GetPrestigeMultiply(currentData.prestigeIndex);
    }
    double GetPrestigeMultiply(int index) const;
    double GetNextPrestigeMultiply() const {
        return GetPrestigeMultiply(currentData.prestigeIndex + 1);
    }
    float GetLevelProgressNormalized() const;
    float GetNextRankProgress() const;
    void SetPrestige(int index);
    bool WasPrestigeActivated(int index) const;
    void StartPrestigeBlockTimer();
    void ResetDataWithNewPrestige();
    int GetRetentionDay();
    void RecalculateIncome();

  private:
    void SetPaths();
    void ReadFiles();
    void FirstLaunchStep();
    void FirstLaunchSetup();
    void CompleteVisuals();
    void CheckLevelTarget();
    void KeepAside(const std::string& path);
    void RememberWritten();

    bool isInited = false;
    bool isProgressOnPause = false;
    float baseIncome = 0;
    int64_t currentActiveIncome = 0;
    float equipShare = 0;
    float skillShare = 0;
    float improvementShare = 0;
    float visualShare = 0;
    float activeMultiplier = 1;
    // The record as last written in this process; none before the first write.
    std::optional<Data> lastWritten;
    double lastThrottleTime = -1;
};

}  // namespace Data
