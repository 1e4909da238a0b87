/*
 * Serves picture names out of five string lists that are filled once from a JSON text. LoadAsset
 * fetches that text and passes it to FromJson, and the getters then read the lists either at
 * random or by position. A failed lookup gives an empty string, never an exception, so callers
 * have to cope with having no picture.
 */
#include "progression/wardrobe/BaseAvatar.h"

#include "data/catalogues/CatalogueJson.h"
#include "engine/Debug.h"
#include "engine/Random.h"

std::string BaseAvatar::Pick(const std::vector<std::string>& list) {
    if (list.empty()) return {};
    return list[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(list.size())))];
}

std::string BaseAvatar::GetAvatar(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= avatars.size()) {
        engine::Debug::LogError("BaseAvatar: Incorrect index");
        return {};
    }
    return avatars[static_cast<std::size_t>(index)];
}

// The enum's numeric value is the position in the list, so the order of "improvements" in the JSON
// has to follow the values of ImprovementsType.
std::string BaseAvatar::GetImprovementIcon(Data::ImprovementsType type) const {
    const int index = static_cast<int>(type);
    if (index < 0 || static_cast<std::size_t>(index) >= improvements.size()) {
        engine::Debug::LogError("BaseAvatar: Incorrect index");
        return {};
    }
    return improvements[static_cast<std::size_t>(index)];
}

std::unique_ptr<BaseAvatar> BaseAvatar::FromJson(const std::string& text) {
    // Text that cannot be loaded gives null, not an avatar with empty lists.
    auto json = Data::CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto avatar = std::make_unique<BaseAvatar>();
    using List = std::vector<std::string>;
    avatar->avatars = Data::CatalogueJson::Read<List>(*json, "avatars", {}, TypeName);
    avatar->persons = Data::CatalogueJson::Read<List>(*json, "persons", {}, TypeName);
    avatar->sponsors = Data::CatalogueJson::Read<List>(*json, "sponsors", {}, TypeName);
    avatar->donaters = Data::CatalogueJson::Read<List>(*json, "donaters", {}, TypeName);
    avatar->improvements = Data::CatalogueJson::Read<List>(*json, "improvements", {}, TypeName);
    return avatar;
}

std::unique_ptr<BaseAvatar> BaseAvatar::LoadAsset(const std::string& /*assetPath*/) {
    auto text = Data::CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}
