#include "data/catalogues/VisualDefault.h"

#include "data/catalogues/CatalogueJson.h"

namespace Data {

const std::vector<VisualDefault::VisualAtStart>* VisualDefault::GetVisualData(SexType sex) const {
    switch (sex) {
        case SexType::Male:
            return &DefaultMaleVisualData;
        case SexType::Female:
            return &DefaultFemaleVisualData;
    }
    return nullptr;
}

const std::vector<int32_t>* VisualDefault::GetId(VisualType type, SexType sex) const {
    const auto* list = GetVisualData(sex);
    if (list == nullptr) return nullptr;
    for (const auto& entry : *list)
        if (entry.type == type) return &entry.startId;
    return nullptr;
}

std::unique_ptr<VisualDefault> VisualDefault::FromJson(const std::string& text) {
    auto json = CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto asset = std::make_unique<VisualDefault>();
    const auto read = [&](const char* key, std::vector<VisualAtStart>& out) {
        const auto it = json->find(key);
        if (it == json->end() || !it->is_array()) return;
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            VisualAtStart entry;
            if (auto n = e.find("name"); n != e.end() && n->is_string()) entry.name = n->get<std::string>();
            const auto t = e.find("type");
            // A slot the game does not have is left out rather than read as the body.
            if (t == e.end() || !t->is_number_integer() || t->get<int>() < 0 ||
                t->get<int>() >= VisualTypeCount)
                continue;
            entry.type = static_cast<VisualType>(t->get<int>());
            if (auto ids = e.find("startId"); ids != e.end() && ids->is_array()) {
                for (const auto& id : *ids)
                    if (id.is_number_integer()) entry.startId.push_back(id.get<int32_t>());
            }
            out.push_back(std::move(entry));
        }
    };
    read("DefaultMaleVisualData", asset->DefaultMaleVisualData);
    read("DefaultFemaleVisualData", asset->DefaultFemaleVisualData);
    return asset;
}

std::unique_ptr<VisualDefault> VisualDefault::LoadAsset(const std::string& /*assetPath*/) {
    auto text = CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

}  // namespace Data
