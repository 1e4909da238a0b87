/*
 * Fills a quest record from values the caller supplies, moving the two strings into place, and
 * logs a line; neither progress nor target is checked or clamped here.
 */
#include "progression/BaseQuestData.h"

#include <utility>

#include "engine/Debug.h"

BaseQuestData::BaseQuestData(int questId, QuestGeneralType general, QuestTaskType task, std::string nameKey,
                             std::string infoKey, double progress, double target, int64_t reward)
    : id(questId),
      generalType(general),
      taskType(task),
      name(std::move(nameKey)),
      info(std::move(infoKey)),
      progressValue(progress),
      targetValue(target),
      rewardValue(reward) {
    engine::Debug::Log("BaseQuestData: Created");
}
