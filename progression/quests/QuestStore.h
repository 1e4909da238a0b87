#pragma once

#include <memory>
#include <vector>

#include "progression/BaseQuestData.h"

// The active quests of the live save. Tasks, views and the controller share one record per quest; every
// change is copied into the saved game at once, so quests and their progress survive a restart. Quest ids
// are unique among the saved quests.
class QuestStore {
  public:
    // The records of the current save, in the order they were added. Loaded from the save on first use
    // (and again when the save was reloaded); quests still in the older record are taken over once.
    static const std::vector<std::shared_ptr<BaseQuestData>>& Records();
    static std::vector<std::shared_ptr<BaseQuestData>> GetAllGeneralQuests();
    static std::vector<std::shared_ptr<BaseQuestData>> GetAllChellangeQuests();
    static std::shared_ptr<BaseQuestData> GetFirstGeneralQuest();
    static std::shared_ptr<BaseQuestData> Find(int id);

    // An id in 0 .. 2147483646 that no saved quest has.
    static int NewQuestId();
    // Appends the record (refused when its id is already used) and saves.
    static bool AddQuest(std::shared_ptr<BaseQuestData> questData);
    // Removes the record with that id and saves; false when there is none.
    static bool RemoveQuest(int id);
    // Sets the progress of the record with that id; written to disk with the next save.
    static void SetQuestProgress(int id, double newProgress);

    // Forgets the loaded records (a new process, for tests).
    static void Reset();

  private:
    static void Mirror();
};
