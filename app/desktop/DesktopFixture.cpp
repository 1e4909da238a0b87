/*
 * Builds a small scene entirely in code and registers it under a name, so that a later scene load
 * can create it. The still variant is a camera, two coloured props and a canvas of sample widgets;
 * the busy one goes on to add a counter, a grid of tiles and a component that animates them.
 * BuildScene makes every object through the small helpers above it, then hands the widgets to be
 * moved to FixtureMotion as plain pointers. From then on that component's Update changes them from
 * the engine's clock and frame count.
 */
#include "app/desktop/DesktopFixture.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app::desktop {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

// Positions and sizes are relative to the anchors. Where the two anchors differ on an axis the
// widget stretches with its parent, and size is added to that span, so a negative size is an
// inset; where they are equal, size is the full extent. The cast holds because the object is
// created with a RectTransform as its transform.
GameObject* Widget(const char* name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                   Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return go;
}

engine::ui::Image* AddImage(GameObject* go, Color color) {
    auto* image = go->AddComponent<engine::ui::Image>();
    image->color = color;
    return image;
}

engine::ui::Text* AddText(GameObject* go, const char* text, int size, Color color,
                          engine::ui::TextAnchor alignment) {
    auto* label = go->AddComponent<engine::ui::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    return label;
}

// Keeps the busy scene changing: the bar fills and empties, tiles pulse and the counter counts.
class FixtureMotion : public engine::Component {
  public:
    // Borrowed pointers, filled in by BuildScene after the component is added. Update skips one
    // that is null, but cannot notice a widget that has been destroyed.
    engine::ui::Image* bar = nullptr;
    engine::ui::Text* counter = nullptr;
    GameObject* tiles = nullptr;

    void Update() override {
        const float t = static_cast<float>(engine::Time::time());
        // The sine is scaled and shifted to stay within 0 to 1. It starts at 0.5 when t is 0, and
        // a full cycle takes about 3.1 seconds.
        if (bar) bar->SetFillAmount(0.5f + 0.5f * std::sin(t * 2.0f));
        // The frame number goes into the text, so the string differs from one frame to the next.
        if (counter) counter->SetText("Viewers: <b>" + std::to_string(engine::Time::frameCount()) + "</b>");
        if (tiles) {
            for (int i = 0; i < tiles->childCount(); ++i) {
                // Alpha swings between 0.1 and 1, so no tile vanishes completely. The 0.3 step per
                // index delays neighbours against each other, and the pulse runs through the grid
                // as a wave about 21 tiles long.
                if (auto* image = tiles->GetChild(i)->GetComponent<engine::ui::Image>())
                    image->color.a = 0.55f + 0.45f * std::sin(t * 3.0f + static_cast<float>(i) * 0.3f);
            }
        }
    }
};

