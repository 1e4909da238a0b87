/*
 * Runs the prestige ladder and the question asked before a step is taken. The ladder builds its
 * rows from the step table, refreshes them at each showing and scrolls to one row picked from the
 * saved prestige index. The confirmation gets its step index and picture through the popup
 * arguments, and the stored index is what a "yes" later checks and takes, so the arguments must
 * arrive before the press. A flag cleared at each showing keeps one question from being answered
 * twice.
 */
#include "ui/popups/PrestigePopup.h"

#include "core/CustomeSoundController.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Format.h"
#include "engine/Instantiate.h"
#include "engine/ui/LayoutGroup.h"
#include "progression/prestige/PrestigeLadder.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::LocalizeTextCulture;

// Existing rows end the call, so Init and OnShow can both ask for the build, whichever runs first.
// Without a parent or a template nothing is made, and a later call tries again.
void PrestigePopup::Build() {
    if (!prestigeElement.empty() || !elementsParent || elementPrefab.empty()) return;
    for (int index = 1; index <= PrestigeLadder::StepCount(); ++index) {
        engine::GameObject* object = engine::Instantiate(elementPrefab, elementsParent->transform());
        auto* row = object ? object->GetComponent<UIPrestigeElement>() : nullptr;
        // A step that yields no row is skipped, so a row's place in the list may differ from its
        // step; OnShow therefore compares the stored index.
        if (row == nullptr) continue;
        object->SetName(object->name() + std::to_string(index));
        row->index = index;
        prestigeElement.emplace_back(row);
    }
}

void PrestigePopup::Init() {
    Build();
}

void PrestigePopup::OnShow() {
    Build();
    for (auto& row : prestigeElement)
        if (row) row->Init();
    auto* progressData = PlayerData::ProgressWrapper();
    const int current = progressData ? progressData->PrestigeIndex() : 1;
    // Without progress data, or with an index up to 1, the first step is wanted; an index of 3
    // wants step 4. If no row has that step, focusedIndex_ stays 0 and the scroll does not move.
    const int focus = current <= 1 ? 1 : current + 1;
    focusedIndex_ = 0;
    if (elementsParent) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(elementsParent.get());
    if (!scroll) return;
    const int count = static_cast<int>(prestigeElement.size());
    for (int i = 0; i < count; ++i) {
        if (!prestigeElement[static_cast<std::size_t>(i)] ||
            prestigeElement[static_cast<std::size_t>(i)]->index != focus)
            continue;
        // With 5 rows the third (i = 2) lands at 1 - 2/4 = 0.5; a single row takes 1, which avoids
        // a division by zero.
        focusedIndex_ = focus;
        // Rows run top to bottom: the first is the top (1), the last the bottom (0).
        scroll->SetVerticalNormalizedPosition(
            count > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f);
    }
}

void PrestigeConfirmPopup::Setup(int index, const std::string& picture) {
    prestigeIndex = index;
    // The buttons in order: "no", then "yes".
    const char* keys[] = {"prestige_no", "prestige_yes"};
    for (std::size_t i = 0; i < buttons.size() && i < 2; ++i)
        if (buttons[i]) buttons[i]->SetText(LocalizeTextCulture::ToUpper(Localizator::localized(keys[i])));
    const std::string text = engine::FormatOrKeep(Localizator::localized("multiplicator"),
                                                  {static_cast<double>(PrestigeLadder::Multiply(index))});
    for (auto& label : multiply)
        if (label) label->text = text;
    if (icon && !picture.empty()) icon->sprite = picture;
}

void PrestigeConfirmPopup::SetArguments(const PopupArgs& args) {
    if (args.empty()) return;
    const auto* index = std::any_cast<int>(&args[0]);
    if (index == nullptr) return;
    const std::string* picture = args.size() > 1 ? std::any_cast<std::string>(&args[1]) : nullptr;
    Setup(*index, picture ? *picture : std::string{});
}

void PrestigeConfirmPopup::OnShow() {
    answered_ = false;
    FirebaseAnalytics::SendNewPrestigeEvent(Data::NewPrestigePopupState::Shown);
}

void PrestigeConfirmPopup::OnYesButtonClick() {
    if (IsClosing() || answered_) return;
    CustomeSoundController::PlayButton();
    const int index = prestigeIndex;
    // Reported with the level and balance the player gives up, before the reset clears them; a step
    // that cannot be taken (any more) is no accepted restart.
    if (!PrestigeLadder::CanTake(index)) {
        Hide();
        return;
    }
    // Set before the reset, so a second press while the scene reloads is ignored.
    answered_ = true;
    FirebaseAnalytics::SendNewPrestigeEvent(Data::NewPrestigePopupState::Accepted);
    // The reset reloads the scene; the popup goes with it.
    if (!PrestigeLadder::Take(index)) Hide();
}

void PrestigeConfirmPopup::OnNoButtonClick() {
    if (IsClosing() || answered_) return;
    answered_ = true;
    FirebaseAnalytics::SendNewPrestigeEvent(Data::NewPrestigePopupState::Declined);
    CustomeSoundController::PlayButton();
    if (UIController::instance != nullptr) {
        UIController::instance->OpenIncreasePrestigePopupFromConfirm();
    } else {
        Hide();
    }
}

void PrestigeConfirmPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnNoButtonClick();
}
