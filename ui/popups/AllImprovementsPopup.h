#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "progression/badges/UIMarker.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/UIBottomElement.h"

// One scrolling list behind a tab of the all-improvements popup. Shown, it builds or refreshes its rows
// and scrolls to the top; only a shown panel's rows follow the currency.
class BaseImprovementPanel : public engine::Component {
  public:
    PopupType type = PopupType::equipment;
    engine::Ref<engine::ui::ScrollRect> scroll;
    engine::Ref<engine::ui::RectTransform> elementsParent;
    engine::Ref<engine::ui::VerticalLayoutGroup> verticalGroup;
    engine::Ref<engine::ui::ContentSizeFitter> sizeFitter;
    // The row template built once per row.
    std::string elementPrefab;
    TAPCAST_FIELDS(BaseImprovementPanel, engine::Component, scroll, elementsParent, verticalGroup, sizeFitter,
                   elementPrefab)

    PopupType Type() const { return type; }
    void SetActive(bool value);
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual std::vector<UIBottomElement*> Rows() const = 0;

  protected:
    engine::GameObject* BuildRow();
    void ScrollToTop();
};

template <typename Row>
class RowsPanel : public BaseImprovementPanel {
  public:
    std::vector<engine::Ref<Row>> elements;
    bool isInited = false;

    std::vector<UIBottomElement*> Rows() const override {
        std::vector<UIBottomElement*> rows;
        for (const auto& e : elements)
            if (e) rows.push_back(e.get());
        return rows;
    }

  protected:
    template <typename Type>
    void Build(int count) {
        if (verticalGroup) verticalGroup->SetEnabled(true);
        for (int t = 0; t < count; ++t) {
            engine::GameObject* object = BuildRow();
            Row* row = object ? object->GetComponent<Row>() : nullptr;
            if (row == nullptr) continue;
            // Each row answers to its own path ("EquipmentRow3"), so a script can press it.
            object->SetName(object->name() + std::to_string(t));
            row->Init(static_cast<Type>(t));
            elements.emplace_back(row);
        }
        isInited = true;
    }
};

class EquipmentPanel : public RowsPanel<UIEquipmentElement> {
  public:
    EquipmentPanel() { type = PopupType::equipment; }
    void OnShow() override;
    void OnHide() override;
    TAPCAST_FIELDS(EquipmentPanel, BaseImprovementPanel)
};

class VisualPanel : public RowsPanel<UIVisualElement> {
  public:
    VisualPanel() { type = PopupType::visual; }
    void OnShow() override;
    void OnHide() override;
    TAPCAST_FIELDS(VisualPanel, BaseImprovementPanel)
};

// The improvements of the current location: built on the first show, kept while the location stays and
// built anew for another one.
class ImprovementsPanel : public RowsPanel<UIImprovementElement> {
  public:
    ImprovementsPanel() { type = PopupType::improvements; }
    void OnShow() override;
    void OnHide() override;
    TAPCAST_FIELDS(ImprovementsPanel, BaseImprovementPanel)

  private:
    void DropRows();
    int builtLocation_ = -1;
};

// The skills of the older record: rows built once, refreshed from that record's balance while shown.
class SkillPanel : public RowsPanel<UISkillElement> {
  public:
    SkillPanel() { type = PopupType::skill; }
    bool isElemetsSubscribed = false;
    // Unused: the rows follow the balance, not a timer.
    bool refreshRoutine = false;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    TAPCAST_FIELDS(SkillPanel, BaseImprovementPanel)

  private:
    void Unlisten();
    engine::Event<>::Token softToken_ = 0;
};

// A tab of the popup: coloured active or passive; a tap raises OnTabClickEvent for every listening tab.
class ImprovementTab : public engine::Component {
  public:
    static inline engine::Event<PopupType> OnTabClickEvent;

    PopupType type = PopupType::equipment;
    engine::Ref<engine::ui::Graphic> body;
    // The tab's badge: hidden while the tab is open, left to its own rule while it is not.
    engine::Ref<UIMarker> marker;
    engine::Color colorActive{1.0f, 0.82f, 0.29f, 1.0f};
    engine::Color colorPassive{0.23f, 0.18f, 0.37f, 1.0f};
    float time = 0.25f;
    bool isActive = false;
    // Data names the kind "tabType": "type" names a template's component class.
    using TapcastFieldsClass = ImprovementTab;
    static const engine::reflect::TypeInfo& StaticTypeInfo();
    TAPCAST_METHODS(ImprovementTab, engine::Component, OnTabClick, Animate)

    PopupType Type() const { return type; }
    void OnTabClick();
    void SetActive(bool value, bool force);
    void ListenerSetActive(bool value);
    void OnTabClickHandler(PopupType clicked) { SetActive(clicked == type, true); }
    void Animate();
    void OnDestroy() override { ListenerSetActive(false); }

  private:
    bool listening_ = false;
    bool stateKnown_ = false;
};

// Every upgrade in one popup: a tab per kind and a list behind each. Opened on a kind by the main screen.
class AllImprovementsPopup : public BasePopup {
  public:
    std::vector<engine::Ref<BaseImprovementPanel>> panel;
    std::vector<engine::Ref<ImprovementTab>> tab;
    TAPCAST_FIELDS(AllImprovementsPopup, BasePopup, panel, tab)

    void Setup(PopupType activeType);
    // The popup's one argument, when given, is the kind to open on.
    void SetArguments(const PopupArgs& args) override;
    void ShowPanel(PopupType activeType);
    void OnDefaultHide() override;
    void OnDestroy() override;
    PopupType shownType() const { return shown_; }
    BaseImprovementPanel* PanelOf(PopupType type) const;

  private:
    void Unlisten();
    engine::Event<PopupType>::Token tabToken_ = 0;
    PopupType shown_ = PopupType::equipment;
};
