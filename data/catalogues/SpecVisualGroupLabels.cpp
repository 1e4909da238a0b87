#include "data/catalogues/SpecVisualGroupLabels.h"

#include "data/catalogues/CatalogueJson.h"

namespace Data {

const struct SpecVisualGroupLabels::VisualLabelPair* SpecVisualGroupLabels::Find(
    SpecVisualGroupType type) const {
    for (const auto& pair : VisualLabelPair)
        if (pair.type == type) return &pair;
    return nullptr;
}

std::optional<std::string> SpecVisualGroupLabels::GetLabelIcon(SpecVisualGroupType type) const {
    const auto* pair = Find(type);
    return pair ? std::optional<std::string>(pair->labelSprite) : std::nullopt;
}

std::optional<std::string> SpecVisualGroupLabels::GetPackRender(SpecVisualGroupType type) const {
    const auto* pair = Find(type);
    return pair ? std::optional<std::string>(pair->renderSprite) : std::nullopt;
}

engine::Color SpecVisualGroupLabels::GetPackColor(SpecVisualGroupType type) const {
    const auto* pair = Find(type);
    return pair ? pair->color : engine::Color::white();
}

std::unique_ptr<SpecVisualGroupLabels> SpecVisualGroupLabels::FromJson(const std::string& text) {
    auto json = CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto labels = std::make_unique<SpecVisualGroupLabels>();
    if (auto it = json->find("VisualLabelPair"); it != json->end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            struct VisualLabelPair pair;
            const auto text = [&](const char* name) {
                auto f = e.find(name);
                return f != e.end() && f->is_string() ? f->get<std::string>() : std::string();
            };
            if (auto t = e.find("type"); t != e.end() && t->is_number_integer())
                pair.type = static_cast<SpecVisualGroupType>(t->get<int>());
            pair.labelSprite = text("labelSprite");
            pair.renderSprite = text("renderSprite");
            if (auto c = e.find("color"); c != e.end())
                pair.color = CatalogueJson::ReadColor(*c, engine::Color::white());
            labels->VisualLabelPair.push_back(std::move(pair));
        }
    }
    return labels;
}

std::unique_ptr<SpecVisualGroupLabels> SpecVisualGroupLabels::LoadAsset(const std::string& /*assetPath*/) {
    auto text = CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

}  // namespace Data
