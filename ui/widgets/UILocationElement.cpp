/*
 * Fills one row of a locations list and passes its button press on to LocationList, which supplies
 * the row's state. Init stores the location index in type, then UpdateText writes the name and
 * description and goes on to Refresh, which sets the flags and the button. A language change
 * enters at UpdateText, so the button text is redone as well. Init has to come first, because the
 * other methods look the row up by type.
 */
#include "ui/widgets/UILocationElement.h"

#include "core/CustomeSoundController.h"
#include "data/catalogues/ColorBase.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "progression/locations/LocationList.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::LocalizeTextCulture;

void UILocationElement::Init(int index) {
    // A non-zero token means the row is already listening, so a repeated Init adds no second
    // handler. The lambda holds this, which is why OnDestroy has to remove it.
    if (languageToken_ == 0) languageToken_ = Localizator::OnLanguageChanged.Add([this] { UpdateText(); });
    type = index;
    UpdateText();
    const LocationList::Row row = LocationList::RowOf(index);
    if (icon && !row.icon.empty()) icon->sprite = row.icon;
    // The bonus the table gives over the garage.
    if (incomeLabel) incomeLabel->text = row.incomeText;
}

void UILocationElement::UpdateText() {
    const LocationList::Row row = LocationList::RowOf(type);
    if (nameLabel) nameLabel->text = LocalizeTextCulture::ToUpper(Localizator::localized(row.nameKey));
    if (infoLabel) infoLabel->text = Localizator::localized(row.descriptionKey);
    Refresh();
}

int UILocationElement::RequiredLevel() const {
    return LocationList::RequiredLevel(type);
}

void UILocationElement::Refresh() {
    const LocationList::Row row = LocationList::RowOf(type);
    isAvailable = row.isAvailable;
    isActive = row.isActive;
    if (!button) return;
    button->SetText(LocationList::ButtonText(row));
    if (row.canMove) {
        button->Activate();
    } else if (row.isActive) {
        button->Deactivate(true);
        const Data::ColorBase* colors = Data::ColorBase::Instance();
        // Entry 0 colours the button and entry 1 the text, so a palette with fewer than two is
        // left unused.
        if (colors != nullptr && colors->customColor.size() >= 2) {
            button->SetCustomTextColor(colors->customColor[1]);
            button->SetCustomButtonColor(colors->customColor[0]);
        }
        button->SetCustomShadowColor(engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    } else {
        // A closed place says what opens it: the required level, in dark letters on the grey button.
        button->Deactivate(false);
        button->SetCustomTextColor(engine::Color{0.16f, 0.12f, 0.28f, 1.0f});
    }
}

void UILocationElement::OnButtonClick() {
    // A refused move ends here, with no sound or animation.
    if (!LocationList::Move(type)) return;
    CustomeSoundController::PlayButton();
    if (button) button->Animate();
}

void UILocationElement::OnDestroy() {
    if (languageToken_ != 0) Localizator::OnLanguageChanged.Remove(languageToken_);
    languageToken_ = 0;
}
