/*
 * Turns the live widget tree into a flat list of entries or an indented text. ForEachVisibleObject
 * does the traversal: it refreshes the layouts, walks the root canvases from back to front and
 * hands each object that passes the visibility check to a callback. CollectVisibleUi passes a
 * callback that builds one entry per object, and DumpUi formats those entries. Nothing is kept
 * between calls, so a result describes the UI at the moment of the call. RootObjects stands apart
 * and reads the scenes' root lists, not the canvases.
 */
#include "engine/ui/UiDump.h"

#include <cstdio>
#include <functional>

#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    // Each ancestor is put in front, so OkButton becomes Panel/OkButton and then
    // Canvas/Panel/OkButton.
    for (const GameObject* p = go.parent(); p != nullptr; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

bool FadedOut(const GameObject& go) {
    // Only the object's own groups are checked: Walk never descends below a faded parent, so its
    // children need no look upwards.
    for (const CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
        if (g->enabled() && g->alpha <= 0.0f) return true;
    }
    return false;
}

void Walk(const GameObject& go, int depth, const std::function<void(const GameObject&, int)>& visit) {
    if (!go.activeInHierarchy() || FadedOut(go)) return;
    visit(go, depth);
    // Count and index are read live, so a visitor must not add, remove or reorder children during
    // the walk.
    for (int i = 0; i < go.childCount(); ++i) Walk(*go.GetChild(i), depth + 1, visit);
}

UiDumpEntry EntryOf(const GameObject& go, int depth) {
    UiDumpEntry e;
    e.depth = depth;
    e.path = PathOf(go);
    if (const auto* rt = engine::detail::ComponentCast<RectTransform>(go.transform()))
        e.screenRect = EventSystem::ScreenRect(*rt);
    if (const Text* t = go.GetComponent<Text>(); t && t->enabled()) {
        e.hasText = true;
        e.text = t->plainText();
    }
    if (const Image* i = go.GetComponent<Image>(); i && i->enabled()) e.sprite = i->sprite;
    if (const Selectable* s = go.GetComponent<Selectable>(); s && s->enabled()) {
        e.selectable = true;
        e.interactable = s->IsInteractable();
    }
    if (const Slider* s = go.GetComponent<Slider>(); s && s->enabled()) {
        e.hasValue = true;
        e.value = s->GetValue();
    }
    return e;
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // An escaped newline keeps each object on one line of the dump.
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Number(float v) {
    char buf[32];
    // Six significant digits without trailing zeros: 100 prints as 100, 0.5 as 0.5 and 1234567 as
    // 1.23457e+06.
    std::snprintf(buf, sizeof(buf), "%.6g", static_cast<double>(v));
    return buf;
}

}  // namespace

void ForEachVisibleObject(const std::function<void(const GameObject&, int)>& visit) {
    // EntryOf reads screen rectangles, which could be out of date without this.
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> canvases = Canvas::RootCanvasesFrontToBack();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) Walk(*(*it)->gameObject(), 0, visit);
}

std::vector<UiDumpEntry> CollectVisibleUi() {
    std::vector<UiDumpEntry> out;
    ForEachVisibleObject([&out](const GameObject& go, int depth) { out.push_back(EntryOf(go, depth)); });
    return out;
}

std::string DumpUi() {
    std::string out;
    for (const UiDumpEntry& e : CollectVisibleUi()) {
        out += std::string(static_cast<std::size_t>(e.depth) * 2, ' ');
        out += e.path + " [" + Number(e.screenRect.x) + "," + Number(e.screenRect.y) + " " +
               Number(e.screenRect.width) + "x" + Number(e.screenRect.height) + "]";
        if (e.hasText) out += " text=" + Quoted(e.text);
        // An empty sprite name is left out, while an empty text is still printed, because hasText
        // decides there.
        if (!e.sprite.empty()) out += " sprite=" + Quoted(e.sprite);
        if (e.selectable) out += e.interactable ? " interactable" : " not-interactable";
        if (e.hasValue) out += " value=" + Number(e.value);
        out += "\n";
    }
    return out;
}

std::vector<GameObject*> RootObjects() {
    std::vector<GameObject*> out;
    for (const auto* roots : {&ObjectStore::ActiveScene().roots, &ObjectStore::PersistentScene().roots}) {
        for (const auto& root : *roots) {
            if (root->activeInHierarchy()) out.push_back(root.get());
        }
    }
    return out;
}

}  // namespace engine::ui
