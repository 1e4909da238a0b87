/*
 * Rebuilds the quest list from scratch, so repeated calls add no duplicates.
 */
#include "progression/quests/LevelQuest.h"

#include "engine/GameObject.h"

void LevelQuest::InitQuestList() {
    questList.clear();
    for (QuestBase* quest : GetComponentsInChildren<QuestBase>(false)) questList.emplace_back(quest);
}
