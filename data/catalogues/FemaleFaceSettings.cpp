#include "data/catalogues/FemaleFaceSettings.h"

#include "data/catalogues/CatalogueJson.h"

namespace Data {

std::optional<std::string> FemaleFaceSettings::GetFaceTexture(int id) const {
    for (const auto& pair : FacePair)
        if (pair.id == id) return pair.faceTexture;
    return std::nullopt;
}

std::optional<std::string> FemaleFaceSettings::GetFaceTextureByLevel(int level) const {
    if (level < 0 || level >= static_cast<int>(FacePair.size())) return std::nullopt;
    return FacePair[static_cast<std::size_t>(level)].faceTexture;
}

std::unique_ptr<FemaleFaceSettings> FemaleFaceSettings::FromJson(const std::string& text) {
    auto json = CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto settings = std::make_unique<FemaleFaceSettings>();
    if (auto it = json->find("FacePair"); it != json->end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            struct FacePair pair;
            if (auto id = e.find("id"); id != e.end() && id->is_number_integer()) pair.id = id->get<int>();
            if (auto tex = e.find("faceTexture"); tex != e.end() && tex->is_string())
                pair.faceTexture = tex->get<std::string>();
            settings->FacePair.push_back(std::move(pair));
        }
    }
    return settings;
}

std::unique_ptr<FemaleFaceSettings> FemaleFaceSettings::LoadAsset(const std::string& /*assetPath*/) {
    auto text = CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

}  // namespace Data
