#include "progression/prestige/PrestigeLadder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ProgressTables.h"
#include "engine/Debug.h"

using PlayerSaveData::ProgressTables::Table;
using PlayerSaveData::ProgressTables::ToInt;

namespace {
constexpr const char* kBlockTimer = "BlockPrestige";

PlayerSaveData::ProgressDataWrapper* Progress() {
    return PlayerData::ProgressWrapper();
}

int PlayerLevel() {
    auto* p = Progress();
    return p ? p->Level() : 0;
}

int CurrentIndex() {
    auto* p = Progress();
    return p ? p->PrestigeIndex() : 1;
}

bool WasTaken(int index) {
    auto* p = Progress();
    return p != nullptr && p->Prestige().WasPrestigeActivated(index);
}

// A share of the way, 1 where the span is empty or the numbers make no sense.
float Share(double done, double span) {
    if (!(span > 0.0)) return 1.0f;
    const double share = done / span;
    if (!std::isfinite(share)) return 1.0f;
    return static_cast<float>(std::clamp(share, 0.0, 1.0));
}
}  // namespace

int PrestigeLadder::StepCount() {
    auto* table = Table("Prestige");
    return table ? table->MaxLevel("Prestige") : 0;
}

namespace {
// The level the step asks for in the prestige table of `steps` rows. The row after the last is missing;
// reading it as level 0 would keep the last step from ever being offered, so it counts as out of reach.
int RequiredLevelIn(Data::BalanceTables::BalanceTable* table, int steps, int index) {
    if (index < 1 || index > steps || table == nullptr) return std::numeric_limits<int>::max();
    return ToInt(table->GetPrice("Prestige", index));
}
}  // namespace

int PrestigeLadder::RequiredLevel(int index) {
    if (index < 1) return std::numeric_limits<int>::max();
    const int steps = StepCount();
    return index > steps ? std::numeric_limits<int>::max() : RequiredLevelIn(Table("Prestige"), steps, index);
}

float PrestigeLadder::Multiply(int index) {
    if (index < 1 || index > StepCount()) return 0.0f;
    auto* table = Table("Prestige");
    return table ? static_cast<float>(table->GetValue("Prestige", index)) : 0.0f;
}

bool PrestigeLadder::IsBlocked() {
    if (!MyTimer::HasCustomeTimer(kBlockTimer)) return false;
    if (MyTimer::GetCustomeTimeInSeconds(kBlockTimer) < Data::Constants::PrestigeBlockingTimeSec())
        return true;
    MyTimer::StopCustomeTimer(kBlockTimer);
    return false;
}

int PrestigeLadder::BlockSecondsLeft() {
    if (!IsBlocked()) return 0;
    return std::max(
        0, Data::Constants::PrestigeBlockingTimeSec() - MyTimer::GetCustomeTimeInSeconds(kBlockTimer));
}

std::string PrestigeLadder::BlockTimeText(bool divider) {
    const int left = BlockSecondsLeft();
    const char sep = divider ? ':' : ' ';
    char text[32];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", left / 3600, sep, (left / 60) % 60, sep, left % 60);
    return text;
}

PrestigeLadder::Step PrestigeLadder::StepOf(int index) {
    Step step;
    step.index = index;
    step.requiredLevel = RequiredLevel(index);
    step.multiply = Multiply(index);
    const int level = PlayerLevel();
    const int current = CurrentIndex();
    step.taken = WasTaken(index);
    step.passed = current >= index;
    step.open = step.requiredLevel <= level && current < index;
    // Only the highest open step offers its button: the next step's level is not reached yet.
    step.offered = step.open && !step.taken && level < RequiredLevel(index + 1);
    step.blocked = step.offered && IsBlocked();
    step.headerKey = index == current ? "status_current" : (step.passed ? "status_last" : "status_next");
    step.nameKey = "status_" + std::to_string(index);
    if (index >= current && !step.taken) {
        const double required = step.requiredLevel;
        const double previous = index > 1 ? RequiredLevel(index - 1) : 0;
        if (WasTaken(index - 1)) {
            step.fill = Share(level, required);
        } else if (required < level) {
            step.fill = 1.0f;
        } else {
            step.fill = Share(level - previous, required - previous);
        }
    }
    return step;
}

bool PrestigeLadder::IsOfferedAndBlocked(int index) {
    // StepOf's tests, the cheap ones first; the block is asked last, as StepOf asks it of an offered step.
    if (CurrentIndex() >= index || WasTaken(index)) return false;
    if (index < 1) return false;  // never offered
    const int level = PlayerLevel();
    // Asked of every row of the ladder at each beat: the table and its length are looked up once for both
    // of the step's bounds.
    auto* table = Table("Prestige");
    const int steps = table != nullptr ? table->MaxLevel("Prestige") : 0;
    if (RequiredLevelIn(table, steps, index) > level || level >= RequiredLevelIn(table, steps, index + 1))
        return false;
    return IsBlocked();
}

std::vector<PrestigeLadder::Step> PrestigeLadder::Steps() {
    std::vector<Step> steps;
    for (int i = 1; i <= StepCount(); ++i) steps.push_back(StepOf(i));
    return steps;
}

bool PrestigeLadder::IsNextStepAvailable() {
    for (int i = CurrentIndex() + 1; i <= StepCount(); ++i) {
        const Step step = StepOf(i);
        if (step.offered && !step.blocked) return true;
    }
    return false;
}

bool PrestigeLadder::IsButtonShown() {
    return PlayerLevel() >= Data::Constants::PrestigeStartLevel() || CurrentIndex() > 1;
}

bool PrestigeLadder::CanTake(int index) {
    if (Progress() == nullptr) return false;
    const Step step = StepOf(index);
    return step.offered && !step.blocked;
}

bool PrestigeLadder::Take(int index) {
    auto* p = Progress();
    if (p == nullptr) return false;
    if (!CanTake(index)) {
        engine::Debug::LogWarning("Prestige: step " + std::to_string(index) + " cannot be taken now");
        return false;
    }
    p->SetPrestige(index, true);
    return true;
}
