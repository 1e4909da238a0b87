/*
 * Describes a native ad's icon as a sprite and strips the tap button from an object.
 */
#include "sdk/Scripts/KestrovaButton.h"

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

namespace Kestrova {

KestrovaSprite KestrovaButton::GetSprite() const {
    // A 200 by 100 texture gives the rect 0, 0, 200, 100; the pivot is in fractions of it.
    return {Texture.name,
            engine::Rect{0.0f, 0.0f, static_cast<float>(Texture.width), static_cast<float>(Texture.height)},
            engine::Vector2{0.5f, 0.5f}};
}

void KestrovaButton::UnregisterFromClickable(engine::GameObject* go) {
    if (go == nullptr) return;
    if (auto* button = go->GetComponent<engine::ui::Button>()) engine::DestroyImmediate(button);
}

}  // namespace Kestrova
