/*
 * Reads the two quest catalogues from JSON assets and answers look-ups in them. Load passes an
 * asset path to LoadCatalogue, which calls the type's FromJson only when the text differs from the
 * last one that was read well, and hands the caller a copy of its own. FromJson takes the named
 * array through ListOf and turns its object entries into records in file order. That order
 * matters, because the look-ups return the first match.
 */
#include "progression/quests/QuestCatalogues.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/catalogues/CatalogueJson.h"
#include "data/config/Constants.h"
#include "engine/Resources.h"

namespace {

using Data::CatalogueJson::Read;

// Gives nothing only when the text itself does not load. A missing member, or one that is not an
// array, gives an empty array, so the caller builds an empty catalogue instead of failing.
std::optional<engine::Json> ListOf(const char* typeName, const std::string& text, const char* member) {
    const auto json = Data::CatalogueJson::Load(typeName, text);
    if (!json) return std::nullopt;
    const auto it = json->find(member);
    if (it == json->end() || !it->is_array()) return engine::Json::array();
    return *it;
}

// A catalogue is read at every location change; its text seldom changes, so the last one read is kept
// and copied while the asset's text stays the same. A text that does not read is read again each time.
template <typename Catalogue>
std::unique_ptr<Catalogue> LoadCatalogue(const char* path) {
    struct Kept {
        std::string text;
        std::unique_ptr<Catalogue> catalogue;
    };
    // One instance exists per catalogue type, because the function is a template: main quests and
    // icons do not push each other out.
    static Kept kept;
    const auto text = engine::Resources::LoadText(path);
    if (!text) return nullptr;
    if (!kept.catalogue || kept.text != *text) {
        auto catalogue = Catalogue::FromJson(*text);
        // Leaving here keeps the previous text and catalogue as a pair. The bad text still differs
        // from the kept one, so the next call tries it again instead of returning old data.
        if (!catalogue) return nullptr;
        kept.text = *text;
        kept.catalogue = std::move(catalogue);
    }
    // A copy, so the caller can change or destroy its catalogue without touching the kept one.
    return std::make_unique<Catalogue>(*kept.catalogue);
}

}  // namespace

// The pointer leads into the vector and stays valid only while the list lives and is not resized.
const MainQuestRequirement* MainQuestList::GetQuestRequirements(int startLevel) const {
    for (const auto& e : mainQuestRequirement)
        if (e.startLevel == startLevel) return &e;
    return nullptr;
}

std::optional<std::string> MainQuestList::GetQuestIcon(const std::string& nameKey) const {
    for (const auto& e : mainQuestRequirement)
        if (e.nameKey == nameKey) return e.icon;
    return std::nullopt;
}

std::unique_ptr<MainQuestList> MainQuestList::FromJson(const std::string& text) {
    constexpr const char* kType = "MainQuestList";
    const auto list = ListOf(kType, text, "mainQuestRequirement");
    if (!list) return nullptr;
    auto catalogue = std::make_unique<MainQuestList>();
    for (const auto& e : *list) {
        // An entry that is not an object is skipped and the rest of the list is still read.
        if (!e.is_object()) continue;
        MainQuestRequirement r;
        r.nameKey = Read(e, "nameKey", "", kType);
        r.infoKey = Read(e, "infoKey", "", kType);
        r.startLevel = Read(e, "startLevel", 0, kType);
        r.taskType = static_cast<QuestTaskType>(Read(e, "taskType", 0, kType));
        r.targetValue = Read(e, "targetValue", int64_t{0}, kType);
        r.icon = Read(e, "icon", "", kType);
        catalogue->mainQuestRequirement.push_back(std::move(r));
    }
    return catalogue;
}

std::unique_ptr<MainQuestList> MainQuestList::Load() {
    return LoadCatalogue<MainQuestList>("Catalogues/MainQuestList");
}

const QuestIconPair* QuestIcons::Find(int type) const {
    // The smaller of the two numbers keeps the loop inside a list shorter than the number of task
    // types.
    const std::size_t limit =
        std::min<std::size_t>(questIconPair.size(), Data::Constants::QuestTaskTypeLength());
    for (std::size_t i = 0; i < limit; ++i)
        if (static_cast<int>(questIconPair[i].type) == type) return &questIconPair[i];
    return nullptr;
}

std::optional<std::string> QuestIcons::GetIcon(int type) const {
    const auto* e = Find(type);
    // An entry with an empty icon still gives a value, so callers can tell it from a missing
    // entry.
    return e ? std::optional<std::string>(e->icon) : std::nullopt;
}

std::optional<std::string> QuestIcons::GetNameKey(int type) const {
    const auto* e = Find(type);
    return e ? std::optional<std::string>(e->nameKey) : std::nullopt;
}

std::optional<std::string> QuestIcons::GetInfoKey(int type) const {
    const auto* e = Find(type);
    return e ? std::optional<std::string>(e->infoKey) : std::nullopt;
}

std::unique_ptr<QuestIcons> QuestIcons::FromJson(const std::string& text) {
    constexpr const char* kType = "QuestIcons";
    const auto list = ListOf(kType, text, "questIconPair");
    if (!list) return nullptr;
    auto catalogue = std::make_unique<QuestIcons>();
    for (const auto& e : *list) {
        if (!e.is_object()) continue;
        // The braces fill QuestIconPair by position: name key, info key, type, icon. Reordering
        // the struct's string fields would still compile and swap their contents.
        catalogue->questIconPair.push_back({Read(e, "nameKey", "", kType), Read(e, "infoKey", "", kType),
                                            static_cast<QuestTaskType>(Read(e, "type", 0, kType)),
                                            Read(e, "icon", "", kType)});
    }
    return catalogue;
}

std::unique_ptr<QuestIcons> QuestIcons::Load() {
    return LoadCatalogue<QuestIcons>("Catalogues/QuestIcons");
}
