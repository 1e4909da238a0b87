/*
 * Turns JSON scene files into builders for SceneManager. A file is read and parsed, its roots are
 * checked and converted to shared template data, and a lambda that instantiates them is
 * registered, so the scene file is not read again when the scene is built. The build list sends
 * its names through the same path one by one, which is what ties list order to build index.
 * Failures return false, with the reason in error when the caller gave one.
 */
#include "engine/SceneData.h"

#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Instantiate.h"
#include "engine/Json.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"

namespace engine {

namespace {

std::string ScenesFolder() {
    return Files::Join(Application::assetsPath(), "scenes");
}

bool ReadJson(const std::string& file, Json& out, std::string* error) {
    std::string text;
    if (!Files::Read(file, text)) {
        if (error) *error = "scene file not found: " + file;
        return false;
    }
    std::string parseError;
    auto json = ParseJson(text, &parseError, 256);
    if (!json) {
        if (error) *error = file + ": " + parseError;
        return false;
    }
    out = std::move(*json);
    return true;
}

// The name becomes one file name inside the scenes folder, so "a/b" and ".." are refused while
// "Level.2" passes.
bool SafeSceneName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

}  // namespace

bool SceneData::RegisterSceneFile(const std::string& name, std::string* error) {
    if (!SafeSceneName(name)) {
        if (error) *error = "scene name \"" + name + "\" is not a file name";
        return false;
    }
    const std::string file = Files::Join(ScenesFolder(), name + ".json");
    Json json;
    if (!ReadJson(file, json, error)) return false;
    if (!json.is_object() || !json.contains("roots") || !json["roots"].is_array()) {
        if (error) *error = file + ": roots: expected an array of objects";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "roots") {
            if (error) *error = file + ": " + key + ": unknown member";
            return false;
        }
    }
    // Reading the roots looks component types up by name, so registration has to come before the
    // loop.
    RegisterEngineComponents();
    // Shared, because std::function copies its lambda: all copies of the builder then use one
    // parsed list.
    auto roots = std::make_shared<std::vector<std::shared_ptr<const TemplateData>>>();
    Json& list = json["roots"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string reason;
        auto data =
            Templates::FromJson(std::move(list[i]), file + " roots[" + std::to_string(i) + "]", &reason);
        if (!data) {
            if (error) *error = reason;
            return false;
        }
        roots->push_back(std::move(data));
    }
    // Reached only when all roots were read, so a broken file leaves an earlier builder of this
    // name in place.
    SceneManager::RegisterScene(name, [roots, name] {
        for (const auto& data : *roots) {
            std::string reason;
            // A root that fails is logged and the remaining roots are still built.
            if (Instantiate(*data, nullptr, &reason) == nullptr)
                Debug::LogError("Scene \"" + name + "\": " + reason);
        }
    });
    return true;
}

bool SceneData::RegisterBuildScenes(std::string* error) {
    const std::string file = Files::Join(ScenesFolder(), "build.json");
    Json json;
    if (!ReadJson(file, json, error)) return false;
    if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array()) {
        if (error) *error = file + ": scenes: expected an array of scene names";
        return false;
    }
    for (const Json& name : json["scenes"]) {
        if (!name.is_string()) {
            if (error) *error = file + ": scenes: expected scene names, got " + name.dump();
            return false;
        }
        // Scenes registered before the broken one stay registered.
        if (!RegisterSceneFile(name.get<std::string>(), error)) return false;
    }
    return true;
}

}  // namespace engine
