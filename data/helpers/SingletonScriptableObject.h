#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"

namespace Kestrova::Helpers::Singletons {

namespace detail {
// How to drop each asset type's instance; filled as the types are first used.
inline std::vector<std::function<void()>>& Droppers() {
    static std::vector<std::function<void()>> droppers;
    return droppers;
}
}  // namespace detail

// Drops every loaded asset, as a fresh process has none; the next Instance() loads it again (tests).
inline void DropAllSingletonAssetsForTests() {
    for (const auto& drop : detail::Droppers()) drop();
}

// One data asset per type, loaded on first use from the resources at the type's path
// (its full name with "." replaced by "/"). T provides:
//   static constexpr const char* TypeName, FullTypeName;
//   static std::unique_ptr<T> LoadAsset(const std::string& assetPath);  // null when there is none
template <typename T>
class SingletonScriptableObject {
  public:
    static std::string AssetPath() {
        std::string path = T::FullTypeName;
        for (char& c : path)
            if (c == '.') c = '/';
        return path;
    }

    // The asset, or null when it cannot be loaded or the application is quitting.
    static T* Instance() {
        if (!Storage() && !applicationQuit) {
            Storage() = T::LoadAsset(AssetPath());
            if (!Storage()) engine::Debug::LogError(std::string(T::TypeName) + " cannot be instanced.");
        }
        return Storage().get();
    }
    static bool IsInstanced() { return Storage() != nullptr; }
    // Installs an asset built elsewhere (tests, tools); the previous one is dropped.
    static void SetInstance(std::unique_ptr<T> asset) { Storage() = std::move(asset); }

    virtual ~SingletonScriptableObject() = default;
    virtual void OnApplicationQuit() { applicationQuit = true; }

    static inline bool applicationQuit = false;

  private:
    static std::unique_ptr<T>& Storage() {
        static std::unique_ptr<T> instance;
        static const bool registered = [] {
            detail::Droppers().push_back([] {
                Storage().reset();
                applicationQuit = false;
            });
            return true;
        }();
        (void)registered;
        return instance;
    }
};

}  // namespace Kestrova::Helpers::Singletons
