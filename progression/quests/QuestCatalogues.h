#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "progression/BaseQuestData.h"

// One main quest of the catalogue, given when the player reaches its start level.
struct MainQuestRequirement {
    std::string nameKey;
    std::string infoKey;
    int startLevel = 0;
    QuestTaskType taskType = QuestTaskType::GetRank;
    // For GetLocation the index of the location to reach, otherwise the target itself.
    int64_t targetValue = 0;
    std::string icon;
};

// The main-quest catalogue, assets/Catalogues/MainQuestList.json.
class MainQuestList {
  public:
    std::vector<MainQuestRequirement> mainQuestRequirement;

    int GetQuestCount() const { return static_cast<int>(mainQuestRequirement.size()); }
    // The first entry with that start level, or none.
    const MainQuestRequirement* GetQuestRequirements(int startLevel) const;
    // The icon of the first entry with that name key, or none.
    std::optional<std::string> GetQuestIcon(const std::string& nameKey) const;

    static std::unique_ptr<MainQuestList> FromJson(const std::string& text);
    static std::unique_ptr<MainQuestList> Load();
};

struct QuestIconPair {
    std::string nameKey;
    std::string infoKey;
    QuestTaskType type = QuestTaskType::GetRank;
    std::string icon;
};

// Keys and icons per task type, assets/Catalogues/QuestIcons.json.
class QuestIcons {
  public:
    std::vector<QuestIconPair> questIconPair;

    // Of the first entry of that type among the first 17; none when no entry matches.
    std::optional<std::string> GetIcon(int type) const;
    std::optional<std::string> GetNameKey(int type) const;
    std::optional<std::string> GetInfoKey(int type) const;

    static std::unique_ptr<QuestIcons> FromJson(const std::string& text);
    static std::unique_ptr<QuestIcons> Load();

  private:
    const QuestIconPair* Find(int type) const;
};
