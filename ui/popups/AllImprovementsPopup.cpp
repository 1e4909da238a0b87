/*
 * Runs the tabbed upgrades popup and the lists behind its tabs. Setup decides whether the skill
 * tab is offered, makes the tabs listen and calls ShowPanel, which hides the other panels before
 * showing the chosen one. A tap raises the static OnTabClickEvent, which the popup answers by
 * switching panels and the listening tabs by recolouring themselves. A panel builds its rows when
 * first shown and refreshes them on later shows. Hiding the popup hides the panels and drops the
 * subscriptions, and the next Setup restores them.
 */
#include "ui/popups/AllImprovementsPopup.h"

#include "core/CustomeSoundController.h"
#include "data/older/DataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/Tween.h"
#include "engine/ui/LayoutGroup.h"

// ---- panels ----

void BaseImprovementPanel::SetActive(bool value) {
    // The object is switched before the hook runs, so OnShow builds and lays out its rows under an
    // active panel. ShowPanel sends false to panels that are already hidden too, so OnHide must
    // bear repeated calls.
    gameObject()->SetActive(value);
    if (value) {
        OnShow();
    } else {
        OnHide();
    }
}

engine::GameObject* BaseImprovementPanel::BuildRow() {
    // Without a parent or a template there is no row; the builders skip a nullptr and go on with
    // the next one.
    if (!elementsParent || elementPrefab.empty()) return nullptr;
    return engine::Instantiate(elementPrefab, elementsParent->transform());
}

void BaseImprovementPanel::ScrollToTop() {
    // Rows just added have no place until a layout pass, so the layout is forced first; the scroll
    // position is a fraction of the content's height, with 1 at the top.
    if (elementsParent) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(elementsParent.get());
    if (scroll) scroll->SetVerticalNormalizedPosition(1.0f);
}

void EquipmentPanel::OnShow() {
    if (!isInited) {
        Build<Data::EquipmentType>(Data::EquipmentTypeCount);
    } else {
        // Rows kept from an earlier show stopped refreshing in OnHide and may be out of date; rows
        // just built have been through Init instead.
        for (UIBottomElement* row : Rows()) row->Refresh();
    }
    ScrollToTop();
    for (UIBottomElement* row : Rows()) row->StartRefreshing();
}

void EquipmentPanel::OnHide() {
    for (UIBottomElement* row : Rows()) row->StopRefreshing();
}

void VisualPanel::OnShow() {
    if (!isInited) {
        Build<Data::VisualType>(Data::VisualTypeCount);
    } else {
        for (UIBottomElement* row : Rows()) row->Refresh();
    }
    ScrollToTop();
    for (UIBottomElement* row : Rows()) row->StartRefreshing();
}

void VisualPanel::OnHide() {
    for (UIBottomElement* row : Rows()) row->StopRefreshing();
}

void ImprovementsPanel::OnShow() {
    auto* progressData = PlayerData::ProgressWrapper();
    // Without progress data the panel falls back to location 0.
    const int location = progressData ? progressData->Location() : 0;
    // The rows follow the current location: those of another one go, those of this one stay and are
    // brought up to date.
    if (isInited && location != builtLocation_) DropRows();
    if (isInited) {
        for (auto& row : elements) {
            if (!row) continue;
            row->Refresh();
            row->StartRefreshing();
        }
    } else {
        if (verticalGroup) verticalGroup->SetEnabled(true);
        builtLocation_ = location;
        for (const ImprovementUpgrade& model : UpgradeCatalogue::ImprovementRows(location)) {
            engine::GameObject* object = BuildRow();
            auto* row = object ? object->GetComponent<UIImprovementElement>() : nullptr;
            if (row == nullptr) continue;
            // The suffix is the improvement's type, not its position in the list: type 7 ends in
            // "7" even as the first row, so a row's name does not depend on which others are
            // listed.
            object->SetName(object->name() + std::to_string(static_cast<int>(model.type)));
            row->Init(model.type);
            elements.emplace_back(row);
        }
        isInited = true;
    }
    ScrollToTop();
}

