#pragma once

#include <string>
#include <vector>

#include "data/catalogues/CatalogueJson.h"
#include "engine/Debug.h"
#include "engine/Reflect.h"

namespace Data::CatalogueJson {

// Reads the catalogue's list under `key` into `out`, one reflected record per element; an element that
// does not read is skipped with a warning. False (logged) when the text is no catalogue or has no such list.
template <typename Record>
bool ReadList(const char* typeName, const std::string& text, const char* key, std::vector<Record>& out) {
    auto json = Load(typeName, text);
    if (!json) return false;
    const auto it = json->find(key);
    if (it == json->end() || !it->is_array()) {
        engine::Debug::LogError(std::string(typeName) + ": the catalogue has no \"" + key + "\" list");
        return false;
    }
    engine::reflect::ReadContext context;
    for (const auto& item : *it) {
        Record entry;
        std::string error;
        if (!engine::reflect::ReadObject(Record::StaticTypeInfo(), &entry, item, context, error)) {
            engine::Debug::LogWarning(std::string(typeName) + ": an entry is skipped: " + error);
            continue;
        }
        out.push_back(std::move(entry));
    }
    return true;
}

}  // namespace Data::CatalogueJson
