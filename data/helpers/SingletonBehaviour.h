#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/helpers/CorvelEvent.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Template.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace Kestrova::Helpers::Singletons {

namespace detail {
// The quit flags of the types that heard the application quit.
inline std::vector<bool*>& QuitFlags() {
    static std::vector<bool*> flags;
    return flags;
}
}  // namespace detail

// Forgets that the application quit, so Instance() works again (tests).
inline void ForgetApplicationQuitForTests() {
    for (bool* flag : detail::QuitFlags()) *flag = false;
}

// One scene component per type T, found in the loaded scenes or created on first use, kept across
// scene loads unless Destroyable. T provides `static constexpr const char* TypeName` and may provide
// `FullTypeName` (namespace and class, dotted), whose template, when one exists, builds the instance.
template <typename T>
class SingletonBehaviour : public engine::Component {
  public:
    static inline Kestrova::Helpers::Events::CorvelEventConcrete<T*> OnInstanceChanged;
    static inline bool applicationQuit = false;

    // The instance, found or created; null once the application is quitting.
    static T* Instance() {
        if (applicationQuit) return nullptr;
        if (!instance_) {
            if (T* found = engine::GameObject::FindObjectOfType<T>()) Register(found);
        }
        if (!instance_) InstantiateFromResource();
        if (!instance_) {
            engine::GameObject::Create(T::TypeName)->template AddComponent<T>();
            if (instance_) engine::Debug::Log(std::string(T::TypeName) + " instanced from scratch.");
        }
        if (!instance_) {
            engine::Debug::LogError(std::string(T::TypeName) + " cannot be instanced.");
            return nullptr;
        }
        instance_->gameObject()->SetName(T::TypeName);
        return instance_.get();
    }
    static bool IsInstanced() { return static_cast<bool>(instance_); }

    // The template path: the full type name with every "." replaced by "/".
    static std::string AssetPath() {
        std::string path;
        if constexpr (requires { T::FullTypeName; }) {
            path = T::FullTypeName;
        } else {
            path = T::TypeName;
        }
        for (char& c : path)
            if (c == '.') c = '/';
        return path;
    }

    virtual bool Destroyable() const { return false; }

    void Awake() override {
        if (!instance_) {
            Register(static_cast<T*>(this));
        } else if (instance_.get() != this) {
            engine::Debug::LogWarning(std::string(T::TypeName) + " instance duplication.");
            engine::Destroy(gameObject());
        }
    }
    void OnDestroy() override {
        if (instance_.get() == this) {
            instance_ = nullptr;
            OnInstanceChanged.Invoke(nullptr);
        }
    }
    void OnApplicationQuit() override {
        if (!applicationQuit) detail::QuitFlags().push_back(&applicationQuit);
        applicationQuit = true;
    }

  private:
    // Builds the instance from its template when the game ships one; a missing template is no error.
    static void InstantiateFromResource() {
        const std::string path = AssetPath();
        std::error_code ec;
        const bool exists = engine::Templates::FindBuilder(path) != nullptr ||
                            std::filesystem::exists(std::filesystem::path(engine::Application::assetsPath()) /
                                                        "templates" / (path + ".json"),
                                                    ec);
        if (!exists) return;
        engine::GameObject* made = engine::Instantiate(path);
        if (!made) return;
        if (!instance_) {
            // An inactive template object did not wake; it still becomes the instance.
            if (T* found = made->GetComponentInChildren<T>(true)) Register(found);
        }
        if (instance_) {
            engine::Debug::Log(std::string(T::TypeName) + " instanced from resource.");
        } else {
            engine::Destroy(made);
        }
    }

    static void Register(T* self) {
        instance_ = self;
        if (!self->Destroyable()) {
            self->transform()->SetParent(nullptr);
            engine::DontDestroyOnLoad(self->gameObject());
        }
        OnInstanceChanged.Invoke(self);
    }
    static inline engine::Ref<T> instance_;
};

}  // namespace Kestrova::Helpers::Singletons
