/*
 * Loads a controller by name from the assets and keeps it in a locked map, so that later calls
 * with the same name share one object.
 */
#include "engine/AnimatorController.h"

#include <map>
#include <mutex>

#include "engine/Debug.h"
#include "engine/Resources.h"

namespace engine {

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::string path = "animators/" + name;
    const auto text = Resources::LoadText(path);
    // Failures are not cached: the next call with this name tries and logs again.
    if (!text) {
        Debug::LogError("Animator controller not found: " + path);
        return nullptr;
    }
    std::string error;
    auto controller = Parse(*text, path, error);
    if (!controller) {
        Debug::LogError("Animator controller broken: " + error);
        return nullptr;
    }
    // Parse returns a const object, so the name is set on a copy.
    auto named = std::make_shared<AnimatorController>(*controller);
    named->name = name;
    cache[name] = named;
    return named;
}

}  // namespace engine
