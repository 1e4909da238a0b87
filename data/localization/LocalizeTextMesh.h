#pragma once

#include "data/localization/LocalizeTextBase.h"
#include "engine/Ref.h"
#include "engine/TextMesh.h"

namespace Kestrova::Localization {

// Keeps the 3D text of its object translated.
class LocalizeTextMesh : public LocalizeTextBase {
  public:
    engine::Ref<engine::TextMesh> Text;  // the text mesh of the same object, taken when it wakes

    void Awake() override;
    std::optional<std::string> TextValue() const override;
    void TextValue(const std::string& value) override;

    TAPCAST_FIELDS(LocalizeTextMesh, LocalizeTextBase)
};

}  // namespace Kestrova::Localization
