#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

#include "engine/Object.h"

namespace engine {

// A weak reference to a game object or component: it reads as null once its target is destroyed.
// Use it for every reference kept across frames; never keep the raw pointer.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null reference reads naturally as Ref<T> r = nullptr
    Ref(T* target)          // NOLINT: assigning a pointer is the common case
        : ptr_(target), life_(target ? static_cast<const Object*>(target)->lifeToken() : nullptr) {}
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(
        const Ref<U>& other)  // NOLINT: a reference to a derived type converts like the pointer would
        : ptr_(other.get()),
          life_(other.get() ? static_cast<const Object*>(other.get())->lifeToken() : nullptr) {}

    // The target, or null once it is destroyed.
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether the target still exists.
    bool alive() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // A destroyed target compares equal to null, as it reads.
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
