#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/BaseQuestData.h"
#include "ui/popups/BasePopup.h"

// One row of the quest list: icon, upper-cased title, description, progress bar and count; challenges
// also offer a cancel button.
class UIQuestListElement : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> name;
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<engine::ui::Image> progress;
    engine::Ref<engine::ui::Text> progressLabel;
    engine::Ref<engine::GameObject> buttonCancel;
    std::shared_ptr<BaseQuestData> data;
    TAPCAST_FIELDS(UIQuestListElement, engine::Component, icon, name, infoLabel, progress, progressLabel,
                   buttonCancel)
    TAPCAST_METHODS(UIQuestListElement, engine::Component, OnCancelledButtonClick)

    void Init(std::shared_ptr<BaseQuestData> record, const std::string& iconSprite);
    void Refresh();
    void UpdateText();
    // The cancel button: the player gives the challenge up.
    void OnCancelledButtonClick();
    int Id() const { return data ? data->id : -1; }
    void OnDestroy() override;

  private:
    void ChangeProgressQuestHandler(std::shared_ptr<BaseQuestData> changed);
    bool isSubscribed = false;
};

// The quest list: the main quest and the challenges, rebuilt at every opening and kept in step with the
// quest controller while open.
class QuestListPopup : public BasePopup {
  public:
    engine::Ref<engine::GameObject> generalParent;
    engine::Ref<engine::GameObject> challangesParent;
    engine::Ref<engine::GameObject> emptyLabel;
    std::string questPrefab = "Popups/QuestListElement";
    TAPCAST_FIELDS(QuestListPopup, BasePopup, generalParent, challangesParent, emptyLabel, questPrefab)

    void Init() override;
    void OnDefaultHide() override;
    void OnDestroy() override;
    int RowCount() const { return static_cast<int>(elements.size()) + (element ? 1 : 0); }

  private:
    void Rebuild();
    void DestroyElements();
    void AddRow(const std::shared_ptr<BaseQuestData>& record, engine::GameObject* parent);
    void QuestAddedHandler(std::shared_ptr<BaseQuestData> record);
    void QuestRemovedHandler(std::shared_ptr<BaseQuestData> record, bool completed);
    void Unsubscribe();

    std::vector<engine::Ref<UIQuestListElement>> elements;
    engine::Ref<UIQuestListElement> element;
    bool isSubscribed = false;
};

// The challenge the vote offers: what to do, what it pays; accept takes it on.
class ChellangeOfferPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> titleLabel;
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<engine::ui::Text> rewardLabel;
    engine::Ref<engine::ui::Image> icon;
    TAPCAST_FIELDS(ChellangeOfferPopup, BasePopup, titleLabel, infoLabel, rewardLabel, icon)
    TAPCAST_METHODS(ChellangeOfferPopup, BasePopup, Accept)

    void SetArguments(const PopupArgs& args) override;
    void OnDefaultHide() override;
    // The accept button: the challenge joins the player's quests.
    void Accept();
    const std::shared_ptr<BaseQuestData>& Offered() const { return data; }

  private:
    std::shared_ptr<BaseQuestData> data;
    bool isAccepted = false;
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
