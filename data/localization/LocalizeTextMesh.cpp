/*
 * Links the translation base to the object's TextMesh; while no mesh is held, reading gives
 * nullopt and writing does nothing.
 */
#include "data/localization/LocalizeTextMesh.h"

#include "engine/GameObject.h"

namespace Kestrova::Localization {

void LocalizeTextMesh::Awake() {
    Text = GetComponent<engine::TextMesh>();
}

std::optional<std::string> LocalizeTextMesh::TextValue() const {
    if (!Text) return std::nullopt;
    return Text->text;
}

void LocalizeTextMesh::TextValue(const std::string& value) {
    if (Text) Text->text = value;
}

}  // namespace Kestrova::Localization
