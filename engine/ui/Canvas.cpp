#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/Screen.h"

namespace engine::ui {

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    }
    return const_cast<Canvas*>(root);
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    const float refW = referenceResolution.x > 0 ? referenceResolution.x : 360.0f;
    const float refH = referenceResolution.y > 0 ? referenceResolution.y : 640.0f;
    const float logW = std::log2(static_cast<float>(Screen::width()) / refW);
    const float logH = std::log2(static_cast<float>(Screen::height()) / refH);
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::Refresh() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || !isRootCanvas()) return;
    const float scale = scaleFactor();
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetSizeDelta(
        {static_cast<float>(Screen::width()) / scale, static_cast<float>(Screen::height()) / scale});
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    const Canvas* root = rootCanvas();
    const float scale = root->scaleFactor();
    Vector2 local{(screen.x - static_cast<float>(Screen::width()) * 0.5f) / scale,
                  (screen.y - static_cast<float>(Screen::height()) * 0.5f) / scale};
    if (RectTransform* rt = root->rectTransform()) {
        // The screen's centre is the canvas rect's centre, wherever its pivot sits.
        const Rect r = rt->rect();
        local = local + r.center();
    }
    return local;
}

Vector2 Canvas::CanvasToScreen(Vector2 local) const {
    const Canvas* root = rootCanvas();
    const float scale = root->scaleFactor();
    if (RectTransform* rt = root->rectTransform()) local = local - rt->rect().center();
    return {local.x * scale + static_cast<float>(Screen::width()) * 0.5f,
            local.y * scale + static_cast<float>(Screen::height()) * 0.5f};
}

Vector2 Canvas::WorldToScreen(Vector3 world) const {
    const Canvas* root = rootCanvas();
    const Vector3 local = root->transform()->InverseTransformPoint(world);
    return CanvasToScreen({local.x, local.y});
}

Vector3 Canvas::ScreenToWorld(Vector2 screen) const {
    const Canvas* root = rootCanvas();
    const Vector2 local = ScreenToCanvas(screen);
    return root->transform()->TransformPoint({local.x, local.y, 0.0f});
}

std::vector<Canvas*> Canvas::RootCanvasesFrontToBack() {
    std::vector<Canvas*> roots;
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>()) {
        if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
    }
    // Later in the hierarchy draws later, so it is in front among equals.
    std::reverse(roots.begin(), roots.end());
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return roots;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvasesFrontToBack()) {
        c->Refresh();
        LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
    }
}

void Canvas::Awake() {
    Refresh();
    if (EventSystem::current() == nullptr && GameObject::FindObjectOfType<EventSystem>() == nullptr) {
        GameObject* go = GameObject::Create("EventSystem");
        go->AddComponent<EventSystem>();
    }
}

}  // namespace engine::ui
