#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/save/Eqipment.h"
#include "data/save/Improvement.h"
#include "data/save/SaveDataEnums.h"
#include "data/older/Skill.h"
#include "data/save/Visual.h"
#include "progression/BaseQuestData.h"

namespace Data {

// Index of the older record's floatParameters, where the oldest data versions kept their values.
enum class FloatType : int {
    Soft = 0,
    Hard = 1,
    Level = 2,
    Viewers = 3,
    Subscriber = 4,
    Sponsors = 5,
    Friendliness = 6,
    Charisma = 7,
    Aggression = 8,
};
inline constexpr int FloatTypeCount = 9;

// Data versions of the older record.
enum class UpdateDataType : int {
    None = 0,
    update_0_40_1 = 1,
    update_0_41 = 2,
    update_0_42 = 3,
    update_0_42_1 = 4,
    update_0_44 = 5,
    update_0_44_1 = 6,
    update_0_45 = 7,
    update_0_45_1 = 8,
    update_0_45_2 = 9,
};
const char* UpdateDataTypeName(UpdateDataType type);

// The older saved record, kept in "Data.json" and "DataBackup.json". Still the home of quests and skills.
class Data {
  public:
    SexType sex = SexType::Male;
    SkinType skin = SkinType::tone_1;
    std::string nick = "Streamer";
    int64_t currencySoft = 0;
    int64_t currencyHard = 0;
    int locationIndex = 0;
    int currentLevel = 0;
    int64_t currentLevelProgress = 0;
    int rankIndex = 0;
    int maxLevel = 0;
    int prestigeIndex = 1;
    std::vector<ParameterClass::Eqipment> eqipmentList;
    std::vector<ParameterClass::Skill> skillList;
    std::vector<ParameterClass::Improvement> improvementList;
    std::vector<ParameterClass::Visual> visualList;
    std::vector<std::shared_ptr<BaseQuestData>> questList;
    std::vector<int> prestigeActivatedList;
    std::vector<int> HairColorList;
    int currentHairColor = 0;
    double viewersCount = 0;
    double subscribersCount = 0;
    double sponsorsCount = 0;
    int friendliness = 0;
    int charisma = 0;
    int aggression = 0;
    bool noAds = false;
    bool isInterstitialBlocked = false;
    bool isFreeReward = false;
    bool IsRateUsDeactivated = false;
    UpdateDataType updateDataType = UpdateDataType::None;
    int sessionCount = 0;
    int boosterWithProfitCount = 0;
    int boosterWithRewardProfitCount = 0;
    int clickCount = 0;
    int eqBuyCount = 0;
    int eqUpgradeCount = 0;
    int skillUpgradeCount = 0;
    int improvementCount = 0;
    int visBuyCount = 0;
    int visUpgradeCount = 0;
    int rateGameStartCount = 0;
    int rateGameWinCount = 0;
    int questCompleteCount = 0;
    int challengeCompleteCount = 0;
    int challengeCancelledCount = 0;
    int newVisualCount = 0;
    int visualChangesCount = 0;
    int currencyExchangeCount = 0;
    // Empty in records that never held the oldest versions' values.
    std::vector<float> floatParameters;

    // A new array with one zero per FloatType value.
    void InitUniversalParameters() { floatParameters = std::vector<float>(FloatTypeCount, 0.0f); }
    // The value at that index; 0 when the array is absent or short.
    float GetFloatParameter(FloatType type) const;

    // Quests compare by content, so two records read from the same text are equal.
    bool operator==(const Data& other) const;
};

}  // namespace Data
