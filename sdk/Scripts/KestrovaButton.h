#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace Kestrova {

// A picture a native ad brought: its name among the resources and its size in pixels.
struct KestrovaTexture {
    std::string name;
    int width = 0;
    int height = 0;
};

// A part of a texture shown as one picture, with the point it turns and scales about.
struct KestrovaSprite {
    std::string texture;
    engine::Rect rect;
    engine::Vector2 pivot;
};

// What a native ad button shows and does: its icon, title, second line and call to action, the action of a
// tap, and the hooks that make the icon and the label take taps.
class KestrovaButton {
  public:
    KestrovaTexture Texture;
    std::string Text;
    std::string Text2;
    std::string CallToActionText;
    std::function<void()> Action;
    std::function<void(engine::GameObject*)> RegisterIconAsClickable;
    std::function<void(engine::GameObject*)> RegisterLabelAsClickable;

    // The whole texture, pivot at its centre.
    [[nodiscard]] KestrovaSprite GetSprite() const;
    // Takes away, at once, what makes that object take taps (its button), when it has one.
    static void UnregisterFromClickable(engine::GameObject* go);
};

}  // namespace Kestrova
