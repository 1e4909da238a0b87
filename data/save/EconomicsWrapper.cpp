/*
 * Turns the player's progress into income. Item bonuses are read from balance tables as their
 * excess over 1 and added to the stream bonus; that sum plus 1 is then multiplied by the prestige,
 * event and remote factors. CalculateActiveIncome works from the base income stored in this
 * object, so the base must be set before it runs. RecalculateIncome does both steps in that order.
 */
#include "data/save/EconomicsWrapper.h"

#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressTables.h"
#include "data/config/RemoteConfig.h"

namespace PlayerSaveData {

using namespace ProgressTables;

namespace {

// The reader is a member pointer because the tables are read through different methods. A table
// that is not found gives 0.
double Read(std::string_view table, double (Data::BalanceTables::BalanceTable::*read)(std::string_view, int),
            int level) {
    auto* t = Table(table);
    return t ? (t->*read)(table, level) : 0.0;
}

ProgressDataWrapper* Progress() {
    return ::PlayerData::ProgressWrapper();
}

}  // namespace

float EconomicsWrapper::BalanceMultiply() const {
    return RemoteConfig::RemoteConfig::GetFloatValue("difficulty", 1.0f);
}

int EconomicsWrapper::Multiply() const {
    return MyTimer::HasCustomeTimer("EventInProgressKey") ? 2 : 1;
}

double EconomicsWrapper::GetBaseIncome() const {
    auto* progress = Progress();
    if (!progress) return 0;
    return TruncSaturated(
        Read("Locations", &Data::BalanceTables::BalanceTable::GetValue2LNVV, progress->Location() + 1));
}

double EconomicsWrapper::GetEquipmentCPS() const {
    // An item whose table value is 1.5 adds 0.5; with a second one at 1.2 the sum is 0.7.
    double sum = 0;
    if (auto* progress = Progress())
        for (const auto& e : progress->Equipments().EqipmentList())
            sum += Read("Equipments", &Data::BalanceTables::BalanceTable::GetValue1, e.level) - 1;
    return sum;
}

double EconomicsWrapper::GetVisualCPS() const {
    double sum = 0;
    if (auto* progress = Progress())
        for (const auto& v : progress->Visuals().VisualList())
            sum += Read("Skills", &Data::BalanceTables::BalanceTable::GetValue1, v.level) - 1;
    return sum;
}

double EconomicsWrapper::GetImprovementsCPS() const {
    double sum = 0;
    // Improvements have no level, so the row comes from the type: type 0 reads row 1.
    if (auto* progress = Progress())
        for (const auto& i : progress->Improvements().ImprovementList())
            sum += Read("Improvements", &Data::BalanceTables::BalanceTable::GetValue2LNVV,
                        static_cast<int>(i.type) + 1) -
                   1;
    return sum;
}

double EconomicsWrapper::GetStreamCPS() const {
    auto* progress = Progress();
    return progress ? progress->StreamsIncomePercTotal() : 0;
}

double EconomicsWrapper::GetCurrentPrestigeMultiply() const {
    auto* progress = Progress();
    // Without progress data this is 0, which as a factor brings the whole active multiplier to 0.
    return progress
               ? Read("Prestige", &Data::BalanceTables::BalanceTable::GetValue, progress->PrestigeIndex())
               : 0;
}

double EconomicsWrapper::GetActiveMultiplyWithoutEvent() const {
    // The 1 restores the base share that the sums leave out: bonuses of 0.7 in total give 1.7, and
    // a prestige value of 2 makes that 3.4.
    return (GetEquipmentCPS() + 1 + GetVisualCPS() + GetImprovementsCPS() + GetStreamCPS()) *
           GetCurrentPrestigeMultiply();
}

double EconomicsWrapper::GetActiveMultiply() const {
    return GetActiveMultiplyWithoutEvent() * Multiply() * BalanceMultiply();
}

double EconomicsWrapper::GetExternalMultiply() const {
    // Item and stream bonuses are left out, so the level-up reward does not grow with them.
    return GetCurrentPrestigeMultiply() * Multiply() * BalanceMultiply();
}

void EconomicsWrapper::CalculateActiveIncome() {
    // Whole numbers toward zero, kept in double: an idle game's income grows far past 2^31.
    currentActiveIncome = TruncSaturated(baseIncome * GetActiveMultiply());
    simpleActiveIncome = TruncSaturated(baseIncome * GetActiveMultiplyWithoutEvent());
}

void EconomicsWrapper::RecalculateIncome() {
    // Must come first: CalculateActiveIncome multiplies the stored base and does not look up the
    // location again.
    baseIncome = GetBaseIncome();
    CalculateActiveIncome();
}

double EconomicsWrapper::GetNewLevelRewardAmount() const {
    auto* progress = Progress();
    if (!progress) return 0;
    return Read("LevelUp", &Data::BalanceTables::BalanceTable::GetValue, progress->Level()) *
           GetExternalMultiply();
}

}  // namespace PlayerSaveData
