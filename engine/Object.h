#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace engine {

class GameObject;
class Component;

namespace detail {
// Shared with every Ref to an object; cleared when the object is destroyed.
struct Life {
    bool alive = true;
};

// The object store's size-class pools, which objects come from: small blocks taken and given back there
// cost a few loads instead of a trip to the system allocator. Blocks past the largest class come from it.
void* PoolTake(std::size_t bytes);
void PoolGive(void* ptr, std::size_t bytes) noexcept;

// Hands the blocks of what every object holds (its lists of components and children, its life record) out
// of the same pools.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT: allocators convert between element types
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= 16);
        return static_cast<T*>(PoolTake(n * sizeof(T)));
    }
    void deallocate(T* ptr, std::size_t n) noexcept { PoolGive(ptr, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};
}  // namespace detail

// The children of an object, or the roots of a scene: each owned by the list.
using GameObjectList =
    std::vector<std::unique_ptr<GameObject>, detail::PoolAllocator<std::unique_ptr<GameObject>>>;

// Base of everything that lives in a scene: game objects and their components.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A number unique to this object for the life of the process.
    int GetInstanceID() const { return id_; }
    const std::shared_ptr<detail::Life>& lifeToken() const { return life_; }

    // Objects come from the object store's size-class pools, so the components a frame walks sit
    // close together in memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

  private:
    std::shared_ptr<detail::Life> life_;
    int id_ = 0;
};

// Destroys the object (with its children) or the component at the end of the current frame
// (OnDisable, then OnDestroy; its routines end). Null is ignored.
void Destroy(GameObject* gameObject);
void Destroy(Component* component);
// Destroys at once; for tests and pools. Called during another destruction, it waits for that one to end.
void DestroyImmediate(GameObject* gameObject);
void DestroyImmediate(Component* component);
// Keeps the object's whole tree (from its root) alive across scene loads.
void DontDestroyOnLoad(GameObject* gameObject);

}  // namespace engine