void BuildScene(bool busy) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject->AddComponent<engine::Camera>();
    // With the camera at z -10, the first prop is 10 units away in depth and the second 14.
    const struct {
        float x, y, z, size;
        Color color;
    } props[] = {{-2.0f, 3.0f, 0.0f, 2.0f, {0.95f, 0.45f, 0.2f}},
                 {2.0f, 3.5f, 4.0f, 2.5f, {0.3f, 0.6f, 0.95f}}};
    for (const auto& p : props) {
        GameObject* prop = GameObject::Create("Prop");
        prop->transform()->SetPosition({p.x, p.y, p.z});
        prop->transform()->SetLocalScale({p.size, p.size, p.size});
        prop->AddComponent<engine::Renderer>()->material().color = p.color;
    }

    GameObject* canvasObject = GameObject::Create<RectTransform>("Canvas");
    canvasObject->AddComponent<engine::ui::Canvas>();
    engine::Transform* root = canvasObject->transform();
    // The lower part of the screen is the UI's; the 3D props stay visible above it.
    AddImage(Widget("Panel", root, {0, 0}, {1, 0.62f}, {0, 0}, {0, 0}), {0.16f, 0.12f, 0.28f, 0.92f});
    AddText(Widget("Title", root, {0, 1}, {1, 1}, {0, -40}, {-20, 60}), "Tapcast", 44, Color::white(),
            engine::ui::TextAnchor::MiddleCenter)
        ->fontStyle = engine::ui::FontStyle::Bold;
    AddText(Widget("Hint", root, {0, 0.5f}, {1, 0.5f}, {0, 40}, {-40, 70}),
            "<b>Tip:</b> tap the screen to gain <color=#FFD24A>followers</color> and grow your stream!", 18,
            Color::white(), engine::ui::TextAnchor::MiddleCenter);

    GameObject* barBack = Widget("LoadingBar", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {280, 26});
    AddImage(barBack, {0.05f, 0.05f, 0.1f, 1.0f});
    // The -6 leaves a border of 3 on each side: inside the 280 by 26 bar the fill is 274 by 20.
    // The pointer is kept for FixtureMotion.
    auto* bar =
        AddImage(Widget("Fill", barBack->transform(), {0, 0}, {1, 1}, {0, 0}, {-6, -6}), {0.3f, 0.85f, 0.4f});
    bar->type = engine::ui::ImageType::Filled;
    bar->fillMethod = engine::ui::FillMethod::Horizontal;
    bar->SetFillAmount(0.65f);
    AddText(Widget("Percent", barBack->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "65%", 14,
            Color::white(), engine::ui::TextAnchor::MiddleCenter);

    auto* dial = AddImage(Widget("Timer", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -100}, {70, 70}),
                          {1.0f, 0.8f, 0.2f});
    dial->type = engine::ui::ImageType::Filled;
    dial->fillMethod = engine::ui::FillMethod::Radial360;
    // 0.7 of a full turn is 252 degrees.
    dial->SetFillAmount(0.7f);

    // A masked list: the long strip inside is cut at the frame's edges.
    GameObject* frame = Widget("Mask", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, -100}, {150, 70});
    AddImage(frame, {0.35f, 0.3f, 0.5f});
    frame->AddComponent<engine::ui::Mask>();
    // The strip reaches from -100 to 160 around the frame's centre, while the frame covers -75 to
    // 75, so 25 units are cut on the left and 85 on the right.
    AddImage(Widget("Strip", frame->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {260, 30}),
             {0.95f, 0.35f, 0.55f});

    GameObject* faded = Widget("Faded", root, {0.5f, 0}, {0.5f, 0}, {0, 110}, {300, 50});
    // The group's alpha applies to the image on this object and to the label below it alike.
    faded->AddComponent<engine::ui::CanvasGroup>()->alpha = 0.5f;
    AddImage(faded, {0.2f, 0.6f, 1.0f});
    AddText(Widget("Label", faded->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "Half faded", 18,
            Color::white(), engine::ui::TextAnchor::MiddleCenter);

    GameObject* button = Widget("TapButton", root, {0.5f, 0}, {0.5f, 0}, {0, 45}, {200, 56});
    AddImage(button, {0.95f, 0.3f, 0.35f});
    AddText(Widget("Label", button->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "TAP", 26, Color::white(),
            engine::ui::TextAnchor::MiddleCenter)
        ->fontStyle = engine::ui::FontStyle::Bold;

    // The still scene ends here without a FixtureMotion, so nothing in this code changes it
    // afterwards.
    if (!busy) return;
    auto* motion = canvasObject->AddComponent<FixtureMotion>();
    motion->bar = bar;
    // Created empty; the first Update writes its text.
    motion->counter = AddText(Widget("Counter", root, {0, 1}, {1, 1}, {0, -90}, {-20, 30}), "", 18,
                              {1.0f, 0.85f, 0.4f}, engine::ui::TextAnchor::MiddleCenter);
    // A grid of tiles and labels, about as many widgets as a full shop screen.
    GameObject* tiles = Widget("Tiles", root, {0, 0.62f}, {1, 0.86f}, {0, 0}, {0, 0});
    motion->tiles = tiles;
    // 12 columns by 10 rows. The count belongs with the divisors below: a tile past 119 would land
    // above the container's top.
    for (int i = 0; i < 120; ++i) {
        const float x = static_cast<float>(i % 12) / 12.0f;
        // The integer division is intended, as it gives the row. Tile 25 is in column 1, row 2, so
        // its anchors run from about (0.083, 0.2) to (0.167, 0.3).
        const float y = static_cast<float>(i / 12) / 10.0f;
        GameObject* tile =
            Widget("Tile", tiles->transform(), {x, y}, {x + 1.0f / 12.0f, y + 0.1f}, {0, 0}, {-2, -2});
        // Red runs through seven steps from 0.3 to 0.6. As 7 does not divide 12, the colours shift
        // from row to row.
        AddImage(tile, {0.3f + 0.05f * static_cast<float>(i % 7), 0.4f, 0.7f});
        AddText(Widget("N", tile->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), std::to_string(i).c_str(), 9,
                Color::white(), engine::ui::TextAnchor::MiddleCenter);
    }
}

}  // namespace

// The match is exact, and an unknown name registers nothing; StartGame turns that false into its
// error. On success it loads scene 0 without registering the game's own scenes.
bool RegisterFixtureScene(const std::string& name) {
    if (name != "still" && name != "busy") return false;
    const bool busy = name == "busy";
    // The flag is captured by value because the builder can run after this function has returned.
    engine::SceneManager::RegisterScene("Fixture-" + name, [busy] { BuildScene(busy); });
    return true;
}

}  // namespace app::desktop
