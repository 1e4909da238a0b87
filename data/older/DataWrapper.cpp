/*
 * Keeps the older record in memory as currentData, loads it from two alternating files and serves
 * the reads and changes of currency, levels, audience, items, quests and prestige. Init has to run
 * first: it picks a readable copy, completes and upgrades it, then computes the income. Changing
 * methods edit currentData, and many raise a static event. Some save at once; the rest leave it to
 * SaveIfChanged, which compares the record with lastWritten. Prices and values are read from
 * balance tables by name and row. Item and skill changes refresh the income shares.
 */
#include "data/older/DataWrapper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "data/tables/BalanceTables.h"
#include "data/config/Constants.h"
#include "data/older/DataJSON.h"
#include "data/older/DataUpdater.h"
#include "data/config/Key.h"
#include "data/config/MyTimer.h"
#include "data/localization/Localizator.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "progression/StartCustomizationController.h"
#include "services/AdsBehaviour.h"

namespace Data {

using ParameterClass::Eqipment;
using ParameterClass::Improvement;
using ParameterClass::Skill;
using ParameterClass::Visual;

// The events belong to the class, so listeners stay subscribed when ResetInstance drops the
// object.
engine::Event<> DataWrapper::OnResetedEvent;
engine::Event<> DataWrapper::OnSexChangedEvent;
engine::Event<ImprovementsType> DataWrapper::NewImprovementEvent;
engine::Event<VisualType> DataWrapper::NewVisualEvent;
engine::Event<CurrencyType, int64_t> DataWrapper::OnCurrencyChangeEvent;
engine::Event<> DataWrapper::OnSoftCurrencyChangedEvent;
engine::Event<int64_t> DataWrapper::AddSoftCurrencyEvent;
engine::Event<AudienceType> DataWrapper::AddAudienceCountEvent;
engine::Event<> DataWrapper::OnLevelProgressChangedEvent;
engine::Event<> DataWrapper::NewLevelAvailableEvent;
engine::Event<> DataWrapper::NewLevelEvent;
engine::Event<> DataWrapper::NewRankEvent;
engine::Event<> DataWrapper::NoAdsSuccess;
engine::Event<> DataWrapper::OnPrestigeChangedEvent;
engine::Event<> DataWrapper::OnSkinChangedEvent;

namespace {

// A function-local static exists from its first use, whatever order other files' globals are
// initialised in.
std::unique_ptr<DataWrapper>& Storage() {
    static std::unique_ptr<DataWrapper> instance;
    return instance;
}

// Gives null when no tables are present. The helpers below turn that into 0, so a price or value
// can be asked for without a check.
BalanceTables::BalanceTable* Table(const char* name) {
    auto* tables = BalanceTables::BalanceTables::Instance();
    return tables ? (*tables)[name] : nullptr;
}

double Price(const char* name, int level) {
    auto* table = Table(name);
    return table ? table->GetPrice(name, level) : 0.0;
}
double Value(const char* name, int level) {
    auto* table = Table(name);
    return table ? table->GetValue(name, level) : 0.0;
}
double PricePVV(const char* name, int level) {
    auto* table = Table(name);
    return table ? table->GetPricePVV(name, level) : 0.0;
}
double Value1(const char* name, int level) {
    auto* table = Table(name);
    return table ? table->GetValue1(name, level) : 0.0;
}
double Value2LNVV(const char* name, int level) {
    auto* table = Table(name);
    return table ? table->GetValue2LNVV(name, level) : 0.0;
}

// Table values reach prices as whole numbers; out-of-range values saturate rather than wrap.
int64_t Truncate64(double v) {
    if (std::isnan(v)) return 0;
    // 9.2e18 sits just below the int64_t maximum of about 9.223e18, which keeps the cast in range.
    // The cast cuts toward zero: 12.9 becomes 12 and -12.9 becomes -12.
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

std::optional<std::filesystem::file_time_type> WriteTime(const std::string& path) {
    // The error_code overload reports a missing file as nullopt instead of throwing.
    std::error_code ec;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return t;
}

const char* VisualTypeName(VisualType type) {
    static constexpr const char* names[] = {"Body", "Hair",  "Face",  "Glass",
                                            "Neck", "Hands", "Pants", "Shoes"};
    // The enum's number is the index, so a new VisualType needs a name in the array and a higher
    // bound than 8.
    const int i = static_cast<int>(type);
    return i >= 0 && i < 8 ? names[i] : "Unknown";
}

}  // namespace

// Creates the object on first use but loads nothing; Init does that.
DataWrapper& DataWrapper::Instance() {
    auto& instance = Storage();
    if (!instance) instance = std::make_unique<DataWrapper>();
    return *instance;
}

// References taken from an earlier Instance() call dangle after this, and the object made next
// needs its own Init.
void DataWrapper::ResetInstance() {
    Storage().reset();
}

// ---- files ----

void DataWrapper::Init() {
    if (isInited) return;
    SetPaths();
    // The upgrade works on currentData, so reading comes first. isInited is raised after both,
    // which keeps SaveIfChanged idle until the record is complete.
    ReadFiles();
    DataUpdater::Instance().UpdateOldData();
    isInited = true;
    // A loaded record brings its lists without passing through the Add methods, so the income has
    // to be computed from them here.
    RecalculateIncome();
}

void DataWrapper::SetPaths() {
    persistentDataPath = engine::Application::persistentDataPath();
    mainFilePath = engine::Files::Join(persistentDataPath, MainFileName);
    backupFilePath = engine::Files::Join(persistentDataPath, BackupFileName);
    engine::Debug::Log("Save data path: " + persistentDataPath);
}

// Reads both copies before choosing, so that being readable counts before being newer. The choice
// then sets isBackupSave, unreadable files are moved away, and the first-launch steps complete and
// save the record.
void DataWrapper::ReadFiles() {
    std::string mainError;
    std::string backupError;
    auto mainRecord = DataJSON::LoadData<Data>(mainFilePath, &mainError);
    auto backupRecord = DataJSON::LoadData<Data>(backupFilePath, &backupError);
    // A missing file is normal, while one that exists but gave no record is reported and kept. The
    // load result alone is empty in both cases, hence the separate test.
    const bool mainExists = engine::Files::Exists(mainFilePath);
    const bool backupExists = engine::Files::Exists(backupFilePath);
    if (mainExists && !mainRecord)
        engine::Debug::LogError("Incorrect Json: " + mainFilePath + " (" + mainError + ")");
    if (backupExists && !backupRecord)
        engine::Debug::LogError("Incorrect Json: " + backupFilePath + " (" + backupError + ")");

    bool backupWins = false;
    if (mainRecord && backupRecord) {
        const auto mainTime = WriteTime(mainFilePath);
        const auto backupTime = WriteTime(backupFilePath);
        // The backup has to be strictly newer. With main written at second 5 and backup at second
        // 7 the backup is loaded; on a tie, or when a time cannot be read, main is.
        backupWins = mainTime && backupTime && *backupTime > *mainTime;
    } else if (backupRecord) {
        backupWins = true;
    }

    // A moved-from optional still reports has_value, so the tests of mainRecord and backupRecord
    // further down stay correct.
    std::optional<Data> chosen = backupWins ? std::move(backupRecord) : std::move(mainRecord);
    bool hasRecord = chosen.has_value();
    if (hasRecord) {
        currentData = std::move(*chosen);
        // The first write goes to the copy that lost, so the copy just loaded stays until a newer one exists.
        isBackupSave = !backupWins;
    } else {
        // With nothing loaded, FirstLaunchSetup writes the main file and FirstLaunchStep then
        // writes the backup.
        isBackupSave = false;
    }
    // A copy that exists but cannot be read may still be rescued by hand: it is never written over, whether
    // the other copy is good or not.
    if (mainExists && !mainRecord) KeepAside(mainFilePath);
    if (backupExists && !backupRecord) KeepAside(backupFilePath);

    if (!hasRecord) {
        currentData = Data{};
        // Starting at update_0_45 makes UpdateOldData return at once for a new record.
        currentData.updateDataType = UpdateDataType::update_0_45;
        FirstLaunchSetup();
    }
    // Runs for loaded records too and ends in a save, so a start also renews the copy that was not
    // loaded.
    FirstLaunchStep();
}

// Renames the file within its own folder. The name with the plain time stamp is tried first, then
// the same with -1, -2 and so on, so a file kept earlier in the same second is not replaced.
void DataWrapper::KeepAside(const std::string& path) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (int n = 0; n < 1000; ++n) {
        std::string target =
            path + ".unreadable-" + std::to_string(seconds) + (n ? "-" + std::to_string(n) : "");
        if (engine::Files::Exists(target)) continue;
        std::error_code ec;
        std::filesystem::rename(path, target, ec);
        if (ec) {
            engine::Debug::LogError("DataWrapper: could not keep " + path + " aside: " + ec.message());
        } else {
            engine::Debug::LogWarning("DataWrapper: unreadable copy kept as " + target);
        }
        return;
    }
}

// Also used by ResetDataWithNewPrestige, which puts the kept fields back afterwards. Both callers
// run FirstLaunchStep next, which this method counts on to complete and store the record.
void DataWrapper::FirstLaunchSetup() {
    currentData.InitUniversalParameters();
    SetCurrency(CurrencyType::Hard, Constants::HardMoneyStartAmount());
    // The level is set before SetLevelProgress, whose target check reads the row after the current
    // level, here row 2.
    currentData.currentLevel = 1;
    if (currentData.maxLevel <= 0) currentData.maxLevel = 1;
    SetLevelProgress(0);
    // The skills are not in this write; FirstLaunchStep stores them with the next one.
    SaveData();
    // Skills start at level 0, which already counts as bought because a missing skill reads as -1.
    // The loop needs the enum to run from 0 to Strategy without gaps.
    for (int i = 0; i <= static_cast<int>(SkillType::Strategy); ++i) AddSkill(static_cast<SkillType>(i));
    MyTimer::StartCustomeTimer("BlockPrestige", false);
    StartCustomizationController::isActivateOnStart = true;
}

// Completes what every record needs (clothing slots, a hair colour, the first prestige), then writes it.
void DataWrapper::FirstLaunchStep() {
    CompleteVisuals();
    if (currentData.HairColorList.empty()) currentData.HairColorList.push_back(0);
    if (currentData.prestigeActivatedList.empty()) currentData.prestigeActivatedList.push_back(1);
    SaveData();
}

void DataWrapper::CompleteVisuals() {
    if (currentData.visualList.empty()) {
        for (int i = 0; i <= static_cast<int>(VisualType::Shoes); ++i) AddVisual(static_cast<VisualType>(i));
    }
    // The first slot stands for the whole list: if it has no items, item 0 is added to the slots
    // and put on. front() is valid because the step above has filled an empty list.
    if (currentData.visualList.front().availableItemList.empty()) {
        for (auto& visual : currentData.visualList) {
            visual.AddItem(0);
            visual.SetActiveItemId(0);
        }
    }
}

// Writes the two files in turn, so the previous save survives in one while the other is replaced.
// On failure isBackupSave and lastWritten stay as they were: the next attempt goes to the same
// file, and SaveIfChanged still sees the changes.
bool DataWrapper::SaveData() {
    // A save can come before Init, when the paths are still empty.
    if (mainFilePath.empty()) SetPaths();
    const std::string& path = isBackupSave ? backupFilePath : mainFilePath;
    std::string text = DataJSON::ToText(currentData);
    std::string error;
    if (!engine::Files::WriteAtomic(path, text, &error)) {
        engine::Debug::LogError("DataWrapper: could not write " + path + ": " + error);
        return false;
    }
    // The newer copy wins at the next start, but file times are only as fine as the kernel's clock tick:
    // two writes in one tick would tie. Keep the copy just written strictly newer than the other one.
    const std::string& other = isBackupSave ? mainFilePath : backupFilePath;
    const auto writtenTime = WriteTime(path);
    const auto otherTime = WriteTime(other);
    // If both files carry time T, the one just written becomes T plus one microsecond, and
    // ReadFiles picks it. This also covers a system clock set back between two saves, which would
    // make the new file look older.
    if (writtenTime && otherTime && *writtenTime <= *otherTime) {
        std::error_code ec;
        std::filesystem::last_write_time(path, *otherTime + std::chrono::microseconds(1), ec);
        // The record is already on disk here, so a failure to set the time is a warning and the
        // save still counts.
        if (ec) engine::Debug::LogWarning("DataWrapper: could not order the copies by time: " + ec.message());
    }
    RememberWritten();
    isBackupSave = !isBackupSave;
    return true;
}

// A copy of what was written, with quests copied too: a quest is advanced through the very record in the
// list, which the copy must not share.
void DataWrapper::RememberWritten() {
    lastWritten = currentData;
    for (auto& quest : lastWritten->questList)
        if (quest) quest = std::make_shared<BaseQuestData>(*quest);
}

bool DataWrapper::SaveIfChanged() {
    // Before Init currentData has not been loaded, and writing it could replace a good copy on
    // disk. Returning true tells the caller that nothing failed.
    if (!isInited) return true;
    // lastWritten is empty until a save succeeds, so until then this goes on to write.
    if (lastWritten && SameSaved(currentData, *lastWritten)) return true;
    return SaveData();
}

void DataWrapper::SaveChangesThrottled(double nowSeconds) {
    // A negative lastThrottleTime lets the call through without waiting. The time is stored
    // whatever the save returns, so a failed write is tried again after ThrottleSeconds, not on
    // the next call.
    if (lastThrottleTime >= 0 && nowSeconds - lastThrottleTime < ThrottleSeconds) return;
    lastThrottleTime = nowSeconds;
    SaveIfChanged();
}

// ---- currencies ----

int64_t DataWrapper::GetCurrency(CurrencyType type) const {
    if (type == CurrencyType::Soft) return currentData.currencySoft;
    if (type == CurrencyType::Hard) return currentData.currencyHard;
    return 0;
}

// The field changes before the events are raised, so listeners that read the balance get the new
// one. Types other than Hard and Soft are ignored.
void DataWrapper::SetCurrency(CurrencyType type, int64_t amount) {
    if (type == CurrencyType::Hard) {
        currentData.currencyHard = amount;
        OnCurrencyChangeEvent.Invoke(CurrencyType::Hard, currentData.currencyHard);
    } else if (type == CurrencyType::Soft) {
        currentData.currencySoft = amount;
        OnCurrencyChangeEvent.Invoke(CurrencyType::Soft, currentData.currencySoft);
        OnSoftCurrencyChangedEvent.Invoke();
    }
}

// A negative amount spends. For a soft currency gain AddSoftCurrencyEvent comes after the two
// events of SetCurrency; spending does not raise it.
void DataWrapper::ChangeCurrency(CurrencyType type, int64_t amount) {
    if (type == CurrencyType::Hard) {
        SetCurrency(type, currentData.currencyHard + amount);
    } else if (type == CurrencyType::Soft) {
        SetCurrency(type, currentData.currencySoft + amount);
        if (amount > 0) AddSoftCurrencyEvent.Invoke(amount);
    }
}

// Zero passes the test and still raises the change events, though not AddSoftCurrencyEvent.
void DataWrapper::AddSoftCurrency(int64_t amount) {
    if (amount < 0) {
        engine::Debug::LogError("DataWrapper: AddSoftCurrency() argument is negative");
        return;
    }
    ChangeCurrency(CurrencyType::Soft, amount);
}

void DataWrapper::AddHardCurrency(int64_t amount) {
    if (amount < 0) {
        engine::Debug::LogError("DataWrapper: AddHardCurrency() argument is negative");
        return;
    }
    ChangeCurrency(CurrencyType::Hard, amount);
}

// ---- level and rank ----

void DataWrapper::SetLevel(int value) {
    currentData.currentLevel = value;
    CheckMaxLevel();
}

// maxLevel climbs with the level but does not fall with it. ResetDataWithNewPrestige relies on
// that when it carries the value over to a record back at level 1.
void DataWrapper::CheckMaxLevel() {
    if (currentData.maxLevel < currentData.currentLevel) currentData.maxLevel = currentData.currentLevel;
}

// Works even while progress is paused, unlike IncLevelProgress, and runs the same target check
// afterwards.
void DataWrapper::SetLevelProgress(int64_t value) {
    currentData.currentLevelProgress = value;
    OnLevelProgressChangedEvent.Invoke();
    CheckLevelTarget();
}

void DataWrapper::IncLevelProgress(int64_t value) {
    if (isProgressOnPause) return;
    if (value <= 0) {
        engine::Debug::LogError("DataWrapper: IncLevelProgress() argument is negative");
        return;
    }
    currentData.currentLevelProgress += value;
    OnLevelProgressChangedEvent.Invoke();
    CheckLevelTarget();
}

// Reaching the target announces the level and stops further gains, but does not raise the level;
// LevelUp does. With a target of 500, progress of 499 passes quietly and 500 triggers.
void DataWrapper::CheckLevelTarget() {
    if (currentData.currentLevelProgress >= GetTargetLevelValue()) {
        NewLevelAvailableEvent.Invoke();
        isProgressOnPause = true;
    }
}

void DataWrapper::ResetLevelProgress() {
    SetLevelProgress(0);
    SaveData();
}

// Progress is cleared after IncLevel, so the target check uses the raised level. The save comes
// before NewLevelEvent, so it is attempted before listeners react.
void DataWrapper::LevelUp() {
    IncLevel();
    SetLevelProgress(0);
    SaveData();
    NewLevelEvent.Invoke();
}

// The row after the current level holds the target: at level 4, row 5 is read. Without a table the
// target is 0, which GetLevelProgressNormalized handles separately.
int64_t DataWrapper::GetTargetLevelValue() const {
    return Truncate64(Price("LevelUp", currentData.currentLevel + 1));
}

int32_t DataWrapper::GetNewLevelRewardAmount() const {
    // Reads the row of the current level, not the next one. A value of 100 with prestige value 1.5
    // and a running event gives 100 * 1.5 * 2 = 300.
    const double amount = Value("LevelUp", currentData.currentLevel) * GetExternalMultiply();
    // The negated test also catches NaN, which would pass a plain check for amounts of 0 or less.
    if (!(amount > 0.0)) return 0;
    if (amount >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(amount);
}

// Changes memory only; storing the new rank is left to a later save.
void DataWrapper::RankUp() {
    ++currentData.rankIndex;
    NewRankEvent.Invoke();
}

namespace {
std::string RankName(int index) {
    return Kestrova::Localization::Localizator::Get("rank_" + std::to_string(index));
}
// The next rank's index, or none once it would be past the table's last rank.
std::optional<int> NextRank(int rankIndex) {
    auto* table = Table("Rank");
    const int maxLevel = table ? table->MaxLevel("Rank") : 0;
    // With a last rank of 12, rank 11 gives 12 and rank 12 gives none. Without a table the limit
    // is 0, so ranks from 0 up give none.
    if (rankIndex + 1 > maxLevel) return std::nullopt;
    return rankIndex + 1;
}
}  // namespace

std::string DataWrapper::GetCurrentRankName() const {
    return RankName(currentData.rankIndex);
}

// Reads the same rank as GetCurrentRankName, as this record always has.
std::string DataWrapper::GetPreviousRankName() const {
    return RankName(currentData.rankIndex);
}

std::string DataWrapper::GetPreviousRankIndex() const {
    if (currentData.rankIndex == 0) return "0";
    if (currentData.rankIndex < 0) return {};
    auto* table = Table("Rank");
    return table ? std::to_string(table->GetRankLevel("Rank", currentData.rankIndex)) : std::string();
}

std::string DataWrapper::GetNextRankName() const {
    const std::optional<int> next = NextRank(currentData.rankIndex);
    return next ? RankName(*next) : std::string();
}

std::string DataWrapper::GetNextRankIndex() const {
    const std::optional<int> next = NextRank(currentData.rankIndex);
    if (!next) return {};
    // For ranks from 0 up NextRank gives a value only when the table exists, so the pointer is not
    // tested again.
    return std::to_string(Table("Rank")->GetRankLevel("Rank", *next));
}

// ---- audience and traits ----

void DataWrapper::SetAudienceCount(AudienceType type, double amount) {
    // A type other than Subscribers or Sponsors falls through to viewers, in step with
    // GetAudienceCount. ChangeAudienceCount needs both to pick the same field.
    if (type == AudienceType::Subscribers)
        currentData.subscribersCount = amount;
    else if (type == AudienceType::Sponsors)
        currentData.sponsorsCount = amount;
    else
        currentData.viewersCount = amount;
}

void DataWrapper::ChangeAudienceCount(AudienceType type, double amount) {
    SetAudienceCount(type, GetAudienceCount(type) + amount);
}

void DataWrapper::AddAudienceCount(AudienceType type, double amount) {
    // The negated comparison turns away NaN as well as zero and negative amounts, so a bad amount
    // cannot spoil the stored count.
    if (!(amount > 0)) {
        engine::Debug::LogError("DataWrapper: AddAudienceCount() argument is negative");
        return;
    }
    // The gain is scaled here, while ChangeAudienceCount adds what it is given: 10 with prestige
    // value 1.5 and a running event adds 30.
    ChangeAudienceCount(type, amount * GetExternalMultiply());
    AddAudienceCountEvent.Invoke(type);
}

double DataWrapper::GetAudienceCount(AudienceType type) const {
    if (type == AudienceType::Subscribers) return currentData.subscribersCount;
    if (type == AudienceType::Sponsors) return currentData.sponsorsCount;
    return currentData.viewersCount;
}

// Cuts the fraction instead of rounding to the nearest: 99.9 gives 99.
int64_t DataWrapper::GetRoundAudienceCount(AudienceType type) const {
    return Truncate64(GetAudienceCount(type));
}

int DataWrapper::GetPersonCount(PersonType type) const {
    if (type == PersonType::Friendliness) return currentData.friendliness;
    if (type == PersonType::Charisma) return currentData.charisma;
    return currentData.aggression;
}

void DataWrapper::SetPersonCount(PersonType type, int amount) {
    if (type == PersonType::Friendliness)
        currentData.friendliness = amount;
    else if (type == PersonType::Charisma)
        currentData.charisma = amount;
    else
        currentData.aggression = amount;
}

void DataWrapper::AddPersonCount(PersonType type, int amount) {
    if (amount <= 0) {
        engine::Debug::LogError("DataWrapper: AddPersonCount() argument is negative");
        return;
    }
    const double v = amount * GetExternalMultiply();
    SetPersonCount(type, v >= 2147483647.0 ? std::numeric_limits<int>::max() : static_cast<int>(v));
}

// The prestige row's value times the event factor. Without a Prestige table the product is 0, and
// so are the gains scaled by it.
double DataWrapper::GetExternalMultiply() const {
    return Value("Prestige", currentData.prestigeIndex) * Multiply();
}

// The presence of the timer alone decides: gains double while it exists.
int DataWrapper::Multiply() const {
    return MyTimer::HasCustomeTimer("EventInProgressKey") ? 2 : 1;
}

// ---- items ----

bool DataWrapper::IsEquipmentBought(EquipmentType type) const {
    return GetEquipmentLevel(type) >= 0;
}

// -1 marks a type that is not owned, and IsEquipmentBought relies on it. Skills and visuals follow
// the same rule.
int DataWrapper::GetEquipmentLevel(EquipmentType type) const {
    for (const auto& e : currentData.eqipmentList)
        if (e.type == type) return e.level;
    return -1;
}

// Check IsEquipmentBought first: a second entry of a type would be hidden from level lookups,
// which stop at the first match, yet still add to equipShare.
void DataWrapper::AddEquipment(EquipmentType type) {
    currentData.eqipmentList.emplace_back(type, 1);
    RecalculateIncome();
}

// Has no effect on a type that is not owned. The income is refreshed because equipShare is built
// from the entries' levels.
void DataWrapper::IncEquipmentLevel(EquipmentType type) {
    for (auto& e : currentData.eqipmentList) {
        if (e.type == type) {
            e.IncUpgradeProgress();
            RecalculateIncome();
            return;
        }
    }
}

bool DataWrapper::IsSkillBought(SkillType type) const {
    return GetSkillLevel(type) >= 0;
}

int DataWrapper::GetSkillLevel(SkillType type) const {
    for (const auto& s : currentData.skillList)
        if (s.type == type) return s.level;
    return -1;
}

// Skills begin at level 0 where equipment and visuals begin at 1. That is why their income and
// upgrade rows are shifted by one more.
void DataWrapper::AddSkill(SkillType type) {
    currentData.skillList.emplace_back(type, 0);
    RecalculateIncome();
}

void DataWrapper::IncSkillLevel(SkillType type) {
    for (auto& s : currentData.skillList) {
        if (s.type == type) {
            s.IncSkill();
            RecalculateIncome();
            return;
        }
    }
}

int64_t DataWrapper::GetSkillPrice(SkillType type) const {
    // The first price goes by type, not level: type 0 reads row 2 and type 3 reads row 5.
    return Truncate64(Price("Skills", static_cast<int>(type) + 2));
}

int64_t DataWrapper::GetSkillUpgradePrice(SkillType type) const {
    // Level n earns by row n + 1, so the upgrade to the next level is priced in row n + 2: a skill
    // at level 3 reads row 5.
    return Truncate64(PricePVV("Skills", GetSkillLevel(type) + 2));
}

bool DataWrapper::IsSkillNextLevelVerified(SkillType type) const {
    // True when the row used by GetSkillUpgradePrice is a multiple of five: level 3 gives 5, level
    // 8 gives 10.
    return (GetSkillLevel(type) + 2) % 5 == 0;
}

bool DataWrapper::IsSkillAvailableForRewardAds(SkillType type) const {
    // SetAdsEnable raises isFreeReward when ads are switched off, and such players get no video
    // offer here.
    return !currentData.isFreeReward && IsSkillNextLevelVerified(type);
}

bool DataWrapper::IsVisualBought(VisualType type) const {
    return GetVisualLevel(type) >= 0;
}

int DataWrapper::GetVisualLevel(VisualType type) const {
    for (const auto& v : currentData.visualList)
        if (v.type == type) return v.level;
    return -1;
}

// Makes item 0 active without calling AddItem. CompleteVisuals and UpdateOldData add that item
// when they find the slot's list empty.
void DataWrapper::AddVisual(VisualType type) {
    Visual visual(type, 1);
    visual.activeItemId = 0;
    currentData.visualList.push_back(std::move(visual));
    RecalculateIncome();
}

bool DataWrapper::IsImprovementBought(ImprovementsType type) const {
    return std::any_of(currentData.improvementList.begin(), currentData.improvementList.end(),
                       [type](const Improvement& i) { return i.type == type; });
}

// The event comes last, so listeners find both the new entry and the refreshed income.
void DataWrapper::AddImprovement(ImprovementsType type) {
    currentData.improvementList.emplace_back(type);
    RecalculateIncome();
    NewImprovementEvent.Invoke(type);
}

void DataWrapper::AddItemInAvailableList(VisualType type, int id) {
    for (auto& v : currentData.visualList) {
        if (v.type != type) continue;
        v.AddItem(id);
        engine::Debug::Log("AddItemInAvailableList type = " + std::string(VisualTypeName(type)) +
                           " id = " + std::to_string(id));
    }
}

void DataWrapper::SetCurrentVisualId(VisualType type, int id) {
    for (auto& v : currentData.visualList) {
        if (v.type == type) {
            v.SetActiveItemId(id);
            return;
        }
    }
}

int DataWrapper::GetCurrentVisualId(VisualType type) const {
    for (const auto& v : currentData.visualList)
        if (v.type == type) return v.activeItemId;
    return -1;
}

int DataWrapper::GetEquipmentMaxLevel(EquipmentType type) const {
    // The value column of EquipmentPrefs holds the highest level, one row per type, with type 0 in
    // row 1.
    return static_cast<int>(Truncate64(Value("EquipmentPrefs", static_cast<int>(type) + 1)));
}
int64_t DataWrapper::GetEquipmentPrice(EquipmentType type) const {
    return Truncate64(Price("EquipmentPrefs", static_cast<int>(type) + 1));
}
int64_t DataWrapper::GetEquipmentUpgradePrice(EquipmentType type) const {
    // Priced by the level to be reached: an item at level 4 reads row 5.
    return Truncate64(PricePVV("Equipments", GetEquipmentLevel(type) + 1));
}
float DataWrapper::GetEquipmentUpgradeProgress(EquipmentType type) const {
    for (const auto& e : currentData.eqipmentList)
        if (e.type == type) return e.GetCurrentUpgradeProgress();
    return 0.0f;
}

namespace {
// Shared rule: a first purchase needs the price; an upgrade needs its price, or a rewarded video at
// milestones.
bool CanBuy(bool bought, bool atMaximum, double balance, int64_t firstPrice, int64_t upgradePrice,
            bool byVideo) {
    // Something not yet owned is judged by its first price alone, so atMaximum, the upgrade price
    // and the video offer do not matter for it.
    if (!bought) return balance >= static_cast<double>(firstPrice);
    if (atMaximum) return false;
    if (balance >= static_cast<double>(upgradePrice)) return true;
    // The ad service is asked last, once the balance has fallen short at a milestone.
    return byVideo && AdsBehaviour::CanShowRewardVideo();
}
}  // namespace

bool DataWrapper::CanBuyEquipment(EquipmentType type) const {
    const bool bought = IsEquipmentBought(type);
    // Using >= also blocks a level above the table's maximum. Without the EquipmentPrefs table the
    // maximum is 0, so an owned item counts as fully upgraded.
    return CanBuy(bought, bought && GetEquipmentLevel(type) >= GetEquipmentMaxLevel(type),
                  static_cast<double>(currentData.currencySoft), GetEquipmentPrice(type),
                  bought ? GetEquipmentUpgradePrice(type) : 0, IsEquipmentAvailableForRewardAds(type));
}
bool DataWrapper::CanBuySkill(SkillType type) const {
    const bool bought = IsSkillBought(type);
    return CanBuy(bought, GetSkillLevel(type) == GetSkillMaxLevel(),
                  static_cast<double>(currentData.currencySoft), GetSkillPrice(type),
                  bought ? GetSkillUpgradePrice(type) : 0, IsSkillAvailableForRewardAds(type));
}
int64_t DataWrapper::GetVisualPrice(VisualType type) const {
    // Visuals share the Skills table with skills, but type 0 starts at row 1 here and at row 2 in
    // GetSkillPrice.
    return Truncate64(Price("Skills", static_cast<int>(type) + 1));
}
int64_t DataWrapper::GetVisualUpgradePrice(VisualType type) const {
    // Visuals start at level 1, so the next level's row is the level plus 1, against plus 2 for
    // skills.
    return Truncate64(PricePVV("Skills", GetVisualLevel(type) + 1));
}
float DataWrapper::GetVisualUpgradeProgress(VisualType type) const {
    for (const auto& v : currentData.visualList)
        if (v.type == type) return v.GetCurrentUpgradeProgress();
    return 0.0f;
}
void DataWrapper::IncVisualLevel(VisualType type) {
    for (auto& v : currentData.visualList) {
        if (v.type == type) {
            v.IncUpgradeProgress();
            RecalculateIncome();
            return;
        }
    }
}
bool DataWrapper::CanBuyVisual(VisualType type) const {
    const bool bought = IsVisualBought(type);
    return CanBuy(bought, GetVisualLevel(type) == GetVisualMaxLevel(),
                  static_cast<double>(currentData.currencySoft), GetVisualPrice(type),
                  bought ? GetVisualUpgradePrice(type) : 0, IsVisualAvailableForRewardAds(type));
}
int64_t DataWrapper::GetImprovementPrice(ImprovementsType type) const {
    auto* table = Table("Improvements");
    return table ? Truncate64(table->GetValue1LNVV("Improvements", static_cast<int>(type) + 1)) : 0;
}
// Improvements have no levels, so owning one rules out buying it again.
bool DataWrapper::CanBuyImprovement(ImprovementsType type) const {
    return !IsImprovementBought(type) &&
           static_cast<double>(currentData.currencySoft) >= static_cast<double>(GetImprovementPrice(type));
}
// The pointer leads into visualList and goes stale when AddVisual grows that list or a prestige
// reset replaces the record. A type that is not owned gives null.
std::vector<ParameterClass::VisualItem>* DataWrapper::GetVisualItemList(VisualType type) {
    for (auto& v : currentData.visualList)
        if (v.type == type) return &v.availableItemList;
    return nullptr;
}
bool DataWrapper::IsItemInAvailable(VisualType type, int id) const {
    for (const auto& v : currentData.visualList)
        if (v.type == type && v.IsItemAvailable(id)) return true;
    return false;
}
bool DataWrapper::HasNotViewedItems(VisualType type) const {
    for (const auto& v : currentData.visualList)
        if (v.type == type) return v.HasNotViewedItems();
    return false;
}
bool DataWrapper::IsItemNotViewed(VisualType type, int id) const {
    for (const auto& v : currentData.visualList)
        if (v.type == type && !v.IsAvailableItemViewed(id)) return true;
    return false;
}

bool DataWrapper::IsHairColorPanelAvailable(VisualType type) const {
    if (currentData.sex == SexType::Female) return type == VisualType::Hair;
    return type == VisualType::Hair || type == VisualType::Face;
}
bool DataWrapper::IsPrestigeIncreaseAvailable() const {
    // The price column of the Prestige table is compared with the player's level, not with money:
    // if the next row holds 50, level 50 is enough and level 49 is not.
    return Price("Prestige", currentData.prestigeIndex + 1) <= currentData.currentLevel;
}
bool DataWrapper::IsPrestigeAvailable(int index) const {
    return Price("Prestige", index) <= currentData.currentLevel;
}
int DataWrapper::GetPrestigeLevel(int index) const {
    return static_cast<int>(Truncate64(Price("Prestige", index)));
}
double DataWrapper::GetPrestigeMultiply(int index) const {
    return Value("Prestige", index);
}

float DataWrapper::GetLevelProgressNormalized() const {
    const int64_t target = GetTargetLevelValue();
    if (target == 0) return 0.0f;  // no target row: nothing to measure against
    // Divided as doubles, because 250 / 500 in integers would give 0 instead of 0.5. The result is
    // not clamped, so progress past the target gives more than 1.
    return static_cast<float>(static_cast<double>(currentData.currentLevelProgress) /
                              static_cast<double>(target));
}

float DataWrapper::GetNextRankProgress() const {
    auto* table = Table("Rank");
    const int maxLevel = table ? table->MaxLevel("Rank") : 0;
    // The last rank shows as full. For ranks from 0 up this return also covers a missing table,
    // whose limit is 0, so the pointer can be used below.
    if (currentData.rankIndex >= maxLevel) return 1.0f;
    // Rank 0 is measured in steps of five levels: level 3 gives 0.6.
    if (currentData.rankIndex == 0) return static_cast<float>(currentData.currentLevel % 5) / 5.0f;
    const int opening = table->GetRankLevel("Rank", currentData.rankIndex);
    // Later ranks are measured in steps of ten from their opening level: opened at 15, level 22
    // gives 7 / 10 = 0.7.
    return static_cast<float>((currentData.currentLevel - opening) % 10) / 10.0f;
}

// ---- quests ----

namespace {
// The result is a new vector over the same shared quests, in list order. Editing a quest through
// it edits the record, while adding to or erasing from the vector leaves questList as it is.
std::vector<std::shared_ptr<BaseQuestData>> OfType(const std::vector<std::shared_ptr<BaseQuestData>>& list,
                                                   QuestGeneralType type) {
    std::vector<std::shared_ptr<BaseQuestData>> found;
    for (const auto& q : list)
        if (q && q->generalType == type) found.push_back(q);
    return found;
}
}  // namespace

std::vector<std::shared_ptr<BaseQuestData>> DataWrapper::GetAllGeneralQuests() const {
    return OfType(currentData.questList, QuestGeneralType::Main);
}
std::vector<std::shared_ptr<BaseQuestData>> DataWrapper::GetAllChellangeQuests() const {
    return OfType(currentData.questList, QuestGeneralType::Challenge);
}
// AddQuest appends, so the front is the main quest added earliest and the back, used by
// GetLastGeneralQuest, the latest. Null when there is none.
std::shared_ptr<BaseQuestData> DataWrapper::GetFirstGeneralQuest() const {
    auto all = GetAllGeneralQuests();
    return all.empty() ? nullptr : all.front();
}
std::shared_ptr<BaseQuestData> DataWrapper::GetLastGeneralQuest() const {
    auto all = GetAllGeneralQuests();
    return all.empty() ? nullptr : all.back();
}
std::shared_ptr<BaseQuestData> DataWrapper::GetLastChellangeQuest() const {
    auto all = GetAllChellangeQuests();
    return all.empty() ? nullptr : all.back();
}

// The record shares the quest with the caller, so later changes through the caller's pointer reach
// the next save.
void DataWrapper::AddQuest(std::shared_ptr<BaseQuestData> questData) {
    if (!questData) return;
    currentData.questList.push_back(std::move(questData));
}

// Matches by pointer, not by content: a copy with equal fields removes nothing. Use the overload
// with an id when the original pointer is not at hand.
void DataWrapper::RemoveQuest(const std::shared_ptr<BaseQuestData>& questData) {
    auto& list = currentData.questList;
    auto it = std::find(list.begin(), list.end(), questData);
    if (it != list.end()) list.erase(it);
}

void DataWrapper::RemoveQuest(int id) {
    // Erases every quest with this id, not just the first, and leaves empty pointers in place.
    std::erase_if(currentData.questList, [id](const auto& q) { return q && q->id == id; });
}

// Raises no event and does not save; SaveIfChanged notices the change because lastWritten holds
// its own copies of the quests.
void DataWrapper::SetQuestProgress(int id, double newProgress) {
    for (auto& q : currentData.questList)
        if (q && q->id == id) q->progressValue = newProgress;
}

// ---- identity, hair, flags, prestige ----

void DataWrapper::SetSex(SexType type) {
    currentData.sex = type;
    OnSexChangedEvent.Invoke();
}

void DataWrapper::SetSkin(SkinType type) {
    currentData.skin = type;
    OnSkinChangedEvent.Invoke();
}

// Keeps ids unique, so buying a colour twice leaves one entry.
void DataWrapper::AddHairColor(int id) {
    if (!IsHairColorBought(id)) currentData.HairColorList.push_back(id);
}

bool DataWrapper::IsHairColorBought(int id) const {
    return std::find(currentData.HairColorList.begin(), currentData.HairColorList.end(), id) !=
           currentData.HairColorList.end();
}

// true means ads are on, so the stored flag is the inverse. The early return keeps NoAdsSuccess
// from being raised again when nothing changes; silent suppresses that event but not the three
// flags.
void DataWrapper::SetAdsEnable(bool value, bool silent) {
    const bool newNoAds = !value;
    if (newNoAds == currentData.noAds) return;
    currentData.noAds = newNoAds;
    currentData.isInterstitialBlocked = newNoAds;
    currentData.isFreeReward = newNoAds;
    if (newNoAds && !silent) NoAdsSuccess.Invoke();
}

// The index is stored before the reset, which copies it from the old record into the new one.
// Listeners of OnPrestigeChangedEvent still see the old progress; OnResetedEvent follows once it
// is gone.
void DataWrapper::SetPrestige(int index) {
    currentData.prestigeIndex = index;
    currentData.prestigeActivatedList.push_back(index);
    SaveData();
    OnPrestigeChangedEvent.Invoke();
    ResetDataWithNewPrestige();
}

bool DataWrapper::WasPrestigeActivated(int index) const {
    const auto& list = currentData.prestigeActivatedList;
    return std::find(list.begin(), list.end(), index) != list.end();
}

void DataWrapper::StartPrestigeBlockTimer() {
    MyTimer::StartCustomeTimer("BlockPrestige", false);
}

void DataWrapper::ResetDataWithNewPrestige() {
    MyTimer::StopCustomeTimer("EventInProgressKey");
    MyTimer::StopCustomeTimer("EventWaitingKey");
    // These marks live in the preferences, not in the record, so replacing currentData would leave
    // them set.
    for (int i = 0; i <= 7; ++i) engine::Preferences::SetInt("location" + std::to_string(i) + "used", 0);
    const Data kept = currentData;
    currentData = Data{};
    currentData.updateDataType = UpdateDataType::update_0_45;
    FirstLaunchSetup();
    FirstLaunchStep();
    // Put back after the setup steps, which give the start amount of hard currency and a maxLevel
    // of 1. Fields not restored here, such as soft currency, location and quests, start over.
    currentData.currencyHard = kept.currencyHard;
    currentData.maxLevel = kept.maxLevel;
    currentData.prestigeIndex = kept.prestigeIndex;
    currentData.prestigeActivatedList = kept.prestigeActivatedList;
    currentData.HairColorList = kept.HairColorList;
    currentData.noAds = kept.noAds;
    currentData.isInterstitialBlocked = kept.isInterstitialBlocked;
    currentData.isFreeReward = kept.isFreeReward;
    SaveData();
    // The setup steps computed the income while prestigeIndex was at its default of 1, so it is
    // computed again with the kept index.
    RecalculateIncome();
    OnResetedEvent.Invoke();
}

// Asking has a side effect: when no timer exists, the call starts it and returns 0. Later calls
// read the days from that timer.
int DataWrapper::GetRetentionDay() {
    const std::string key = Key::Timer.PlayDay;
    if (MyTimer::HasCustomeTimer(key)) return MyTimer::GetCustomeTimeInDays(key);
    MyTimer::StartCustomeTimer(key, false);
    return 0;
}

// Rebuilds the shares from the lists instead of adjusting them, so repeated calls do not pile up.
// The entries' level or type picks the table rows, which is why the methods that change them end
// up here.
void DataWrapper::RecalculateIncome() {
    const double base = Value2LNVV("Locations", currentData.locationIndex + 1);
    // The base loses its fraction, so 12.7 counts as 12. The limits come first because casting an
    // out-of-range double to int is undefined.
    baseIncome = base >= 2147483647.0
                     ? 2147483647.0f
                     : (base <= -2147483648.0 ? -2147483648.0f : static_cast<float>(static_cast<int>(base)));
    // An entry adds its table value minus 1, so bonuses sum instead of multiplying: values 1.2 and
    // 1.5 add 0.2 + 0.5 = 0.7. The other shares work the same way.
    equipShare = 0;
    for (const auto& e : currentData.eqipmentList)
        equipShare += static_cast<float>(Value1("Equipments", e.level)) - 1;
    skillShare = 0;
    for (const auto& s : currentData.skillList)
        skillShare += static_cast<float>(Value1("Skills", s.level + 1)) - 1;
    improvementShare = 0;
    for (const auto& i : currentData.improvementList)
        improvementShare += static_cast<float>(Value2LNVV("Improvements", static_cast<int>(i.type) + 1)) - 1;
    visualShare = 0;
    for (const auto& v : currentData.visualList)
        visualShare += static_cast<float>(Value1("Skills", v.level)) - 1;
    const float prestige = static_cast<float>(Value("Prestige", currentData.prestigeIndex));
    // Shares of 0.5, 0.25, 0.25 and 0 with prestige value 2 and a running event give (1 + 1) * 2 *
    // 2 = 8. The event factor is read at this moment, so when the timer starts or ends the stored
    // income stays as it is until the next call.
    activeMultiplier = (1 + equipShare + skillShare + improvementShare + visualShare) * prestige *
                       static_cast<float>(Multiply());
    const float product = baseIncome * activeMultiplier;
    const float rounded = std::nearbyint(product);  // halves to the even neighbour
    // Clamps before the cast for the same reason as the base: a product beyond the int range
    // becomes the nearest limit.
    currentActiveIncome = rounded >= 2147483647.0f    ? std::numeric_limits<int>::max()
                          : rounded <= -2147483648.0f ? std::numeric_limits<int>::min()
                                                      : static_cast<int>(rounded);
}

}  // namespace Data
