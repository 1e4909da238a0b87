#pragma once

#include "data/localization/LocalizeTextBase.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace Kestrova::Localization {

// Keeps the interface text of its object translated.
class LocalizeText : public LocalizeTextBase {
  public:
    engine::Ref<engine::ui::Text> Text;  // the text component of the same object, taken when it wakes

    void Awake() override;
    std::optional<std::string> TextValue() const override;
    void TextValue(const std::string& value) override;

    TAPCAST_FIELDS(LocalizeText, LocalizeTextBase)
};

}  // namespace Kestrova::Localization
