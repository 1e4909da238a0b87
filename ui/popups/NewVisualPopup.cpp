/*
 * Decides how a new wardrobe item is awarded, then presents one item and announces it on closing.
 * OnNewVisual picks the outcome, Setup fills the popup, and Ok or Install close it with
 * NewVisualEvent raised through Hide's callback. Ok also raises TakeNewVisualEvent, starts the
 * timer and sets the opened flag; Install does none of these.
 */
#include "ui/popups/NewVisualPopup.h"

#include <vector>

#include "core/CustomeSoundController.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "engine/Format.h"
#include "engine/Transform.h"

#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "progression/wardrobe/VisualSetup.h"

// With ids 0, 1 and 2 and only 0 owned, two are missing, so the outcome is Roulette and nothing is
// granted yet. With 0 and 1 owned, 2 is granted and returned as NewItem. With nothing missing, the
// default Choice comes back.
NewVisualPopup::Choice NewVisualPopup::OnNewVisual(Data::VisualType type) {
    Choice choice;
    const VisualSetup* setup = VisualSetup::Current();
    auto* progressData = PlayerData::ProgressWrapper();
    if (setup == nullptr || progressData == nullptr) return choice;
    std::vector<int> missing;
    for (const auto& item : setup->GetVisualItemPropertiesList(type)) {
        // Ids outside 0 to 99 are neither counted as missing nor granted.
        if (item.id < 0 || item.id > 99) continue;
        if (!progressData->Visuals().IsItemInAvailable(type, item.id)) missing.push_back(item.id);
    }
    if (missing.size() >= 2) {
        choice.outcome = Outcome::Roulette;
    } else if (missing.size() == 1) {
        // The single item is granted here, not when the popup closes; Ok and Install only announce
        // it.
        progressData->Visuals().AddItemInAvailableList(type, missing.front());
        choice.outcome = Outcome::NewItem;
        choice.id = missing.front();
    }
    return choice;
}

void NewVisualPopup::Setup(Data::VisualType type, int id) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::LocalizeTextCulture;
    // Stored before the setup check, so the closing event carries the right pair even without a
    // catalogue.
    currentType = type;
    currentItemId = id;
    for (auto& b : buttons)
        if (b) b->SetText(LocalizeTextCulture::ToUpper(Localizator::localized("collect")));
    const VisualSetup* setup = VisualSetup::Current();
    if (setup == nullptr) return;
    if (icon) icon->sprite = setup->GetItemIcon(type, id);
    if (header)
        header->text = LocalizeTextCulture::ToUpper(Localizator::localized(setup->GetPopupHeaderKey(type)));
    if (name) name->text = Localizator::localized(setup->GetItemNameKey(type, id));
    // The line names the slot's level the item came with.
    if (level) {
        auto* progressData = PlayerData::ProgressWrapper();
        // A missing wrapper and a negative level both show as level 0.
        const int slotLevel = progressData ? progressData->Visuals().GetVisualLevel(type) : 0;
        level->text = engine::FormatOrKeep(Localizator::localized("level"),
                                           {static_cast<int64_t>(slotLevel < 0 ? 0 : slotLevel)});
    }
    if (description) description->text = Localizator::localized(setup->GetItemDescKey(type, id));
}

void NewVisualPopup::SetArguments(const PopupArgs& args) {
    if (args.size() < 2) return;
    const auto* type = std::any_cast<Data::VisualType>(&args[0]);
    const auto* id = std::any_cast<int>(&args[1]);
    if (type != nullptr && id != nullptr) Setup(*type, *id);
}

void NewVisualPopup::CloseAndAnnounce() {
    const Data::VisualType type = currentType;
    const int id = currentItemId;
    Hide([type, id] { NewVisualEvent.Invoke(type, id); });
    CustomeSoundController::PlayButton();
}

void NewVisualPopup::Ok() {
    if (IsClosing()) return;
    CloseAndAnnounce();
    TakeNewVisualEvent.Invoke(transform()->position(), icon ? icon->sprite : std::string{});
    StartTimer();
    if (auto* progressData = PlayerData::ProgressWrapper()) {
        // Written only while still unset, so later items leave it alone.
        if (!progressData->IsAnyNewVisualOpened()) progressData->IsAnyNewVisualOpened(true);
    }
}

void NewVisualPopup::Install() {
    if (IsClosing()) return;
    CloseAndAnnounce();
}

void NewVisualPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Ok();
}

void NewVisualPopup::OnEscapeButtonClick() {
    Ok();
    SentEventForManuallyClosing();
}
