#pragma once

#include <string>

#include "engine/Json.h"
#include "engine/Math.h"

// Reading the catalogue assets: small editor-made JSON files under assets/Catalogues/.
namespace Data::CatalogueJson {

// [r, g, b] or [r, g, b, a] in 0..1; anything else keeps the fallback.
inline engine::Color ReadColor(const engine::Json& j, engine::Color fallback = {}) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return fallback;
    for (const auto& c : j)
        if (!c.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() == 4 ? j[3].get<float>() : 1.0f};
}

// The catalogue's text parsed, or nothing (logged with the catalogue's name).
std::optional<engine::Json> Load(const char* typeName, const std::string& text);
std::optional<std::string> ReadAsset(const char* typeName);

}  // namespace Data::CatalogueJson
