#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/BaseQuestData.h"
#include "progression/quests/QuestEventHooks.h"
#include "ui/popups/BasePopup.h"

// One row of the quest list: icon, upper-cased title, description, progress bar and count; challenges
// also offer a cancel button. A row still running is small; the one whose quest completes while the list
// is open grows and offers its get-reward button.
class UIQuestListElement : public engine::Component {
  public:
    // The player collected / gave up the row's quest.
    static inline engine::Event<std::shared_ptr<BaseQuestData>> OnQuestCompletedEvent;
    static inline engine::Event<std::shared_ptr<BaseQuestData>> OnQuestCancelledEvent;

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> name;
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<engine::ui::Image> progress;
    engine::Ref<engine::ui::Text> progressLabel;
    engine::Ref<UIButtonSetup> buttonGetReward;
    engine::Ref<engine::GameObject> buttonCancel;
    engine::Ref<engine::ui::RectTransform> window;
    engine::Vector2 fullSize{328, 180};
    engine::Vector2 minSize{328, 112};
    std::shared_ptr<BaseQuestData> data;
    TAPCAST_FIELDS(UIQuestListElement, engine::Component, icon, name, infoLabel, progress, progressLabel,
                   buttonGetReward, buttonCancel, window, fullSize, minSize)
    TAPCAST_METHODS(UIQuestListElement, engine::Component, OnCancelledButtonClick, OnGetButtonClick)

    void Init(std::shared_ptr<BaseQuestData> record, const std::string& iconSprite);
    void Show(bool force);
    void Hide(std::function<void()> onComplete, bool force);
    void Refresh();
    void RefreshProgress();
    void UpdateText();
    // The get-reward button: the completed quest is collected.
    void OnGetButtonClick();
    // The cancel button: the player gives the challenge up.
    void OnCancelledButtonClick();
    int Id() const { return data ? data->id : -1; }
    bool IsCompleted() const { return isCompleted; }
    bool IsMinSize() const { return isMinSize; }
    void OnDestroy() override;

  private:
    void Subscribe();
    void Unsubscribe();
    void ChangeProgressQuestHandler(std::shared_ptr<BaseQuestData> changed);
    bool isSubscribed = false;
    bool isLanguageSubscribed = false;
    bool isCompleted = false;
    bool isMinSize = false;
    bool isPressed = false;
};

// The quest list: the main quest and the challenges, built at every opening; while open it adds and
// removes single rows as the quest controller adds and removes quests.
class QuestListPopup : public BasePopup {
  public:
    // A row was collected / cancelled; the quest controller pays or drops its quest.
    static inline engine::Event<std::shared_ptr<BaseQuestData>> OnQuestCompletedEvent;
    static inline engine::Event<std::shared_ptr<BaseQuestData>> OnQuestCancelledEvent;

    engine::Ref<engine::GameObject> generalParent;
    engine::Ref<engine::GameObject> challangesParent;
    engine::Ref<engine::GameObject> emptyLabel;
    engine::Ref<engine::ui::VerticalLayoutGroup> verticalGroup;
    std::string questPrefab = "Popups/QuestListElement";
    TAPCAST_FIELDS(QuestListPopup, BasePopup, generalParent, challangesParent, emptyLabel, verticalGroup,
                   questPrefab)

    void Init() override;
    void OnDefaultHide() override;
    void OnDestroy() override;
    void InitElements();
    int RowCount() const { return static_cast<int>(elements.size()) + (element ? 1 : 0); }
    engine::ui::VerticalLayoutGroup* VerticalGroup() const { return verticalGroup.get(); }

  private:
    void InitGeneralQuest();
    void InitChellangeQuest();
    void AddChellangeQuest(const std::shared_ptr<BaseQuestData>& record);
    UIQuestListElement* CreateRow(const std::shared_ptr<BaseQuestData>& record, engine::GameObject* parent);
    void DestroyElement(UIQuestListElement* row);
    void DestroyElements();
    bool RemoveRow(int id);
    void CheckEmpty();
    void QuestAddedHandler(std::shared_ptr<BaseQuestData> record);
    void QuestRemovedHandler(std::shared_ptr<BaseQuestData> record, bool isComplete);
    void QuestDataAddedHandler() {}
    void OnQuestCompletedHandler(std::shared_ptr<BaseQuestData> record);
    void OnQuestCancelledHandler(std::shared_ptr<BaseQuestData> record);
    void Subscribe();
    void Unsubscribe();

    std::vector<engine::Ref<UIQuestListElement>> elements;
    engine::Ref<UIQuestListElement> element;
    bool isInited = false;
    bool isSubscribed = false;
};

// The challenge the vote offers: what to do, what it pays; accept takes it on.
class ChellangeOfferPopup : public BasePopup {
  public:
    // The player accepted the offered challenge; the offer closed (after every close, the accepting one too).
    static inline engine::Event<std::shared_ptr<BaseQuestData>> StartNewQuestEvent;
    static inline engine::Event<> CancelQuestEvent;

    engine::Ref<engine::ui::Text> titleLabel;
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<engine::ui::Text> rewardLabel;
    engine::Ref<engine::ui::Image> icon;
    TAPCAST_FIELDS(ChellangeOfferPopup, BasePopup, titleLabel, infoLabel, rewardLabel, icon)
    TAPCAST_METHODS(ChellangeOfferPopup, BasePopup, Accept)

    void SetArguments(const PopupArgs& args) override { Setup(QuestArgumentOf(args)); }
    // Shows the offered challenge; its texts follow a language change while it is open.
    void Setup(std::shared_ptr<BaseQuestData> questData);
    void OnDefaultHide() override;
    void OnShadeClickHandler() override;
    void OnDestroy() override;
    // The accept button: the challenge joins the player's quests.
    void Accept();
    const std::shared_ptr<BaseQuestData>& Offered() const { return data; }
    static std::shared_ptr<BaseQuestData> QuestArgumentOf(const PopupArgs& args);

  private:
    void FillTexts();
    void ListenToLanguage(bool listen);
    std::shared_ptr<BaseQuestData> data;
    bool isAccepted = false;
    bool isLanguageSubscribed = false;
};

// A quest completed: its title and the reward it paid (the quest controller pays it with the completion,
// so closing this early loses nothing).
class ChellangeRewardPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> titleLabel;
    engine::Ref<engine::ui::Text> rewardLabel;
    TAPCAST_FIELDS(ChellangeRewardPopup, BasePopup, titleLabel, rewardLabel)
    TAPCAST_METHODS(ChellangeRewardPopup, BasePopup, Take)

    void SetArguments(const PopupArgs& args) override;
    // The take button: closes with the coins' burst.
    void Take();
};

// The quest icon of a record: the main-quest catalogue's, else the task type's.
std::string QuestIconOf(const BaseQuestData& data);
