#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/BaseQuestData.h"

// The title of a quest as the player reads it: the localized name, with the target filled in for the
// tasks that count something.
std::string QuestTitle(const BaseQuestData& data);
// "3 / 10" in the game's number format.
std::string QuestProgressText(const BaseQuestData& data);

// One quest on the main screen: its title and a bar that follows its progress. A tap opens the quest
// list. It holds the very record the quest advances, so it only redraws when told of a change.
class UIQuestSlot : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<engine::ui::Image> progress;
    std::shared_ptr<BaseQuestData> data;
    TAPCAST_FIELDS(UIQuestSlot, engine::Component, infoLabel, progress)
    TAPCAST_METHODS(UIQuestSlot, engine::Component, OnButtonClick)

    void Init(std::shared_ptr<BaseQuestData> record);
    void Refresh();
    void UpdateText();
    // The slot's button: the quest list.
    void OnButtonClick();
    int Id() const { return data ? data->id : -1; }
    void OnDestroy() override;

  private:
    void Unsubscribe();
    void ChangeProgressQuestHandler(std::shared_ptr<BaseQuestData> changed);
    bool isSubscribed = false;
};

// The quest slot of the main screen: the main quest above, up to two challenges below (a placeholder
// for each missing one). It follows the quest controller: quests added, completed and cancelled.
class SlotController : public engine::Component {
  public:
    engine::Ref<engine::GameObject> questSlot;
    engine::Ref<engine::GameObject> generalParent;
    engine::Ref<engine::GameObject> challangesParent;
    std::string elementPrefab = "QuestSlotElement";
    engine::Ref<engine::GameObject> dummy1;
    engine::Ref<engine::GameObject> dummy2;
    // Level from which the slot is shown, and the pause before it appears once that level is reached.
    int activationLevel = 4;
    int appearTimeSec = 10;
    TAPCAST_FIELDS(SlotController, engine::Component, questSlot, generalParent, challangesParent,
                   elementPrefab, dummy1, dummy2, activationLevel, appearTimeSec)

    void Start() override;
    void OnDestroy() override;

    void InitElements();
    void QuestSlotSetActive(bool active, bool force);
    void CheckDummy();
    int ChallengeSlotCount() const { return static_cast<int>(elements.size()); }
    UIQuestSlot* MainSlot() const { return element.get(); }

  private:
    void InitGeneralQuest();
    void AddChellangeQuest(const std::shared_ptr<BaseQuestData>& record);
    void RemoveSlot(int id);
    void QuestAddedHandler(std::shared_ptr<BaseQuestData> record);
    void QuestGoneHandler(std::shared_ptr<BaseQuestData> record, bool completed);
    void NewLevelHandler();
    engine::Routine QuestSlotActivateRoutine();

    std::vector<engine::Ref<UIQuestSlot>> elements;
    engine::Ref<UIQuestSlot> element;
    bool isShown = false;
    bool isWaiting = false;
};

// The challenge vote over the room: shows while the quest controller offers a challenge; a tap asks for
// the offer popup.
class QuestVoteBubble : public engine::Component {
  public:
    engine::Ref<engine::GameObject> bubble;
    engine::Ref<engine::ui::Text> label;
    TAPCAST_FIELDS(QuestVoteBubble, engine::Component, bubble, label)
    TAPCAST_METHODS(QuestVoteBubble, engine::Component, OnBubbleClick)

    void Start() override;
    void OnDestroy() override;
    void OnBubbleClick();
    bool IsShown() const { return bubble && bubble->activeSelf(); }

  private:
    void VoteChangedHandler(bool active, std::shared_ptr<BaseQuestData> record);
    std::shared_ptr<BaseQuestData> data;
};
