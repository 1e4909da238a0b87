#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Kestrova::Helpers::Extensions {

struct ExtensionsComponent {
    // Item views of a list: the index-th T below component, or a new copy of the first one when the
    // list is too short. cachedChildren is filled on first use (while empty) with every T below
    // component, hidden ones included so that pooled items are reused rather than copied again.
    // Copies are built from element 0's template (templateName, by default element 0's object name
    // without a "(n)" or "(Clone)" ending) under element 0's parent, until the list reaches index.
    // A negative index, an empty list or a copy that cannot be built gives null.
    template <typename T>
    static T* GetChildOrClone(const engine::Component& component, int index, std::vector<T*>& cachedChildren,
                              std::string_view templateName = {}) {
        if (cachedChildren.empty()) cachedChildren = component.GetComponentsInChildren<T>(true);
        if (index < 0 || cachedChildren.empty()) return nullptr;
        if (index < static_cast<int>(cachedChildren.size()))
            return cachedChildren[static_cast<std::size_t>(index)];
        T* first = cachedChildren.front();
        const std::string name =
            templateName.empty() ? BaseName(first->gameObject()->name()) : std::string(templateName);
        engine::Transform* parent = first->transform()->parent();
        while (static_cast<int>(cachedChildren.size()) <= index) {
            engine::GameObject* made = engine::Instantiate(name, parent);
            if (!made) return nullptr;  // the engine logged why
            T* copy = made->GetComponentInChildren<T>(true);
            if (!copy) {
                engine::Debug::LogError("GetChildOrClone: the template " + name + " holds no such component");
                engine::DestroyImmediate(made);
                return nullptr;
            }
            cachedChildren.push_back(copy);
        }
        return cachedChildren.back();
    }

  private:
    // "Item(3)" and "Item(Clone)" name the template "Item".
    static std::string BaseName(const std::string& name) {
        const std::size_t open = name.rfind('(');
        if (open == std::string::npos || open == 0 || name.back() != ')') return name;
        return name.substr(0, open);
    }
};

}  // namespace Kestrova::Helpers::Extensions
