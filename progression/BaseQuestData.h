#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Json.h"

enum class QuestGeneralType : int { None = 0, Main = 1, Challenge = 2 };

enum class QuestTaskType : int {
    GetRank = 0,
    GetLocation = 1,
    GetMoney = 2,
    GetNewDevice = 3,
    GetNewVisual = 4,
    GetNewImprovement = 5,
    GetConference = 6,
    GetLikeInRateGame = 7,
    GetBanInRateGame = 8,
    GetCorrectInRateGame = 9,
    GetNewLevel = 10,
    GetStreamEvent = 11,
    GetSponsor = 12,
    GetQuestion = 13,
    GetDonate = 14,
    GetSubscriber = 15,
    GetTapCount = 16,
};

// The saved half of an active quest or challenge, kept in the older record's quest list.
class BaseQuestData {
  public:
    int id = 0;
    QuestGeneralType generalType = QuestGeneralType::None;
    QuestTaskType taskType = QuestTaskType::GetRank;
    std::string name;
    std::string info;
    double progressValue = 0;
    double targetValue = 0;
    int64_t rewardValue = 0;

    // A record read from a file: no log line.
    BaseQuestData() = default;
    BaseQuestData(int questId, QuestGeneralType general, QuestTaskType task, std::string nameKey,
                  std::string infoKey, double progress, double target, int64_t reward);

    bool operator==(const BaseQuestData&) const = default;
};

ENGINE_JSON_RECORD(BaseQuestData, id, generalType, taskType, name, info, progressValue, targetValue,
                   rewardValue)

// The older record keeps quests by reference (a task component advances the very record in the list), so
// its list holds shared records; a missing or null entry reads as a fresh record, never as a null pointer.
template <>
struct nlohmann::adl_serializer<std::shared_ptr<BaseQuestData>> {
    template <typename J>
    static void to_json(J& j, const std::shared_ptr<BaseQuestData>& quest) {
        if (quest)
            j = *quest;
        else
            j = BaseQuestData{};
    }
    template <typename J>
    static void from_json(const J& j, std::shared_ptr<BaseQuestData>& quest) {
        auto record = std::make_shared<BaseQuestData>();
        if (!j.is_null()) j.get_to(*record);
        quest = std::move(record);
    }
};
