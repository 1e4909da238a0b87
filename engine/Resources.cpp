/*
 * Finds, reads and lists files below the assets folder by relative path. Find tries the known
 * extensions in turn and LoadText reads what it finds, while the two listing functions return
 * sorted names that can be passed back to Find.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Tried in this order, so a resource saved without an extension wins over its converted copies.
constexpr const char* kExtensions[] = {"", ".json", ".tsv", ".txt"};

// A file without an extension counts as known, because the empty string is in the list.
bool KnownExtension(const fs::path& file) {
    const std::string ext = file.extension().string();
    return std::find(std::begin(kExtensions), std::end(kExtensions), ext) != std::end(kExtensions);
}

// A resource path names something below the assets folder; anything that could leave it is refused.
bool SafeRelative(const std::string& resourcePath, const char* operation) {
    bool safe = resourcePath.find('\0') == std::string::npos && resourcePath.find('\\') == std::string::npos;
    const fs::path path(resourcePath);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) safe = false;
    // Compares whole path parts, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : path)
        if (part == "..") safe = false;
    if (!safe)
        Debug::LogError(std::string("Resources.") + operation + ": refused the path '" + resourcePath +
                        "', which leaves the assets folder");
    return safe;
}

std::string WithoutExtension(const fs::path& relative) {
    fs::path copy = relative;
    // Strips listed extensions only: "ui/menu.json" becomes "ui/menu", but "ui/icon.png" stays
    // whole.
    if (KnownExtension(copy)) copy.replace_extension();
    return copy.generic_string();
}

bool IsVisibleFile(const fs::directory_entry& entry) {
    // With an error code, an entry that cannot be queried counts as not visible instead of
    // throwing.
    std::error_code ec;
    return entry.is_regular_file(ec) && !entry.path().filename().string().starts_with(".");
}

}  // namespace

std::optional<std::string> Resources::Find(const std::string& resourcePath) {
    if (resourcePath.empty() || !SafeRelative(resourcePath, "Find")) return std::nullopt;
    const fs::path root(Application::assetsPath());
    for (const char* ext : kExtensions) {
        // The extension is appended, not substituted, so "menu.v2" also finds "menu.v2.json".
        const fs::path candidate = root / (resourcePath + ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& resourcePath) {
    const auto file = Find(resourcePath);
    // A missing file gives no message here; only a failed read is logged.
    if (!file) return std::nullopt;
    std::string contents;
    std::string error;
    if (!Files::Read(*file, contents, &error)) {
        Debug::LogError("Resources.LoadText: " + error);
        return std::nullopt;
    }
    return contents;
}

std::vector<std::string> Resources::ListFolder(const std::string& folder) {
    if (!SafeRelative(folder, "ListFolder")) return {};
    const fs::path root(Application::assetsPath());
    const fs::path dir = folder.empty() ? root : root / folder;
    // The set merges "menu.json" and "menu.txt" into a single "menu" and sorts the result.
    std::set<std::string> found;
    std::error_code ec;
    // Lists this folder only, not its subfolders. An error ends the loop without throwing, so a
    // missing folder gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsVisibleFile(*it) || !KnownExtension(it->path())) continue;
        found.insert(WithoutExtension(it->path().lexically_relative(root)));
    }
    return {found.begin(), found.end()};
}

std::vector<std::string> Resources::FindAllOfType(const std::string& suffix) {
    const fs::path root(Application::assetsPath());
    std::set<std::string> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsVisibleFile(*it)) continue;
        // The suffix is matched against the full file name, extension included: ".prefab.json"
        // matches "door.prefab.json", which is returned as "door.prefab".
        if (!it->path().filename().string().ends_with(suffix)) continue;
        found.insert(WithoutExtension(it->path().lexically_relative(root)));
    }
    return {found.begin(), found.end()};
}

}  // namespace engine
