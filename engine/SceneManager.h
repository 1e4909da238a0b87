#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

class GameObject;

// A loaded scene as seen from game code.
struct Scene {
    int handle = 0;
    std::string name;
    int buildIndex = -1;

    bool IsValid() const { return handle != 0; }
    // The scene's root objects, in order.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const;
    bool operator==(const Scene& other) const { return handle == other.handle; }
};

// A background scene load. progress climbs over a few frames to 0.9 and holds there while
// allowSceneActivation is false; once allowed, the old scene goes, the new one is built, its
// objects wake and start, and then completed is raised (isDone and progress 1 from then on).
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;

  private:
    friend class SceneManager;
    int buildIndex_ = -1;
    float progress_ = 0.0f;
    bool done_ = false;
};

// Scenes registered by name with a builder that creates their root objects; the build index is the
// order of registration. A load replaces the active scene: its objects are destroyed (with their
// routines), objects kept with DontDestroyOnLoad stay.
class SceneManager {
  public:
    // Registering a name again replaces its builder and keeps its build index.
    static void RegisterScene(const std::string& name, std::function<void()> build);
    static int sceneCountInBuildSettings();
    // The build index of a registered name, or -1.
    static int GetBuildIndexByName(const std::string& name);

    // Loads at once when called outside a frame; during a frame (from a component) the load happens
    // at the frame's end, after deferred destruction, so no caller is destroyed under its own feet;
    // asked for while a scene is being built, it comes right after that build.
    // An unknown name or index is logged as an error and loads nothing.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    // A background load; null (with an error) for an unknown scene. Several wait their turn.
    [[nodiscard]] static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    [[nodiscard]] static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    static Scene GetActiveScene();
    // Raised after a scene was built and made active (its objects awake, not yet started).
    static Event<Scene>& sceneLoaded();

    // ---- engine-internal ----
    static Scene SceneOfHandle(int handle);
    // Moves background loads along; called by the runtime after input.
    static void AdvanceLoads();
    // Raises completion callbacks of loads activated this frame; called after the Start phase.
    static void RaiseCompletions();
    // Carries out a load asked for during the frame; called at the frame's end.
    static void RunPendingLoad();
    // Loads remaining in flight (tests).
    static int pendingLoadCount();
    // Forgets every registered scene, load and sceneLoaded handler (tests).
    static void ResetForTests();
};

}  // namespace engine
