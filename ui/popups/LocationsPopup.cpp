/*
 * Builds one row per location on the first Init, refreshes those rows on later ones, and scrolls
 * to the row LocationList picks. The static location-change event hides the popup until OnDestroy
 * removes the handler.
 */
#include "ui/popups/LocationsPopup.h"

#include "data/save/SaveDataEnums.h"
#include "engine/Instantiate.h"
#include "engine/ui/LayoutGroup.h"
#include "progression/locations/LocationList.h"

void LocationsPopup::Init() {
    BasePopup::Init();
    if (!isInited) {
        if (elementsParent && !elementPrefab.empty()) {
            for (int i = 0; i < Data::LocationTypeCount; ++i) {
                engine::GameObject* object = engine::Instantiate(elementPrefab, elementsParent->transform());
                auto* row = object ? object->GetComponent<UILocationElement>() : nullptr;
                if (row == nullptr) continue;
                object->SetName(object->name() + std::to_string(i));
                row->Init(i);
                elements.emplace_back(row);
            }
        }
        isInited = true;
        // The event is static and the lambda captures this, so the token is kept for OnDestroy to
        // remove it.
        changeToken_ = UILocationElement::OnChangeLocationEvent.Add([this](int, int) { Hide(); });
    } else {
        for (auto& row : elements)
            if (row) row->Refresh();
    }
    Focus();
}

void LocationsPopup::Focus() {
    const std::optional<int> focus = LocationList::GetScrollFocus();
    if (!focus) return;
    currentScrollPosIndex = *focus;
    if (elementsParent) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(elementsParent.get());
    // Position 1 is the first row and 0 the last: with eight rows, focus 2 gives 1 - 2/7, about
    // 0.71. A single row is skipped, as count - 1 would be zero.
    const int count = static_cast<int>(elements.size());
    if (scroll && count > 1)
        scroll->SetVerticalNormalizedPosition(1.0f -
                                              static_cast<float>(*focus) / static_cast<float>(count - 1));
}

void LocationsPopup::OnDestroy() {
    if (changeToken_ != 0) UILocationElement::OnChangeLocationEvent.Remove(changeToken_);
    changeToken_ = 0;
    BasePopup::OnDestroy();
}
