/*
 * Shows translated text through the text component found in Awake; without one, reading gives
 * nullopt and writing does nothing.
 */
#include "data/localization/LocalizeText.h"

#include "engine/GameObject.h"

namespace Kestrova::Localization {

void LocalizeText::Awake() {
    Text = GetComponent<engine::ui::Text>();
}

std::optional<std::string> LocalizeText::TextValue() const {
    if (!Text) return std::nullopt;
    return Text->GetText();
}

void LocalizeText::TextValue(const std::string& value) {
    if (Text) Text->SetText(value);
}

}  // namespace Kestrova::Localization
