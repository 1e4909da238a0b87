#pragma once

#include <vector>

#include "data/save/SaveData.h"
#include "engine/Event.h"

namespace PlayerSaveData {

// The prestige state: the current index (from 1), the indexes reached, and when the next one opens.
// The "Prestige" table gives the level each index requires (price) and its income multiplier (value).
class PrestigeProgressWrapper {
  public:
    // Raised by SetPrestige with the streamer's level, before a prestige reset clears it.
    engine::Event<int> OnPrestigeChangedEvent;
    // Raised when the next prestige becomes available, with the streamer's level.
    engine::Event<int> OnNextPrestigeAvailableEvent;

    explicit PrestigeProgressWrapper(SaveData::PrestigeProgressData& data) : prestigeProgressData(&data) {}

    int PrestigeIndex() const { return prestigeProgressData->PrestigeIndex; }
    const std::vector<int>& PrestigeActivatedList() const {
        return prestigeProgressData->PrestigeActivatedList;
    }
    int currentLevel() const;
    double nextPrestigeLevel() const;
    bool IsNextAvailable() const;
    // "BlockPrestige" has run for less than the blocking time; an expired timer is stopped here.
    bool IsPrestigeBlockedByTimer() const;
    bool IsPrestigeIncreaseAvailable();
    void Init();
    bool IsPrestigeAvailable(int index) const;
    bool IsPrestigeWasAvailable(int index) const { return PrestigeIndex() >= index; }
    bool WasPrestigeActivated(int index) const;
    int GetPrestigeLevel(int prestigeIndex) const;
    int GetCurrentPrestigeLevel() const { return GetPrestigeLevel(PrestigeIndex()); }
    float GetPrestigeMultiply(int prestigeIndex) const;
    double GetCurrentPrestigeMultiply() const { return GetPrestigeMultiply(PrestigeIndex()); }
    double GetNextPrestigeMultiply() const;
    // Records the index as reached; an index already there is not added twice.
    void AddPrestige(int index);
    void SetPrestige(int index);
    void StartPrestigeBlockTimer();
    void SetDefault(bool isClear);

  private:
    SaveData::PrestigeProgressData* prestigeProgressData;
    bool isPrestigeAvailableOld = false;
};

}  // namespace PlayerSaveData
