#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class Component;

// Engine-internal: where root objects live, the hierarchy-ordered component list the frame loop
// walks, activation bookkeeping and deferred destruction. Game code uses GameObject and Object.h.
class ObjectStore {
  public:
    struct SceneRecord {
        int handle = 0;
        std::string name;
        int buildIndex = -1;
        GameObjectList roots;
    };

    static SceneRecord& ActiveScene();
    static SceneRecord& PersistentScene();
    static SceneRecord* FindScene(int handle);
    // Makes a new, empty scene the active one; returns its handle. The old one is kept until dropped.
    static int BeginScene(const std::string& name, int buildIndex);
    // Destroys the scene's objects at once and forgets it.
    static void DropScene(int handle);

    // Every component of the loaded scenes in hierarchy order (active scene, then the persistent
    // one). Brought up to date at safe points after the hierarchy changed: the objects that changed are
    // listed again at their place. Destroyed components, and moved ones until then, read as null.
    static const std::vector<Component*>& Ordered();
    // The whole list is walked again at the next safe point.
    static void MarkDirty();
    // The object was created or moved (withChildren: its subtree is listed again) or got a component.
    static void MarkChanged(GameObject* go, bool withChildren);
    // Empty when the list and the lanes (nulls left out) are what a walk of the whole tree gives, with
    // every index and runnable byte right; else what differs (tests).
    static std::string OrderProblemsForTests();
    // A number that grows with every change of the tree (objects and components added, moved, destroyed)
    // and with every canvas switched on or off, so what is derived from the tree is known to be current.
    // Read by every cached look-up, so it is one load rather than a call.
    static uint64_t HierarchyVersion() { return version_; }
    static void TouchHierarchy() { ++version_; }

    // The components with a FixedUpdate (0), Update (1) or LateUpdate (2) hook, in hierarchy order,
    // beside one byte each telling whether the frame calls them now (started, enabled, active), and the
    // runnable ones alone, in the same order: a frame visits only those, however many sleep.
    struct Lane {
        std::vector<Component*> components;
        std::vector<uint8_t> runnable;
        std::vector<Component*> run;
        // While the frame walks run: the next entry to call, and the lane index of the one called last.
        // Components that wake or sleep meanwhile move cursor so the walk neither skips nor repeats one.
        bool walking = false;
        std::size_t cursor = 0;
        int32_t at = -1;
    };
    static Lane& LaneFor(int hook);
    // The component's class has no hook of its own there (its base hook ran): the components of the class
    // listed from now on are left out of that lane from the start.
    static void NoteMissingHook(const Component* component, int hook);
    // Brings the component's runnable bytes up to date after its state changed. Most components are in no
    // lane (every one of a tree not listed yet too): nothing to bring up to date, which is asked here without
    // a call. The three lane numbers are all negative when the bitwise and of them is.
    static void Sync(Component* component) {
        if ((component->laneIndex_[0] & component->laneIndex_[1] & component->laneIndex_[2]) >= 0)
            [[unlikely]]
            SyncLanes(component);
    }
    // While a walk is in progress the lists are not rebuilt (they stay valid; destroyed entries null).
    struct WalkGuard {
        WalkGuard() { ++walks_; }
        ~WalkGuard() { --walks_; }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;
    };
    // Called by a component's destructor so the lists never hold it, and so that the hooks under way and the
    // Start phase pass it over.
    static void ClearSlot(Component* component);

    // The list that owns this object: its parent's children or its scene's roots.
    static GameObjectList& SiblingsOf(GameObject* go);
    // Takes the object out of that list and hands over its ownership; null when it is not there.
    static std::unique_ptr<GameObject> TakeFromSiblings(GameObject* go);

    // Makes room for this many children of the object at once (a template's object, whose children are
    // known).
    static void ReserveChildren(GameObject* go, std::size_t count);

    // Brings activeInHierarchy of go and below up to date and runs Awake/OnEnable/OnDisable.
    static void RefreshActivation(GameObject* go);
    // Runs the hooks the component's current state calls for.
    static void Reconcile(Component* component);

    // Called as an object's destructor begins: while a destruction frees its tree, the objects and components
    // a few destructors on are asked for (they lie all over the pools). Only a hint; nothing is read.
    static void Freeing() {
        if (freeing_) [[unlikely]]
            FetchAheadOfFreeing();
    }

    // The object was made under one being destroyed: it goes with the tree, with the same hooks.
    static void NoteMadeUnderDying(GameObject* go);
    static void QueueDestroy(GameObject* go);
    static void QueueDestroy(Component* component);
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* component);
    // Moves the object's root into the scene kept across loads.
    static void MakePersistent(GameObject* go);
    // Carries out the destructions asked for with Destroy.
    static void FlushDestroyQueue();

    // Destroys every object of every scene and starts over with one empty scene (tests).
    static void ResetForTests();

    // Set when a component became enabled and may need Start.
    static bool& startPending();
    // A component enabled since the last Start phase, and how many components that could wait for their
    // Start were freed before it came: one freed after that is passed over.
    struct StartCandidate {
        Component* component = nullptr;
        uint64_t since = 0;
    };
    // The Start phase: the enabled components that have not started get Start, in hierarchy order.
    static void RunStarts();

  private:
    struct Lists;  // the keeping of the list and the lanes
    static void SyncLanes(Component* component);
    static void FetchAheadOfFreeing();
    static inline bool freeing_ = false;
    static inline uint64_t version_ = 1;
    // The walks under way (every frame lane is one): a counter of its own, so that guarding one is one add.
    static inline int walks_ = 0;
};

}  // namespace engine
