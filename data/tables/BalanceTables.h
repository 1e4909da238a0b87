#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/BalanceTable.h"
#include "data/helpers/SingletonScriptableObject.h"

namespace Data::BalanceTables {

// The registry of balance tables by name. The asset (Data/BalanceTables/BalanceTables.json) lists the
// tables with their kind, fetch behaviour and address; each table's rows ship beside it as TSV.
class BalanceTables : public Kestrova::Helpers::Singletons::SingletonScriptableObject<BalanceTables> {
  public:
    static constexpr const char* TypeName = "BalanceTables";
    static constexpr const char* FullTypeName = "Data.BalanceTables.BalanceTables";

    std::string tablesUrl;  // a resources folder of further tables ("Name.Kind.tsv")
    std::string baseUrl;    // where Auto tables without their own address download "<baseUrl>/<name>.tsv"
    std::vector<std::unique_ptr<BalanceTable>> tables;
    bool isAdditional = false;

    // The table of that name (mapped through CheckTableName). An unknown name logs an error and gives an
    // empty table that reads zero, so a caller never meets a null table.
    BalanceTable* operator[](std::string_view tableName);
    void Init();
    std::string CheckTableName(std::string_view name) const;
    void SetAdditional(bool value) { isAdditional = value; }
    bool IsReady() const;
    int GetTablesCount() const { return static_cast<int>(tables.size()); }
    void ForceFetch();

    // Builds the registry from the asset text; tables whose rows are missing or whose kind is unknown
    // are logged and left out.
    static std::unique_ptr<BalanceTables> FromJson(const std::string& text);
    static std::unique_ptr<BalanceTables> LoadAsset(const std::string& assetPath);

  private:
    StringMap<BalanceTable*> loadedTables;
    bool loaded_ = false;
    std::vector<std::unique_ptr<BalanceTable>> extraTables_;
    StringMap<std::unique_ptr<BalanceTable>> missingTables_;
};

}  // namespace Data::BalanceTables
