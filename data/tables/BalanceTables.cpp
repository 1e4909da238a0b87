/*
 * Builds the table registry from its JSON asset and finds tables by name. FromJson creates each
 * table and fills it with its shipped rows through LoadTable; Init then indexes the tables, adds
 * those found in the extra folder and starts each one. A lookup runs Init by itself if nobody has
 * done so. The index holds plain pointers into the two owning lists, so a table must not leave its
 * list while it is indexed.
 */
#include "data/tables/BalanceTables.h"

#include "data/tables/BalanceTableKinds.h"
#include "data/catalogues/CatalogueJson.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

namespace Data::BalanceTables {

using Kestrova::Helpers::Utils::RemoteData;

namespace {

// Text that is neither of the two automatic modes, including a misspelt one, means Manual.
RemoteData::FetchBehaviour ParseFetch(const std::string& text) {
    if (text == "Auto") return RemoteData::FetchBehaviour::Auto;
    if (text == "AutoIfDevelopmentBuild") return RemoteData::FetchBehaviour::AutoIfDevelopmentBuild;
    return RemoteData::FetchBehaviour::Manual;
}

std::unique_ptr<BalanceTable> LoadTable(const std::string& name, const std::string& kind,
                                        const std::string& rowsPath) {
    std::unique_ptr<BalanceTable> table = MakeBalanceTable(kind);
    if (!table) {
        engine::Debug::LogError("BalanceTables: unknown kind " + kind + " of table " + name);
        return nullptr;
    }
    // The name is set before the rows are read because the table's log messages start with it.
    table->name = name;
    const std::optional<std::string> rows = engine::Resources::LoadText(rowsPath);
    if (!rows) {
        engine::Debug::LogError("BalanceTables: no rows for table " + name + " at " + rowsPath);
        return nullptr;
    }
    // The shipped rows go in right away, so the table has data before any download and keeps it if
    // the download fails.
    table->OnData(*rows);
    return table;
}

}  // namespace

std::unique_ptr<BalanceTables> BalanceTables::FromJson(const std::string& text) {
    using Data::CatalogueJson::Read;
    std::string error;
    const std::optional<engine::Json> parsed = engine::ParseJson(text, &error);
    if (!parsed || !parsed->is_object()) {
        engine::Debug::LogError("BalanceTables: the registry asset does not parse: " +
                                (parsed ? std::string("expected an object") : error));
        return nullptr;
    }
    const engine::Json& json = *parsed;
    auto registry = std::make_unique<BalanceTables>();
    registry->tablesUrl = Read(json, "tablesUrl", "", TypeName);
    registry->baseUrl = Read(json, "baseUrl", "", TypeName);
    const auto tables = json.find("tables");
    // A registry without a table list is still valid and comes back empty; null is kept for text
    // that is not a JSON object.
    if (tables == json.end() || !tables->is_array()) return registry;
    for (const engine::Json& entry : *tables) {
        if (!entry.is_object()) {
            engine::Debug::LogWarning("BalanceTables: a table entry that is not an object is skipped");
            continue;
        }
        const std::string name = Read(entry, "name", "", TypeName);
        if (name.empty()) continue;
        const std::string owner = std::string(TypeName) + " " + name;
        std::unique_ptr<BalanceTable> table =
            LoadTable(name, Read(entry, "kind", "", owner),
                      Read<std::string>(entry, "rows", "Data/BalanceTables/Tables/" + name, owner));
        if (!table) continue;
        // The fetch settings must be in place before Init, which reads them to decide whether to
        // download.
        table->fetchBehaviour = ParseFetch(Read(entry, "fetchBehaviour", "Manual", owner));
        table->timeout = Read(entry, "timeout", 5, owner);
        table->dataUrl = Read(entry, "dataUrl", "", owner);
        // A table's own address wins. Otherwise base "host/dir" and name "Skills" give
        // "host/dir/Skills.tsv".
        if (table->dataUrl.empty() && !registry->baseUrl.empty())
            table->dataUrl = registry->baseUrl + "/" + name + ".tsv";
        registry->tables.push_back(std::move(table));
    }
    return registry;
}

std::unique_ptr<BalanceTables> BalanceTables::LoadAsset(const std::string& assetPath) {
    const std::optional<std::string> text = engine::Resources::LoadText(assetPath);
    if (!text) return nullptr;
    return FromJson(*text);
}

void BalanceTables::Init() {
    if (!loaded_) {
        // Set before the tables start, because a ready listener may look up a table during the
        // last loop and must not enter Init again.
        loaded_ = true;
        // With two entries of the same name the first is indexed; the second stays in the list but
        // cannot be found by name.
        for (const auto& table : tables) loadedTables.emplace(table->name, table.get());
        if (!tablesUrl.empty()) {
            for (const std::string& path : engine::Resources::ListFolder(tablesUrl)) {
                // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is the
                // file name. The part before the first dot is the table name and all the rest is
                // the kind: "Skills.BalanceTableRank" is table Skills of kind BalanceTableRank.
                const std::string file = path.substr(path.rfind('/') + 1);
                const std::size_t dot = file.find('.');
                if (dot == std::string::npos) continue;
                const std::string tableName = file.substr(0, dot);
                if (loadedTables.find(tableName) != loadedTables.end()) continue;  // the first one wins
                std::unique_ptr<BalanceTable> table = LoadTable(tableName, file.substr(dot + 1), path);
                if (!table) continue;
                loadedTables.emplace(tableName, table.get());
                extraTables_.push_back(std::move(table));
            }
        }
    }
    // Runs on every call, but a table that is already ready returns at once.
    for (auto& [tableName, table] : loadedTables) table->Init();
}

std::string BalanceTables::CheckTableName(std::string_view name) const {
    if (isAdditional) {
        if (name == "Skills") return "AdditionalSkills";
        if (name == "Equipments") return "AdditionalEquipments";
        if (name == "Locations") return "AdditionalLocations";
    }
    return std::string(name);
}

BalanceTable* BalanceTables::operator[](std::string_view tableName) {
    if (!loaded_) Init();
    const std::string mapped = CheckTableName(tableName);
    const auto it = loadedTables.find(mapped);
    if (it != loadedTables.end()) return it->second;
    auto missing = missingTables_.find(mapped);
    if (missing == missingTables_.end()) {
        engine::Debug::LogError("BalanceTables: table " + mapped + " is not registered");
        auto empty = std::make_unique<BalanceTableBase>();
        empty->name = mapped;
        empty->IsReady = true;
        missing = missingTables_.emplace(mapped, std::move(empty)).first;
    }
    return missing->second.get();
}

bool BalanceTables::IsReady() const {
    // Before Init the index is empty, which must not pass for "all ready".
    if (loadedTables.empty()) return false;
    for (const auto& [tableName, table] : loadedTables)
        if (!table->IsReady) return false;
    return true;
}

void BalanceTables::ForceFetch() {
    // Covers the tables of the asset, not those of the extra folder, and downloads even for tables
    // that are already ready.
    for (const auto& table : tables) table->FetchData();
}

}  // namespace Data::BalanceTables
