#pragma once

#include <memory>
#include <vector>

#include "core/BaseController.h"
#include "core/playanim.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/BaseQuestData.h"
#include "progression/quests/QuestBase.h"
#include "progression/quests/QuestCatalogues.h"

namespace PlayerSaveData {
class ProgressDataWrapper;
}

// The vote bubble over the streamer's monitor: carries the drawn challenge, with its icon and title,
// until the player taps it.
class QuestBubble : public engine::Component {
  public:
    engine::Event<std::shared_ptr<BaseQuestData>> OnBubbleClickEvent;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::RectTransform> rect;
    std::shared_ptr<BaseQuestData> questData;
    TAPCAST_FIELDS(QuestBubble, engine::Component, icon, label, rect)
    TAPCAST_METHODS(QuestBubble, engine::Component, OnBubbleClick)

    engine::ui::RectTransform* Rect() const { return rect.get(); }
    void SetIcon(const std::string& sprite);
    void SetData(std::shared_ptr<BaseQuestData> data);
    // The bubble's button.
    void OnBubbleClick();
};

// Quests and challenges of a location scene: gives the main quest of the player's level, offers challenges
// through the vote bubble (at most two held at a time), keeps the live task components in step with the
// saved quests, and pays a completed quest the reward its record promised once the player collects it.
class QuestController : public BaseController {
  public:
    static inline engine::Event<std::shared_ptr<BaseQuestData>> QuestAddedEvent;
    // A record left the saved list, completed (true) or cancelled (false). A completed quest's own reward
    // has been paid already (GrantQuestReward); the reward popup listens and shows it.
    static inline engine::Event<std::shared_ptr<BaseQuestData>, bool> QuestRemovedEvent;
    static inline engine::Event<> CheckStreamChallengeEvent;
    // A vote started (with its drawn challenge) or ended; the bubble view follows it.
    static inline engine::Event<bool, std::shared_ptr<BaseQuestData>> OnVoteChangedEvent;
    static constexpr int MaxChellangeCount = 2;

    std::vector<engine::Ref<QuestBase>> questList;
    engine::Ref<QuestBubble> bubble;
    // The streamer's monitor in the room: the bubble follows it on screen and it jumps while a vote is on.
    engine::Ref<engine::GameObject> MonitorParent;
    engine::Ref<engine::GameObject> webParent;
    engine::Ref<playanim> jumpingMonitorAnimation;
    float waitingTime = 0.1f;
    // Level from which challenges appear; below 1 takes the game constant.
    int activationLevel = 0;
    std::vector<QuestTaskType> FreeChellangesList;
    int chelIndex = 0;

    void Init() override;
    void PostInit() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void CustomeUpdate() override;
    void OnDestroyCustom() override;

    // ---- entry points ----
    void StartVote();
    void StopVote();
    void OnBubbleClick(std::shared_ptr<BaseQuestData> data);
    void AddChellangeButtonClick();
    void AddQuest(const MainQuestRequirement& requirement);
    // Pays a completed quest's reward, as its record promised.
    static void GrantQuestReward(const BaseQuestData& data);

    bool IsChellangeVoting() const { return isChellangeVoting; }
    // ---- look-ups ----
    std::shared_ptr<BaseQuestData> GetCurrentGeneralQuest() const;
    std::vector<std::shared_ptr<BaseQuestData>> GetAllGeneralQuests() const;
    std::vector<std::shared_ptr<BaseQuestData>> GetAllChellanges() const;
    std::string GetName(QuestTaskType type) const;
    std::string GetInfo(QuestTaskType type) const;
    // A free task type at random (one listed twice is twice as likely); the one at the rotating index.
    QuestTaskType GetRandomTaskType() const;
    QuestTaskType GetForwardTaskType() const;
    // Removes every saved record with this id.
    void RemoveGeneralQuest(int id);
    // Places the bubble over the monitor: its viewport point on the 360 x 640 canvas, 130 units higher.
    void SetBubblePosition();
    void VotingBubbleSetActive(bool active, bool force);
    std::shared_ptr<BaseQuestData> VoteData() const { return voteData; }
    int ActivationLevel() const;
    const MainQuestList* mainQuests() const { return mainQuestList.get(); }

    // ---- record set-up ----
    std::shared_ptr<BaseQuestData> SetupGeneralQuestData(QuestTaskType taskType, const std::string& name,
                                                         const std::string& info, int64_t targetValue);
    // A drawn challenge, or null when no task type is free.
    std::shared_ptr<BaseQuestData> SetupChellangeData();
    void InitFreeChellanges();
    void AddRateGameTypes();
    int ChellangeCount() const;

    TAPCAST_FIELDS(QuestController, BaseController, bubble, MonitorParent, webParent, jumpingMonitorAnimation,
                   activationLevel)

  private:
    void CheckOldVersion();
    void CheckGeneralQuestsActivation();
    void CheckGeneralQuests();
    void CheckChellanges();
    void CheckChellangeActivation();
    void StartNewQuestHandler(std::shared_ptr<BaseQuestData> data);
    void CancelQuestHandler();
    void OnActivateRateGameHandler(bool active);
    void OnActivatConferenceHandler(bool active);
    void OnQuestPassedHandler(std::shared_ptr<BaseQuestData> data);
    void OnQuestCompletedHandler(std::shared_ptr<BaseQuestData> data);
    void OnQuestCancelledHandler(std::shared_ptr<BaseQuestData> data);
    void OnNewLevelHandler();
    void DeveloperKeys();

    std::shared_ptr<BaseQuestData> AddQuestData(std::shared_ptr<BaseQuestData> data);
    void RemoveGeneralQuestData(const std::shared_ptr<BaseQuestData>& data, bool isComplete);
    void CreateQuestObject(const std::shared_ptr<BaseQuestData>& data);
    // A child object with the task component of the record's type, its record attached; null for a type
    // without a task.
    QuestBase* GetNewQuestObject(const std::shared_ptr<BaseQuestData>& data);
    void JumpMonitor();
    void DestroyQuestObject(const BaseQuestData& data);
    bool HasQuestObject(int id) const;
    void RemoveFromFreeChellangesList(QuestTaskType type);
    void AddToFreeChellangesList(QuestTaskType type);
    void ChellangeVotingSetActive(bool active, std::shared_ptr<BaseQuestData> data = nullptr);
    int NextIndex();

    engine::Routine ChellangeAppearRoutine();
    engine::Routine CheckStreamRoutine();
    engine::Routine JumpigMonitorRoutine();

    std::unique_ptr<MainQuestList> mainQuestList;
    std::unique_ptr<QuestIcons> questIcons;
    std::shared_ptr<BaseQuestData> voteData;
    bool isChellangeVoting = false;
    bool isAppearRunning = false;
    PlayerSaveData::ProgressDataWrapper* progressSource = nullptr;
};
