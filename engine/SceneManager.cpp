/*
 * Keeps the list of registered scenes and replaces the active one at once, at the end of a frame
 * or through a background load. Both kinds of load go through Switch, which begins the new scene,
 * drops the old one, runs the builder and raises sceneLoaded. A LoadScene made inside a frame or
 * during a switch is parked in a single slot that RunPendingLoad empties. Background loads form a
 * queue: AdvanceLoads moves the front one and, after its switch, leaves it for RaiseCompletions.
 */
#include "engine/SceneManager.h"

#include <deque>
#include <exception>
#include <optional>
#include <utility>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/Runtime.h"

namespace engine {

namespace {

struct Registered {
    std::string name;
    std::function<void()> build;
};

struct SceneState {
    std::vector<Registered> scenes;
    std::deque<std::shared_ptr<AsyncOperation>> loads;
    std::vector<std::shared_ptr<AsyncOperation>> toComplete;
    // One slot, not a queue: asking for scene 1 and then scene 2 in the same frame loads only
    // scene 2.
    std::optional<int> pendingLoad;
    bool switching = false;
    Event<Scene> sceneLoaded;
};

// Allocated and not deleted, so the state can still be used while other statics are destroyed at
// exit.
SceneState& St() {
    static SceneState* state = new SceneState();
    return *state;
}

bool ValidIndex(int buildIndex) {
    return buildIndex >= 0 && buildIndex < static_cast<int>(St().scenes.size());
}

// Replaces the active scene with a freshly built one.
void Switch(int buildIndex) {
    SceneState& st = St();
    st.switching = true;
    // Read before BeginScene, because DropScene needs the handle of the scene being left.
    const int old = ObjectStore::ActiveScene().handle;
    const Registered& reg = st.scenes[static_cast<std::size_t>(buildIndex)];
    // Name and builder are copied: a builder that calls RegisterScene may make the vector grow or
    // replace this very entry, and reg would then dangle or change under the running call.
    const std::string name = reg.name;
    const std::function<void()> build = reg.build;
    const int handle = ObjectStore::BeginScene(name, buildIndex);
    ObjectStore::DropScene(old);
    // A builder that throws leaves its scene active with whatever it had made. The exception must
    // stop here, or switching would stay true and later LoadScene calls would only be parked.
    try {
        if (build) build();
    } catch (const std::exception& e) {
        Debug::LogError("Building scene '" + name + "' failed: " + e.what());
    } catch (...) {
        Debug::LogError("Building scene '" + name + "' failed");
    }
    // Handlers run with switching still set, so a LoadScene from one of them waits in the slot
    // instead of nesting.
    st.sceneLoaded.Invoke(SceneManager::SceneOfHandle(handle));
    st.switching = false;
    // A load asked for while this one was being built comes now, once the builder is done with its objects.
    if (!Runtime::inFrame()) SceneManager::RunPendingLoad();
}

}  // namespace

// Empty when the handle no longer names a scene; rootCount gives 0 in that case.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (auto* rec = ObjectStore::FindScene(handle)) {
        for (auto& r : rec->roots) out.push_back(r.get());
    }
    return out;
}

int Scene::rootCount() const {
    auto* rec = ObjectStore::FindScene(handle);
    return rec ? static_cast<int>(rec->roots.size()) : 0;
}

void SceneManager::RegisterScene(const std::string& name, std::function<void()> build) {
    SceneState& st = St();
    for (auto& reg : st.scenes) {
        if (reg.name == name) {
            Debug::LogWarning("Scene '" + name + "' registered again; its builder is replaced");
            reg.build = std::move(build);
            return;
        }
    }
    st.scenes.push_back({name, std::move(build)});
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(St().scenes.size());
}

int SceneManager::GetBuildIndexByName(const std::string& name) {
    const auto& scenes = St().scenes;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::LoadScene(const std::string& name) {
    const int index = GetBuildIndexByName(name);
    if (index < 0) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        return;
    }
    LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) {
    if (!ValidIndex(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded: there are " + std::to_string(sceneCountInBuildSettings()) +
                        " scenes");
        return;
    }
    if (Runtime::inFrame() || St().switching) {
        St().pendingLoad = buildIndex;
        return;
    }
    Switch(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = GetBuildIndexByName(name);
    if (index < 0) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

// The index is checked once, here. Registration only appends or replaces in place, so it still
// fits when the load is activated.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!ValidIndex(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    // The queue holds its own reference, so the load goes on even if the caller drops the returned
    // operation.
    St().loads.push_back(op);
    return op;
}

Scene SceneManager::GetActiveScene() {
    // Asked every frame: read from the record at hand rather than looked up again by its handle.
    const ObjectStore::SceneRecord& rec = ObjectStore::ActiveScene();
    Scene scene;
    scene.handle = rec.handle;
    scene.name = rec.name;
    scene.buildIndex = rec.buildIndex;
    return scene;
}

Event<Scene>& SceneManager::sceneLoaded() {
    return St().sceneLoaded;
}

// An unknown handle gives a default Scene with handle 0, for which IsValid is false.
Scene SceneManager::SceneOfHandle(int handle) {
    Scene scene;
    if (auto* rec = ObjectStore::FindScene(handle)) {
        scene.handle = rec->handle;
        scene.name = rec->name;
        scene.buildIndex = rec->buildIndex;
    }
    return scene;
}

void SceneManager::AdvanceLoads() {
    SceneState& st = St();
    if (st.loads.empty()) return;
    std::shared_ptr<AsyncOperation> op = st.loads.front();
    // Loading takes three frames to reach 0.9; activation comes at the earliest in the frame after.
    if (op->progress_ < 0.9f - 1e-4f) {
        // Successive calls give 0.3, 0.6 and 0.9, and the fourth can activate. The margin in the
        // test keeps rounding just below 0.9 from costing an extra frame.
        op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        return;
    }
    // A load held here also holds the ones queued behind it, since only the front is advanced.
    if (!op->allowSceneActivation) return;
    st.loads.pop_front();
    Switch(op->buildIndex_);
    // Set after the switch, so the builder and the sceneLoaded handlers still see progress 0.9 and
    // isDone false.
    op->progress_ = 1.0f;
    op->done_ = true;
    st.toComplete.push_back(std::move(op));
}

void SceneManager::ResetForTests() {
    SceneState& st = St();
    st.scenes.clear();
    st.loads.clear();
    st.toComplete.clear();
    st.pendingLoad.reset();
    st.switching = false;
    st.sceneLoaded.Clear();
}

void SceneManager::RaiseCompletions() {
    // Asked every frame; a load completes a few times an hour.
    if (St().toComplete.empty()) return;
    // The list is taken out first, so entries added while callbacks run go to a fresh list and do
    // not disturb this loop.
    auto ops = std::exchange(St().toComplete, {});
    for (auto& op : ops) op->completed.Invoke(*op);
}

void SceneManager::RunPendingLoad() {
    SceneState& st = St();
    if (!st.pendingLoad) return;
    const int index = *st.pendingLoad;
    // Emptied before the switch; clearing it afterwards would wipe a load asked for by the new
    // scene's builder.
    st.pendingLoad.reset();
    if (ValidIndex(index)) Switch(index);
}

int SceneManager::pendingLoadCount() {
    return static_cast<int>(St().loads.size()) + (St().pendingLoad ? 1 : 0);
}

}  // namespace engine
