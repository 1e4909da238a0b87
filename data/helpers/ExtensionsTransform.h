#pragma once

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace Kestrova::Helpers::Extensions {

struct ExtensionsTransform {
    // The number of ancestors: 0 for a top-level object.
    static int GetNestingDepth(const engine::Transform* transform) {
        int depth = 0;
        for (const engine::Transform* p = transform ? transform->parent() : nullptr; p; p = p->parent())
            ++depth;
        return depth;
    }

    // The T of the descendant found by name or path ("Panel/OkButton"); null when either is missing.
    template <typename T>
    static T* Find(const engine::Transform* transform, std::string_view name) {
        if (!transform) return nullptr;
        const engine::Transform* child = transform->Find(name);
        return child ? child->template GetComponent<T>() : nullptr;
    }
};

}  // namespace Kestrova::Helpers::Extensions