void ImprovementsPanel::OnHide() {
    // Hidden rows do not follow the currency.
    for (auto& row : elements)
        if (row) row->StopRefreshing();
}

void ImprovementsPanel::DropRows() {
    for (auto& row : elements) {
        if (!row) continue;
        // The row stops refreshing and leaves the screen before it is destroyed, so it neither
        // reacts nor takes up room if the destruction comes later.
        row->StopRefreshing();
        row->gameObject()->SetActive(false);
        engine::Destroy(row->gameObject());
    }
    // Makes the next OnShow build rows instead of refreshing an emptied list.
    isInited = false;
    elements.clear();
}

void SkillPanel::OnShow() {
    if (!isInited) {
        // Build counts from 0 up to but not including its argument, so the + 1 gives Strategy a
        // row as well. Strategy has to stay the last kind: one declared after it would get no row.
        Build<Data::SkillType>(static_cast<int>(Data::SkillType::Strategy) + 1);
    } else {
        for (UIBottomElement* row : Rows()) row->Refresh();
    }
    // Token 0 means not listening, so a second OnShow without a hide between adds no second
    // listener. The listener captures this, which is why both OnHide and OnDestroy go through
    // Unlisten.
    if (softToken_ == 0) {
        softToken_ = Data::DataWrapper::OnSoftCurrencyChangedEvent.Add([this] {
            for (UIBottomElement* row : Rows()) row->Refresh();
        });
    }
    // The rows' own subscriptions are tracked apart from the balance listener and are paired with
    // the Unsubscribe calls in Unlisten.
    if (!isElemetsSubscribed) {
        for (auto& row : elements)
            if (row) row->Subscribe();
        isElemetsSubscribed = true;
    }
    ScrollToTop();
}

void SkillPanel::Unlisten() {
    if (softToken_ != 0) Data::DataWrapper::OnSoftCurrencyChangedEvent.Remove(softToken_);
    softToken_ = 0;
    if (!isElemetsSubscribed) return;
    for (auto& row : elements)
        if (row) row->Unsubscribe();
    isElemetsSubscribed = false;
}

void SkillPanel::OnHide() {
    Unlisten();
}

void SkillPanel::OnDestroy() {
    Unlisten();
}

// ---- tabs ----

const engine::reflect::TypeInfo& ImprovementTab::StaticTypeInfo() {
    using engine::reflect::MakeField;
    static const engine::reflect::TypeInfo info =
        engine::reflect::MakeTypeInfo<ImprovementTab, engine::Component>(
            "ImprovementTab",
            {MakeField<&ImprovementTab::type>("tabType"), MakeField<&ImprovementTab::body>("body"),
             MakeField<&ImprovementTab::marker>("marker"),
             MakeField<&ImprovementTab::colorActive>("colorActive"),
             MakeField<&ImprovementTab::colorPassive>("colorPassive"),
             MakeField<&ImprovementTab::time>("time")});
    return info;
}

void ImprovementTab::OnTabClick() {
    CustomeSoundController::PlayButton();
    OnTabClickEvent.Invoke(type);
}

void ImprovementTab::SetActive(bool value, bool force) {
    // isActive starts out false, so without stateKnown_ the first call with false would return
    // here and leave the passive colour and the marker unset.
    if (stateKnown_ && value == isActive) return;
    if (body) {
        const engine::Color to = value ? colorActive : colorPassive;
        // A fade still running would go on writing its own colour over the new one. With force, or
        // a time of zero or less, the colour is then set at once; otherwise it fades over time
        // seconds.
        engine::Tweens::Kill(body.get());
        if (force || time <= 0.0f) {
            body->color = to;
        } else {
            engine::Tweens::ColorTo(*body, to, time);
        }
    }
    if (marker) marker->gameObject()->SetActive(!value);
    isActive = value;
    stateKnown_ = true;
}

