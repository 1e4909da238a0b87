#pragma once

#include <string>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/upgrades/UpgradeRows.h"
#include "ui/widgets/ButtonToStore.h"
#include "ui/widgets/UIButtonSetup.h"

namespace PlayerSaveData {
class ResourcesDataWrapper;
}
class BaseAvatar;

// One row of the all-improvements popup. The rules live in the row models (progression/upgrades); a row
// shows what its model's View() says and hands its button's tap to the model. The parts a row template
// leaves unset are simply not drawn.
class UIBottomElement : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> nameLabel;
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<UIButtonSetup> button;
    engine::Ref<UIButtonSetup> adsButton;
    // Laid over the price button: on while the price cannot be paid, so the tap leads to the store.
    engine::Ref<ButtonToStore> buttonToStore;
    engine::Ref<engine::GameObject> buttonPricePanel;
    engine::Ref<engine::GameObject> buttonMaxPanel;
    engine::Ref<engine::ui::Text> buttonHeader;
    engine::Ref<engine::ui::Text> buttonLabel;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::GameObject> perkpanel;
    engine::Ref<engine::ui::Text> perkLabel;
    engine::Ref<engine::GameObject> progressGroup;
    engine::Ref<engine::ui::Image> progressBar;
    engine::Ref<engine::GameObject> levelGroup;
    engine::Ref<engine::ui::Text> levelLabel;
    TAPCAST_FIELDS(UIBottomElement, engine::Component, nameLabel, infoLabel, button, adsButton, buttonToStore,
                   buttonPricePanel, buttonMaxPanel, buttonHeader, buttonLabel, icon, perkpanel, perkLabel,
                   progressGroup, progressBar, levelGroup, levelLabel)

    virtual void Refresh() = 0;
    virtual void OnButtonClick() = 0;
    // Listens to soft-currency changes (and the row's own upgrade events) while its panel shows.
    void StartRefreshing();
    void StopRefreshing();
    bool isRefreshing() const { return refreshing_; }

    void OnDestroy() override;

  protected:
    // Draws a model's view: the price or video button, the max panel, the progress and the texts.
    void Apply(const UpgradeRowView& view);
    void SetName(const std::string& key);
    // The row's answer to a tap its model carried out: sound, the perk's punch and the button's.
    void AfterClick(UpgradeResult result);
    void ListenToLanguage();
    // The row template is shared by the kinds of row: the row binds its own buttons to OnButtonClick.
    void WireButtons();
    virtual void UpdateText() {}
    void AnimatePerk();
    void SetStoreRedirect(bool on);

  private:
    void SoftChangedHandler() { Refresh(); }

    bool refreshing_ = false;
    bool wired_ = false;
    engine::Event<>::Token languageToken_ = 0;
    PlayerSaveData::ResourcesDataWrapper* resources_ = nullptr;
};

class UIEquipmentElement : public UIBottomElement {
  public:
    // Declared for the editor's wiring; nothing raises them.
    engine::Event<> StartRefreshingEvent;
    engine::Event<> StopRefreshingEvent;
    Data::EquipmentType type = Data::EquipmentType::Mouse;

    void Init(Data::EquipmentType rowType);
    void Refresh() override;
    void OnButtonClick() override;
    void OnDestroy() override;
    const EquipmentUpgrade& model() const { return model_; }

    TAPCAST_FIELDS(UIEquipmentElement, UIBottomElement)
    TAPCAST_METHODS(UIEquipmentElement, UIBottomElement, OnButtonClick)

  private:
    void UpdateText() override;
    EquipmentUpgrade model_{Data::EquipmentType::Mouse};
    engine::Event<Data::EquipmentType>::Token upgradedToken_ = 0;
};

class UIVisualElement : public UIBottomElement {
  public:
    Data::VisualType type = Data::VisualType::Body;

    void Init(Data::VisualType rowType);
    void Refresh() override;
    void OnButtonClick() override;
    void OnDestroy() override;
    const VisualUpgrade& model() const { return model_; }

    TAPCAST_FIELDS(UIVisualElement, UIBottomElement)
    TAPCAST_METHODS(UIVisualElement, UIBottomElement, OnButtonClick)

  private:
    void UpdateText() override;
    VisualUpgrade model_{Data::VisualType::Body};
    engine::Event<Data::VisualType>::Token upgradedToken_ = 0;
};

// Bought once: the price button gives way to the done panel. It listens to currency and language changes
// from Init until it is destroyed.
class UIImprovementElement : public UIBottomElement {
  public:
    Data::ImprovementsType type = Data::ImprovementsType::Poster;
    engine::Ref<engine::GameObject> pricePanel;
    engine::Ref<ButtonToStore> storeButton;
    engine::Ref<engine::GameObject> donePanel;
    engine::Ref<engine::ui::Graphic> perkPanel;
    engine::Color colorPassive{0.47f, 0.44f, 0.6f, 1.0f};
    engine::Color colorActive{0.3f, 0.78f, 0.36f, 1.0f};

    void Init(Data::ImprovementsType rowType);
    void Refresh() override;
    void OnButtonClick() override;
    const ImprovementUpgrade& model() const { return model_; }

    // The source of the improvement pictures, taken at Init.
    const BaseAvatar* baseAvatar = nullptr;
    TAPCAST_FIELDS(UIImprovementElement, UIBottomElement, pricePanel, storeButton, donePanel, perkPanel,
                   colorPassive, colorActive)
    TAPCAST_METHODS(UIImprovementElement, UIBottomElement, OnButtonClick)

  private:
    void UpdateText() override;
    void Show(const UpgradeRowView& view);
    ImprovementUpgrade model_{Data::ImprovementsType::Poster};
};

// A skill of the older saved record: upgraded from that record's balance, its two bonuses side by side.
// Its panel subscribes it to that balance while the panel shows.
class UISkillElement : public UIBottomElement {
  public:
    Data::SkillType type = Data::SkillType::Moba;
    engine::Ref<engine::ui::Text> perkIncomeLabel;
    engine::Ref<engine::ui::Text> perkViewersLabel;

    void Init(Data::SkillType rowType);
    void Refresh() override;
    void OnButtonClick() override;
    void Subscribe();
    void Unsubscribe();
    void OnDestroy() override;
    const SkillUpgrade& model() const { return model_; }

    TAPCAST_FIELDS(UISkillElement, UIBottomElement, perkIncomeLabel, perkViewersLabel)
    TAPCAST_METHODS(UISkillElement, UIBottomElement, OnButtonClick)

  private:
    void UpdateText() override;
    void Show(const UpgradeRowView& view);
    SkillUpgrade model_{Data::SkillType::Moba};
    engine::Event<>::Token softToken_ = 0;
};
