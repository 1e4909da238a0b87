/*
 * Decides when the next prestige opens and records the ones reached. A prestige is open when the
 * streamer's level, read from the live progress wrapper, meets the level in the "Prestige" table
 * and the block timer is not holding it back. IsPrestigeIncreaseAvailable is the polling entry: it
 * compares the answer with the last one and raises an event on the change.
 */
#include "data/save/PrestigeProgressWrapper.h"

#include <algorithm>
#include <limits>

#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressTables.h"

namespace PlayerSaveData {

using namespace ProgressTables;

namespace {

// The timer measures elapsed time; the limit is compared in IsPrestigeBlockedByTimer.
constexpr const char* kBlockTimer = "BlockPrestige";

// A missing table gives 0, a requirement that level 0 already meets, which is why
// nextPrestigeLevel checks the table itself first.
double Price(int index) {
    auto* t = Table("Prestige");
    return t ? t->GetPrice("Prestige", index) : 0.0;
}

double Value(int index) {
    auto* t = Table("Prestige");
    return t ? t->GetValue("Prestige", index) : 0.0;
}

}  // namespace

int PrestigeProgressWrapper::currentLevel() const {
    auto* progress = ::PlayerData::ProgressWrapper();
    return progress ? progress->Level() : 0;
}

double PrestigeProgressWrapper::nextPrestigeLevel() const {
    // Past the table's last row there is no next step: its missing price would read as level 0.
    const int next = PrestigeIndex() + 1;
    auto* t = Table("Prestige");
    // No finite level reaches infinity, so IsNextAvailable answers false without a special case.
    if (t == nullptr || next > t->MaxLevel("Prestige")) return std::numeric_limits<double>::infinity();
    return Price(next);
}

bool PrestigeProgressWrapper::IsNextAvailable() const {
    // The level is tested first, so an expired timer is stopped only once the level suffices.
    return nextPrestigeLevel() <= currentLevel() && !IsPrestigeBlockedByTimer();
}

bool PrestigeProgressWrapper::IsPrestigeBlockedByTimer() const {
    if (!MyTimer::HasCustomeTimer(kBlockTimer)) return false;
    if (MyTimer::GetCustomeTimeInSeconds(kBlockTimer) < Data::Constants::PrestigeBlockingTimeSec())
        return true;
    MyTimer::StopCustomeTimer(kBlockTimer);
    return false;
}

bool PrestigeProgressWrapper::IsPrestigeIncreaseAvailable() {
    const bool available = IsNextAvailable();
    // Raised on the change from unavailable to available; repeated calls stay silent until the
    // answer has been false again.
    if (available && !isPrestigeAvailableOld) OnNextPrestigeAvailableEvent.Invoke(currentLevel());
    isPrestigeAvailableOld = available;
    return available;
}

// May itself raise the event when a prestige is already open at the start.
void PrestigeProgressWrapper::Init() {
    isPrestigeAvailableOld = IsPrestigeIncreaseAvailable();
}

bool PrestigeProgressWrapper::IsPrestigeAvailable(int index) const {
    return Price(index) <= currentLevel();
}

bool PrestigeProgressWrapper::WasPrestigeActivated(int index) const {
    const auto& list = prestigeProgressData->PrestigeActivatedList;
    return std::find(list.begin(), list.end(), index) != list.end();
}

int PrestigeProgressWrapper::GetPrestigeLevel(int prestigeIndex) const {
    return ToInt(Price(prestigeIndex));
}

float PrestigeProgressWrapper::GetPrestigeMultiply(int prestigeIndex) const {
    return static_cast<float>(Value(prestigeIndex));
}

double PrestigeProgressWrapper::GetNextPrestigeMultiply() const {
    return Value(PrestigeIndex() + 1);
}

void PrestigeProgressWrapper::AddPrestige(int index) {
    if (!WasPrestigeActivated(index)) prestigeProgressData->PrestigeActivatedList.push_back(index);
}

void PrestigeProgressWrapper::SetPrestige(int index) {
    // The index is stored before the event, so a listener reads the new prestige.
    prestigeProgressData->PrestigeIndex = index;
    AddPrestige(index);
    OnPrestigeChangedEvent.Invoke(currentLevel());
}

void PrestigeProgressWrapper::StartPrestigeBlockTimer() {
    MyTimer::StartCustomeTimer(kBlockTimer, false);
}

void PrestigeProgressWrapper::SetDefault(bool isClear) {
    // A prestige reset, or a list that already holds an index, leaves the prestige untouched.
    // Otherwise the player starts at index 1 with the block timer running.
    if (!isClear || !prestigeProgressData->PrestigeActivatedList.empty()) return;
    prestigeProgressData->PrestigeActivatedList.push_back(1);
    prestigeProgressData->PrestigeIndex = 1;
    StartPrestigeBlockTimer();
}

}  // namespace PlayerSaveData
