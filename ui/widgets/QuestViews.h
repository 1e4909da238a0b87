#pragma once

#include <functional>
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
#include "ui/popups/PopupType.h"
#include "ui/widgets/UIButtonSetup.h"

// A quest slot's or list row's appearance: at once, or scaled in (or out, then onComplete) in 0.25 s.
void QuestViewShow(engine::Component& view, bool force);
void QuestViewHide(engine::Component& view, std::function<void()> onComplete, bool force);

// The title of a quest as the player reads it: the localized name, with the target filled in for the
// tasks that count something.
std::string QuestTitle(const BaseQuestData& data);
// "3 / 10" in the game's number format.
std::string QuestProgressText(const BaseQuestData& data);

// One quest on the main screen: its title and a bar that follows its progress; once complete, a get-reward
// button in their place. A tap elsewhere opens the quest list. It holds the very record the quest advances,
// so it only redraws when told of a change.
class UIQuestSlot : public engine::Component {
  public:
    // The player pressed the get-reward button of a completed quest.
    static inline engine::Event<std::shared_ptr<BaseQuestData>> OnQuestCompletedEvent;

    engine::Ref<engine::GameObject> InfoBlock;
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<engine::ui::Image> progress;
    engine::Ref<UIButtonSetup> buttonGetReward;
    std::shared_ptr<BaseQuestData> data;
    TAPCAST_FIELDS(UIQuestSlot, engine::Component, InfoBlock, infoLabel, progress, buttonGetReward)
    TAPCAST_METHODS(UIQuestSlot, engine::Component, OnButtonClick, OnGetButtonClick)

    void Init(std::shared_ptr<BaseQuestData> record);
    void Show(bool force);
    // Scales the slot away (onComplete when it is gone), or hides it at once without calling it.
    void Hide(std::function<void()> onComplete, bool force);
    void Refresh();
    void RefreshProgress();
    void UpdateText();
    // The slot's button: the quest list.
    void OnButtonClick();
    // The get-reward button.
    void OnGetButtonClick();
    int Id() const { return data ? data->id : -1; }
    bool IsCompleted() const { return isCompleted; }
    void OnDestroy() override;

  private:
    void Subscribe();
    void Unsubscribe();
    void ChangeProgressQuestHandler(std::shared_ptr<BaseQuestData> changed);
    bool isSubscribed = false;
    bool isLanguageSubscribed = false;
    bool isCompleted = false;
};

// The quest slot of the main screen: the main quest above, up to two challenges below (a placeholder
// for each missing one). It follows the quest controller: quests added, collected and cancelled.
class SlotController : public engine::Component {
  public:
    // A completed quest's slot was collected and removed; the quest controller pays it.
    static inline engine::Event<std::shared_ptr<BaseQuestData>> OnQuestCompletedEvent;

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
    void QuestSlotActivateWithDelay(std::function<void()> onComplete);
    void CheckQuestSlotActivate(PopupType type);
    void CheckDummy();
    int ChallengeSlotCount() const { return static_cast<int>(elements.size()); }
    UIQuestSlot* MainSlot() const { return element.get(); }

  private:
    void InitGeneralQuest();
    void InitChellangeQuest();
    void AddChellangeQuest(const std::shared_ptr<BaseQuestData>& record);
    void DestroyElement(UIQuestSlot* slot);
    void DestroyElements();
    void RemoveChallengeSlot(int id);
    void QuestAddedHandler(std::shared_ptr<BaseQuestData> record);
    void QuestRemovedHandler(std::shared_ptr<BaseQuestData> record, bool isComplete);
    void OnQuestCompletedHandler(std::shared_ptr<BaseQuestData> record);
    void OnQuestCancelledHandler(std::shared_ptr<BaseQuestData> record);
    engine::Routine QuestSlotActivateRoutine(std::function<void()> onComplete);

    std::vector<engine::Ref<UIQuestSlot>> elements;
    engine::Ref<UIQuestSlot> element;
    bool isInited = false;
    bool isShown = false;
    bool isWaiting = false;
    bool isPopupSubscribed = false;
};
