/*
 * Carries a player's progress from the older record and the plain preferences into the wrappers of
 * the live save. Migrate reads DataWrapper's currentData directly and does not call Init on it, so
 * the older record has to be loaded beforehand. Data flows one way, in sections: identity,
 * currencies, settings, statistics, then progress with its items and counts.
 */
#include "data/older/DataMigrator.h"

#include <string>

#include "core/CustomePlayerSettings.h"
#include "data/older/DataWrapper.h"
#include "data/save/PlayerData.h"
#include "engine/Preferences.h"
#include "progression/StartCustomizationController.h"

namespace PlayerSaveData {

void DataMigrator::Migrate() {
    auto& older = Data::DataWrapper::Instance();
    const Data::Data& d = older.currentData;
    auto& info = *PlayerData::InfoWrapper();
    auto& statistic = *PlayerData::StatisticWrapper();
    auto& progress = *PlayerData::ProgressWrapper();
    auto& resources = *PlayerData::ResourcesWrapper();
    auto& settings = *PlayerData::PlayerSettingsWrapper();

    info.Sex(d.sex);
    info.Nick(d.nick);
    info.Skin(d.skin);

    // Amounts pass from int64_t to double, exact up to 2^53 (9007199254740992); larger ones may
    // round to a neighbour.
    resources.AddCurrency(Data::CurrencyType::Soft, static_cast<double>(d.currencySoft));
    resources.AddCurrency(Data::CurrencyType::Hard, static_cast<double>(d.currencyHard));

    // The language is left to the first read, which takes the device language for a record not yet set up.
    settings.Vibration(CustomePlayerSettings::IsVibrationEnabled());
    // The older record has no volume fields, so both volumes come from CustomePlayerSettings.
    settings.MusicVolume(CustomePlayerSettings::GetMusicVolume());
    settings.SoundVolume(CustomePlayerSettings::GetSoundVolume());
    settings.NoAds(d.noAds);
    settings.IsFreeReward(d.isFreeReward);
    settings.IsInterstitialBlocked(d.isInterstitialBlocked);

    statistic.AddSessionCount(d.sessionCount);
    statistic.AddBoosterWithProfitCount(d.boosterWithProfitCount);
    statistic.AddBoosterWithRewardProfitCount(d.boosterWithRewardProfitCount);
    statistic.AddClickCount(d.clickCount);
    statistic.AddEqBuyCount(d.eqBuyCount);
    statistic.AddEqUpgradeCount(d.eqUpgradeCount);
    statistic.AddSkillUpgradeCount(d.skillUpgradeCount);
    statistic.AddImprovementCount(d.improvementCount);
    statistic.AddVisualBuyCount(d.visBuyCount);
    statistic.AddVisualUpgradeCount(d.visUpgradeCount);
    statistic.AddRateGameStartCount(d.rateGameStartCount);
    statistic.AddRateGameWinCount(d.rateGameWinCount);
    statistic.AddQuestCompleteCount(d.questCompleteCount);
    statistic.AddChallengeCompleteCount(d.challengeCompleteCount);
    statistic.AddChallengeCancelledCount(d.challengeCancelledCount);
    statistic.AddNewVisualCount(d.newVisualCount);
    statistic.AddVisualChangesCount(d.visualChangesCount);
    statistic.AddCurrencyExchangeCount(d.currencyExchangeCount);
    statistic.SetMaxLevel(d.maxLevel);

    // A session count of 0 marks a first session; 1 or more does not.
    progress.IsFirstSession(d.sessionCount == 0);
    // DataWrapper's FirstLaunchSetup raises this flag when it finds no older record, so reading it
    // before that load would miss it.
    progress.IsSelectCharacterActive(StartCustomizationController::isActivateOnStart);

    // Passes the distance from level 1: a record at level 7 adds 6, one at level 1 adds 0.
    progress.AddLevel(d.currentLevel - 1);
    progress.AddLevelProgress(static_cast<double>(d.currentLevelProgress));

    progress.AddRank(d.rankIndex);
    progress.Location(d.locationIndex);

    // Copies, not shared objects: the live save and the older record change independently from here on.
    for (const auto& equipment : d.eqipmentList) progress.Equipments().AddEquipment(equipment);
    for (const auto& visual : d.visualList) progress.Visuals().AddVisual(visual);
    for (const auto& improvement : d.improvementList) progress.Improvements().AddImprovement(improvement);

    for (int index : d.prestigeActivatedList) progress.Prestige().AddPrestige(index);
    progress.SetPrestige(d.prestigeIndex, false);

    for (int id : d.HairColorList) progress.AddHairColor(id);
    progress.SetHairColor(d.currentHairColor);

    // The older wrapper's getters return stored counts without the prestige and event multiplier
    // that its own AddAudienceCount applies.
    for (auto type :
         {Data::AudienceType::Viewers, Data::AudienceType::Subscribers, Data::AudienceType::Sponsors})
        progress.AddAudienceCount(type, older.GetAudienceCount(type), false);
    for (auto type :
         {Data::PersonType::Friendliness, Data::PersonType::Charisma, Data::PersonType::Aggression})
        progress.AddPersonCount(type, older.GetPersonCount(type));

    progress.IsRateUsDeactivated(d.IsRateUsDeactivated);

    // Reads the keys "location0used" to "location7used", the same ones ResetDataWithNewPrestige
    // sets to 0. A missing key counts as unused.
    for (int i = 0; i <= 7; ++i) {
        if (engine::Preferences::GetInt("location" + std::to_string(i) + "used", 0) > 0)
            progress.AddUsedLocation(i);
    }
    progress.IsFirstInterstitialShown(engine::Preferences::GetInt("ShowInterstitial", 0) > 0);
    // The test is reversed against the key: a stored 0 gives true, while a missing key reads as 1
    // and gives false.
    progress.IsRateGameWasAvailable(engine::Preferences::GetInt("IsFirstTimeAvailable", 1) == 0);
}

}  // namespace PlayerSaveData
