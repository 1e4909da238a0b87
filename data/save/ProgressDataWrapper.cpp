/*
 * Keeps the rules for the saved progress and raises the events that follow its changes. Progress
 * gains run through AddLevelProgress into CheckLevelProgress, which pauses further gains once the
 * target is reached and announces the new level; LevelUp then raises the level and starts the
 * progress at zero, while the pause lasts until IsProgressOnPause(false) is called. The free-spin
 * lock is a named timer together with a saved length, and both halves must change together.
 * Audience gains and income reach the other wrappers through PlayerData, which may return null.
 */
#include "data/save/ProgressDataWrapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/TimeSyncer.h"
#include "data/config/Constants.h"
#include "data/localization/Localizator.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressTables.h"
#include "data/catalogues/SlotMachineResultInfo.h"

namespace PlayerSaveData {

using Data::AudienceType;
using Data::PersonType;
using namespace ProgressTables;

namespace {

// Timers are started, queried and stopped by name, so these strings must stay the same across
// those calls.
constexpr const char* kVipPlayDay = "vipplayday";
constexpr const char* kBlockFreeSpin = "BlockFreeSpin";
constexpr const char* kNewVisualOpened = "TimerSinceNewVisualOpened";

// Sums of growing numbers stop at the largest finite value instead of becoming infinite.
double SaturatedSum(double a, double b) {
    const double sum = a + b;
    return std::isfinite(sum) ? sum : std::numeric_limits<double>::max();
}

std::string RankText(int index) {
    return Kestrova::Localization::Localizator::localized("rank_" + std::to_string(index));
}

// Ranks count from 0 while the level is read one row further: rank 2 reads row 3. Without the
// table the level is 0.
int RankLevel(int rankIndex) {
    auto* t = Table("Rank");
    return t ? t->GetRankLevel("Rank", rankIndex + 1) : 0;
}

int RankMaxLevel() {
    auto* t = Table("Rank");
    return t ? t->MaxLevel("Rank") : 0;
}

}  // namespace

// The record must outlive this wrapper, which keeps a pointer to it. levelProgressOld starts from
// the saved progress, so a save loaded with a full bar pauses at the next check but does not
// announce the level again.
ProgressDataWrapper::ProgressDataWrapper(SaveData::ProgressData& data)
    : progressData(&data),
      equipments(data.Equipments),
      visuals(data.Visuals),
      improvements(data.Improvements),
      prestige(data.PrestigeProgressData),
      levelProgressOld(data.CurrentLevelProgress) {}

// ---- level ----

void ProgressDataWrapper::AddLevel(int count) {
    // The sum is made in 64 bits because an int could overflow before the clamp: the largest int
    // plus 1 stays the largest int.
    const int64_t level = static_cast<int64_t>(progressData->CurrentLevel) + count;
    progressData->CurrentLevel = static_cast<int>(
        std::clamp<int64_t>(level, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (auto* statistics = ::PlayerData::StatisticWrapper())
        statistics->RefreshMaxLevel(progressData->CurrentLevel);
}

// Replaces the progress, even while paused, and leaves levelProgressOld alone so that the check
// can compare with the value before it. Callers that restart the bar set levelProgressOld
// themselves.
void ProgressDataWrapper::LevelProgress(double value) {
    progressData->CurrentLevelProgress = value;
    OnLevelProgressChangedEvent.Invoke();
    CheckLevelProgress();
}

void ProgressDataWrapper::AddLevelProgress(double value) {
    // Gains made while a reached level waits to be taken are dropped, not stored for later.
    if (isProgressOnPause) return;
    // Written as a negated comparison so that NaN is refused too, since NaN > 0 is false; the
    // second test refuses infinity.
    if (!(value > 0) || !std::isfinite(value)) {
        engine::Debug::LogWarning("DataWrapper: AddLevelProgress argument is negative");
        return;
    }
    progressData->CurrentLevelProgress = SaturatedSum(progressData->CurrentLevelProgress, value);
    OnLevelProgressChangedEvent.Invoke();
    CheckLevelProgress();
    // Must follow the check. With a target of 100, going from 90 to 105 raises
    // NewLevelAvailableEvent because the old value 90 is below 100; afterwards the old value is
    // 105, and further gains do not raise it again.
    levelProgressOld = progressData->CurrentLevelProgress;
}

double ProgressDataWrapper::GetTargetLevelValue() const {
    auto* t = Table("LevelUp");
    // The price sits in the row of the level to be reached: at level 4 the target comes from row
    // 5. Without the table it is 0.
    return t ? t->GetPrice("LevelUp", progressData->CurrentLevel + 1) : 0.0;
}

double ProgressDataWrapper::GetLevelProgressNormalized() const {
    // Not capped at 1, as the last gain may pass the target: 105 of 100 gives 1.05.
    return progressData->CurrentLevelProgress / GetTargetLevelValue();
}

void ProgressDataWrapper::CheckLevelProgress() {
    const double target = GetTargetLevelValue();
    if (progressData->CurrentLevelProgress < target) return;
    // Set whenever the bar is full, while the event below needs the crossing itself.
    isProgressOnPause = true;
    if (levelProgressOld < target) NewLevelAvailableEvent.Invoke(progressData->CurrentLevel + 1);
}

void ProgressDataWrapper::LevelUp() {
    // The level goes up first, so the check inside LevelProgress(0) and the listeners of the
    // progress event already work with the new level's target. Progress above the old target is
    // not carried over.
    AddLevel(1);
    LevelProgress(0);
    // Arms NewLevelAvailableEvent again: the next crossing is recognised only from an old value
    // below the target.
    levelProgressOld = 0;
    NewLevelEvent.Invoke();
}

void ProgressDataWrapper::ResetLevelProgress() {
    LevelProgress(0);
    levelProgressOld = 0;
}

// ---- rank ----

std::string ProgressDataWrapper::GetCurrentRankName() const {
    return RankText(progressData->RankIndex);
}

// The rank at the lower end of the rank bar, which is the current one.
std::string ProgressDataWrapper::GetPreviousRankName() const {
    return RankText(progressData->RankIndex);
}

// Despite its name, returns as text the level at which the current rank begins, for the lower end
// of the bar: "0" for the first rank and empty text for a negative one.
std::string ProgressDataWrapper::GetPreviousRankIndex() const {
    if (progressData->RankIndex == 0) return "0";
    if (progressData->RankIndex < 0) return "";
    return std::to_string(RankLevel(progressData->RankIndex));
}

std::string ProgressDataWrapper::GetNextRankName() const {
    // At the table's last rank there is no next one: with 10 rows, rank 10 gives 10 < 11 and empty
    // text.
    if (RankMaxLevel() < progressData->RankIndex + 1) return "";
    return RankText(progressData->RankIndex + 1);
}

std::string ProgressDataWrapper::GetNextRankIndex() const {
    if (RankMaxLevel() < progressData->RankIndex + 1) return "";
    return std::to_string(RankLevel(progressData->RankIndex + 1));
}

float ProgressDataWrapper::GetNextRankProgress() const {
    const int rank = progressData->RankIndex;
    // The last rank shows a full bar. So does rank 0 without the table, as the maximum is then 0.
    if (rank >= RankMaxLevel()) return 1.0f;
    const double level = progressData->CurrentLevel;
    // The first rank spans 5 levels: level 3 gives 3 / 5 = 0.6.
    if (rank == 0) return static_cast<float>(std::fmod(level, 5.0) / 5.0);
    // Later ranks span 10 levels counted from the rank's own first level: if that is 5, level 12
    // gives 7 / 10 = 0.7.
    return static_cast<float>(std::fmod(level - RankLevel(rank), 10.0) / 10.0);
}

// ---- location ----

void ProgressDataWrapper::Location(int value) {
    progressData->LocationIndex = value;
    OnLocationChangedEvent.Invoke();
}

void ProgressDataWrapper::AddUsedLocation(int locationIndex) {
    if (!IsLocationUsed(locationIndex)) progressData->UsedLocationIndexes.push_back(locationIndex);
}

bool ProgressDataWrapper::IsLocationUsed(int locIndex) const {
    const auto& used = progressData->UsedLocationIndexes;
    return std::find(used.begin(), used.end(), locIndex) != used.end();
}

// ---- audience and traits ----

void ProgressDataWrapper::AddAudienceCount(AudienceType type, double amount, bool useMultiply) {
    // NaN passes the first comparison, so the finite test is needed to refuse it.
    if (amount < 0 || !std::isfinite(amount)) {
        engine::Debug::LogError("DataWrapper: AddAudienceCount argument is negative");
        return;
    }
    auto* settings = ::PlayerData::PlayerSettingsWrapper();
    // The VIP factor and the external multiplier stack: 100 viewers with VIP and a multiplier of
    // 1.5 become 100 * 2 * 1.5 = 300.
    double a = amount * (settings && settings->IsSubscriptionActive() ? 2 : 1);
    if (useMultiply) {
        if (auto* resources = ::PlayerData::ResourcesWrapper())
            a *= resources->Economics().GetExternalMultiply();
    }
    // The factors can push a valid amount past the range of a double, or below 0 with a negative
    // multiplier. Such results become the largest finite value or 0, so a count never shrinks
    // here.
    if (!std::isfinite(a) || a < 0) a = a < 0 ? 0 : std::numeric_limits<double>::max();
    switch (type) {
        case AudienceType::Viewers:
            progressData->ViewersCount = SaturatedSum(progressData->ViewersCount, a);
            break;
        case AudienceType::Subscribers:
            progressData->SubscribersCount = SaturatedSum(progressData->SubscribersCount, a);
            break;
        case AudienceType::Sponsors:
            progressData->SponsorsCount = SaturatedSum(progressData->SponsorsCount, a);
            break;
    }
    AddAudienceCountEvent.Invoke(type);
}

double ProgressDataWrapper::GetAudienceCount(AudienceType type) const {
    switch (type) {
        case AudienceType::Viewers:
            return progressData->ViewersCount;
        case AudienceType::Subscribers:
            return progressData->SubscribersCount;
        case AudienceType::Sponsors:
            return progressData->SponsorsCount;
    }
    engine::Debug::LogError("ProgressDataWrapper: AudienceType not found");
    return 0;
}

int64_t ProgressDataWrapper::GetRoundAudienceCount(AudienceType type) const {
    return ToLong(GetAudienceCount(type));
}

void ProgressDataWrapper::AddPersonCount(PersonType type, int amount) {
    if (amount < 0) {
        engine::Debug::LogError("DataWrapper: AddPersonCount argument is negative");
        return;
    }
    switch (type) {
        case PersonType::Friendliness:
            progressData->Friendliness = amount;
            break;
        case PersonType::Charisma:
            progressData->Charisma = amount;
            break;
        case PersonType::Aggression:
            progressData->Aggression = amount;
            break;
    }
}

int ProgressDataWrapper::GetPersonCount(PersonType type) const {
    switch (type) {
        case PersonType::Friendliness:
            return progressData->Friendliness;
        case PersonType::Charisma:
            return progressData->Charisma;
        case PersonType::Aggression:
            return progressData->Aggression;
    }
    engine::Debug::LogError("ProgressDataWrapper: PersonType not found");
    return 0;
}

// ---- hair colours ----

void ProgressDataWrapper::AddHairColor(int id) {
    if (!IsHairColorBought(id)) progressData->HairColorList.push_back(id);
}

bool ProgressDataWrapper::IsHairColorBought(int id) const {
    const auto& list = progressData->HairColorList;
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Hair can be coloured for both sexes, the face only for a male streamer. Without the info wrapper
// the streamer counts as male.
bool ProgressDataWrapper::IsHairColorPanelAvailable(Data::VisualType type) const {
    auto* info = ::PlayerData::InfoWrapper();
    const bool male = !info || info->Sex() == Data::SexType::Male;
    if (!male) return type == Data::VisualType::Hair;
    return type == Data::VisualType::Hair || type == Data::VisualType::Face;
}

// ---- flags ----

void ProgressDataWrapper::IsAnyNewVisualOpened(bool v) {
    progressData->IsAnyNewVisualOpened = v;
    // A running timer is not restarted, so it keeps measuring from the first new visual. Setting
    // the flag to false does not stop it.
    if (v && !MyTimer::HasCustomeTimer(kNewVisualOpened)) MyTimer::StartCustomeTimer(kNewVisualOpened, false);
}

// ---- VIP day ----

bool ProgressDataWrapper::HasVipPlayDayTimer() const {
    return MyTimer::HasCustomeTimer(kVipPlayDay);
}
void ProgressDataWrapper::StartVipPlayDayTimer() {
    MyTimer::StartCustomeTimer(kVipPlayDay, true);
}
void ProgressDataWrapper::ClearVipPlayDayTimer() {
    MyTimer::StopCustomeTimer(kVipPlayDay);
}
int ProgressDataWrapper::GetCurrentVipPlayDay() const {
    return HasVipPlayDayTimer() ? MyTimer::GetCustomeTimeInDays(kVipPlayDay) : 0;
}

// ---- free spin ----

void ProgressDataWrapper::LockFreeSpin() {
    // Needs synchronised time, because the length depends on it. While a lock already runs the
    // call does nothing, so a second call cannot extend the wait.
    if (!TimeSyncer::IsTimeSyncAndReal() || MyTimer::HasCustomeTimer(kBlockFreeSpin)) return;
    MyTimer::StartCustomeTimer(kBlockFreeSpin, false);
    progressData->BlockFreeSpinTimeSec = TimeSyncer::CalculateFreeSpinResetTime();
}

// Depends on the timer's presence, not on the time left: a lock whose time is up still holds until
// UnlockFreeSpin stops the timer.
bool ProgressDataWrapper::IsFreeSpinAvailable() const {
    return !MyTimer::HasCustomeTimer(kBlockFreeSpin);
}

bool ProgressDataWrapper::IsTimeLeftForFreeSpinPositive() const {
    return progressData->BlockFreeSpinTimeSec - MyTimer::GetCustomeTimeInSeconds(kBlockFreeSpin) >= 0;
}

// Saved length minus elapsed time: 3600 with 3000 elapsed leaves 600 seconds. The result is
// negative once the lock is overdue.
std::chrono::duration<double> ProgressDataWrapper::GetTimeLeftForFreeSpin() const {
    return std::chrono::duration<double>(progressData->BlockFreeSpinTimeSec -
                                         MyTimer::GetCustomeTimeInSeconds(kBlockFreeSpin));
}

bool ProgressDataWrapper::IsBlockFreeSpinTimeUp() const {
    // Unsynchronised time cannot end the lock, so the answer is false until the clock is
    // confirmed.
    if (!TimeSyncer::IsTimeSyncAndReal()) return false;
    return progressData->BlockFreeSpinTimeSec <= MyTimer::GetCustomeTimeInSeconds(kBlockFreeSpin);
}

void ProgressDataWrapper::UnlockFreeSpin() {
    // The same condition as for locking: without synchronised time the timer and the length stay
    // as they are.
    if (!TimeSyncer::IsTimeSyncAndReal()) return;
    progressData->BlockFreeSpinTimeSec = 0;
    MyTimer::StopCustomeTimer(kBlockFreeSpin);
}

void ProgressDataWrapper::MinimizeLockTime() {
    if (!MyTimer::HasCustomeTimer(kBlockFreeSpin)) return;
    // Shortens the wait by moving the end, not the start: with 100 seconds elapsed the length
    // becomes 115, which leaves 15.
    progressData->BlockFreeSpinTimeSec = MyTimer::GetCustomeTimeInSeconds(kBlockFreeSpin) + 15.0;
}

// ---- streams ----

float ProgressDataWrapper::GetStreamEventTime() const {
    float reward = 0.0f;
    auto* results = Data::SlotMachineResultInfo::Instance();
    if (const auto* stream =
            results ? results->GetResultIdByType(Data::SlotMachineRewardType::Stream) : nullptr)
        reward = stream->RewardValue;
    // The reward counts in event times: a stream time of 10, a reward of 2 and an event time of 30
    // give 10 + 2 * 30 = 70.
    return progressData->CurrentStreamTime + reward * Data::Constants::eventInProgressTime();
}

// ---- prestige and resets ----

void ProgressDataWrapper::SetPrestige(int newPrestigeIndex, bool isReset) {
    // Must come before the reset, since the event it raises carries the level that the reset
    // clears.
    prestige.SetPrestige(newPrestigeIndex);
    if (isReset) {
        ::PlayerData::SetDefault(false);
        // Raised after the reset, so listeners read the cleared progress.
        OnResetedEvent.Invoke();
    }
    // Comes last, and without a reset as well, so that income is worked out from the new prestige
    // and the progress that remains.
    if (auto* resources = ::PlayerData::ResourcesWrapper()) resources->Economics().RecalculateIncome();
}

// Writes the fields directly, so neither the progress nor the location event is raised. Both kinds
// of reset clear level, rank, locations, audience and traits; the item wrappers receive isClear
// and decide for themselves what to keep.
void ProgressDataWrapper::SetDefault(bool isClear) {
    auto& d = *progressData;
    d.CurrentLevel = 1;
    d.CurrentLevelProgress = 0;
    // Kept in step with the cleared progress; a stale high value would suppress the announcement
    // of the next level.
    levelProgressOld = 0;
    d.RankIndex = 0;
    d.LocationIndex = 0;
    d.UsedLocationIndexes.clear();
    equipments.SetDefault(isClear);
    visuals.SetDefault(isClear);
    improvements.SetDefault(isClear);
    d.ViewersCount = 0;
    d.SubscribersCount = 0;
    d.SponsorsCount = 0;
    d.Friendliness = 0;
    d.Charisma = 0;
    d.Aggression = 0;
    // Does nothing on a prestige reset, which is how the index just set by SetPrestige survives.
    prestige.SetDefault(isClear);
    d.TapCount = 0;
    d.StreamsIncomePercTotal = 0;
    d.IsSelectCharacterActive = true;
    d.IsFinished = false;
    // What follows belongs to the player and not to one prestige run, so a prestige reset keeps
    // it.
    if (isClear) {
        d.HairColorList.clear();
        // Colour 0 is owned from the start, so it goes back in after the list is cleared.
        AddHairColor(0);
        d.IsRateUsDeactivated = false;
        d.IsFirstInterstitialShown = false;
        d.IsRateGameWasAvailable = false;
        d.ActiveStreamCount = 0;
        d.PositivePerfomanceCount = 2;
    }
}

}  // namespace PlayerSaveData
