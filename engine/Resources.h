#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The game's data files under the assets folder, found by resource path without extension
// ("Data/BalanceTables/General" finds assets/Data/BalanceTables/General.tsv or .json or .txt).
class Resources {
  public:
    // The text of the first file at this resource path; nullopt when there is none.
    static std::optional<std::string> LoadText(const std::string& resourcePath);
    // The full file path of that file, or nullopt.
    static std::optional<std::string> Find(const std::string& resourcePath);
    // Resource paths (without extension) of every file directly in this folder, sorted.
    static std::vector<std::string> ListFolder(const std::string& folder);
    // Resource paths of every file anywhere below the assets folder whose name ends with this suffix,
    // e.g. ".localization.tsv" for all assets of one type; sorted.
    static std::vector<std::string> FindAllOfType(const std::string& suffix);
};

}  // namespace engine