void ImprovementTab::ListenerSetActive(bool value) {
    // Setup asks for listening each time it runs; the check keeps the handler from being added
    // twice.
    if (value == listening_) return;
    if (value) {
        OnTabClickEvent.Add(this, &ImprovementTab::OnTabClickHandler);
    } else {
        OnTabClickEvent.Remove(this, &ImprovementTab::OnTabClickHandler);
    }
    listening_ = value;
}

void ImprovementTab::Animate() {
    engine::Transform* t = transform();
    // The scale is reset first, so a punch that interrupts another does not take a stretched tab
    // as its resting size. Only the height is punched.
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::Tweens::PunchScale(*t, {0.0f, 0.5f, 0.0f}, 0.25f, 10, 1.0f);
}

// ---- the popup ----

void AllImprovementsPopup::Setup(PopupType activeType) {
    // Skills only for a player who holds some from an earlier version of the game.
    const bool skills = SkillUpgrade::AnyHeld();
    for (auto& t : tab) {
        // Only a skill tab whose visibility has to change gets past this test, so the tab row is
        // not laid out again on each Setup.
        if (!t || t->Type() != PopupType::skill || t->gameObject()->activeSelf() == skills) continue;
        t->gameObject()->SetActive(skills);
        // The row of tabs shares its width among the tabs shown.
        if (auto* row = dynamic_cast<engine::ui::RectTransform*>(t->transform()->parent()))
            engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    }
    // With its tab hidden, a request for the skills opens the equipment instead.
    if (!skills && activeType == PopupType::skill) activeType = PopupType::equipment;
    for (auto& t : tab)
        if (t) t->ListenerSetActive(true);
    ShowPanel(activeType);
    // Setup can run more than once while the popup is open, through SetArguments and again from
    // the main screen; the token keeps the popup to one listener.
    if (tabToken_ == 0)
        tabToken_ = ImprovementTab::OnTabClickEvent.Add([this](PopupType type) { ShowPanel(type); });
}

void AllImprovementsPopup::SetArguments(const PopupArgs& args) {
    if (args.empty()) return;
    // The pointer form of any_cast gives nullptr for another type instead of throwing. The type
    // must match exactly: a kind passed as an int is ignored and Setup does not run.
    if (const auto* type = std::any_cast<PopupType>(&args.front())) Setup(*type);
}

void AllImprovementsPopup::ShowPanel(PopupType activeType) {
    // A kind without a panel opens on the first panel instead.
    if (PanelOf(activeType) == nullptr && !panel.empty() && panel.front()) activeType = panel.front()->Type();
    shown_ = activeType;
    // Hide first, so the rows of the panel going away stop listening before the new ones start.
    for (auto& p : panel)
        if (p && p->Type() != activeType) p->SetActive(false);
    for (auto& p : panel)
        if (p && p->Type() == activeType) p->SetActive(true);
    for (auto& t : tab)
        if (t) t->SetActive(t->Type() == activeType, true);
}

BaseImprovementPanel* AllImprovementsPopup::PanelOf(PopupType type) const {
    for (const auto& p : panel)
        if (p && p->Type() == type) return p.get();
    return nullptr;
}

void AllImprovementsPopup::Unlisten() {
    // Can run twice, on hide and again on destroy: the tabs ignore a repeated false, and the token
    // is cleared once removed.
    for (auto& t : tab)
        if (t) t->ListenerSetActive(false);
    if (tabToken_ != 0) ImprovementTab::OnTabClickEvent.Remove(tabToken_);
    tabToken_ = 0;
}

void AllImprovementsPopup::OnDefaultHide() {
    // Hiding goes through the panels' SetActive, so the OnHide hooks stop the rows from listening
    // while the popup is closed.
    for (auto& p : panel)
        if (p) p->SetActive(false);
    Unlisten();
}

void AllImprovementsPopup::OnDestroy() {
    Unlisten();
    BasePopup::OnDestroy();
}
