#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "progression/quests/QuestBase.h"

// A container of hand-placed quest tasks for one level: scene data, read by whoever sets it up.
class LevelQuest : public engine::Component {
  public:
    int level = 0;
    TAPCAST_FIELDS(LevelQuest, engine::Component, level)

    // The quest tasks on the container and its active children, in hierarchy order.
    void InitQuestList();
    const std::vector<engine::Ref<QuestBase>>& GetQuestList() const { return questList; }
    int Level() const { return level; }

  private:
    std::vector<engine::Ref<QuestBase>> questList;
};
