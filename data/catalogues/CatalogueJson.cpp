/*
 * Finds a catalogue's text by its type name and parses it, accepting only an object at the top
 * level.
 */
#include "data/catalogues/CatalogueJson.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

namespace Data::CatalogueJson {

std::optional<engine::Json> Load(const char* typeName, const std::string& text) {
    std::string error;
    auto json = engine::ParseJson(text, &error);
    // Unparsable text and a root such as a list both end here, so a returned value is an object.
    if (!json || !json->is_object()) {
        engine::Debug::LogError(std::string(typeName) + ": the catalogue cannot be read: " +
                                (json ? std::string("expected an object") : error));
        return std::nullopt;
    }
    return json;
}

std::optional<std::string> ReadAsset(const char* typeName) {
    return engine::Resources::LoadText(std::string("Catalogues/") + typeName);
}

}  // namespace Data::CatalogueJson
