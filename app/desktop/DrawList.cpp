#include "app/desktop/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app::desktop {

namespace {

// Below this a graphic is invisible and costs nothing to skip.
constexpr float kInvisible = 1.0f / 512.0f;

class Fingerprint {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 1099511628211ull;
        }
    }
    template <typename T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    void Add(const std::string& text) {
        Add(text.size());
        Add(text.data(), text.size());
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

void AddCommand(Fingerprint& f, const DrawCommand& c) {
    f.Add(c.kind);
    f.Add(c.rect.x), f.Add(c.rect.y), f.Add(c.rect.w), f.Add(c.rect.h);
    f.Add(c.clip.x), f.Add(c.clip.y), f.Add(c.clip.w), f.Add(c.clip.h);
    f.Add(c.color.r), f.Add(c.color.g), f.Add(c.color.b), f.Add(c.color.a);
    f.Add(c.sprite);
    f.Add(c.type), f.Add(c.fillMethod), f.Add(c.fillOrigin), f.Add(c.fillClockwise), f.Add(c.fillAmount), f.Add(c.preserveAspect);
    f.Add(c.fontPixels), f.Add(c.bold), f.Add(c.alignment), f.Add(c.scale);
    for (const MeshVertex& v : c.vertices) f.Add(v.x), f.Add(v.y), f.Add(v.color);
    for (int i : c.indices) f.Add(i);
    for (const engine::ui::TextRun& run : c.runs) {
        f.Add(run.text);
        f.Add(run.bold), f.Add(run.hasColor), f.Add(run.sprite);
        f.Add(run.color);
    }
}

PixelRect ToPixels(const engine::Rect& r) {
    // The engine's screen has its origin at the bottom left; the window's at the top left.
    const float height = static_cast<float>(engine::Screen::height());
    return {r.x, height - (r.y + r.height), r.width, r.height};
}

struct Walk {
    DrawList& list;
    float scale = 1.0f;

    void Visit(const engine::GameObject& go, PixelRect clip) {
        if (!go.activeInHierarchy()) return;
        const auto* rt = dynamic_cast<const engine::ui::RectTransform*>(go.transform());
        if (rt == nullptr) return;
        const PixelRect rect = ToPixels(engine::ui::EventSystem::ScreenRect(*rt));
        const engine::ui::Mask* mask = go.GetComponent<engine::ui::Mask>();
        const bool masking = mask != nullptr && mask->enabled();
        const bool drawOwn = !masking || mask->showMaskGraphic;
        if (drawOwn && !clip.empty()) {
            if (const auto* image = go.GetComponent<engine::ui::Image>(); image && image->enabled()) AddImage(*image, rect, clip);
            if (const auto* text = go.GetComponent<engine::ui::Text>(); text && text->enabled()) AddText(*text, rect, clip);
            if (auto* mesh = go.GetComponent<engine::ui::MaskableGraphic>(); mesh && mesh->enabled() && mesh->hasCustomMesh())
                AddMesh(*mesh, *rt, clip);
        }
        const PixelRect childClip = masking ? Intersect(clip, rect) : clip;
        for (int i = 0; i < go.childCount(); ++i) Visit(*go.GetChild(i), childClip);
    }

    DrawCommand Base(const engine::ui::Graphic& g, const PixelRect& rect, const PixelRect& clip) const {
        DrawCommand c;
        c.rect = rect;
        c.clip = clip;
        c.color = g.color;
        c.color.a = g.EffectiveAlpha();
        c.scale = scale;
        return c;
    }

    void AddImage(const engine::ui::Image& image, const PixelRect& rect, const PixelRect& clip) {
        if (rect.empty()) return;
        DrawCommand c = Base(image, rect, clip);
        if (c.color.a < kInvisible) return;
        c.kind = DrawKind::Image;
        c.sprite = image.sprite;
        c.type = image.type;
        c.fillMethod = image.fillMethod;
        c.fillOrigin = image.fillOrigin;
        c.fillClockwise = image.fillClockwise;
        c.fillAmount = image.fillAmount;
        c.preserveAspect = image.preserveAspect;
        if (c.type == engine::ui::ImageType::Filled && c.fillAmount <= 0.0f) return;
        list.commands.push_back(std::move(c));
    }

    void AddMesh(engine::ui::MaskableGraphic& graphic, const engine::ui::RectTransform& rt, const PixelRect& clip) {
        const float groups = engine::ui::CanvasGroup::GroupAlpha(*graphic.gameObject());
        if (graphic.color.a * groups < kInvisible) return;
        engine::ui::VertexHelper vh;
        graphic.OnPopulateMesh(vh);
        if (vh.currentIndexCount() == 0) return;
        const engine::ui::Canvas* canvas = graphic.canvas();
        const float height = static_cast<float>(engine::Screen::height());
        DrawCommand c;
        c.kind = DrawKind::Mesh;
        c.clip = clip;
        c.color = graphic.color;
        c.scale = scale;
        c.vertices.reserve(vh.vertices().size());
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (std::size_t i = 0; i < vh.vertices().size(); ++i) {
            const engine::ui::UIVertex& v = vh.vertices()[i];
            const engine::Vector3 world = rt.TransformPoint(v.position);
            const engine::Vector2 p = canvas ? canvas->WorldToScreen(world) : engine::Vector2{world.x, world.y};
            MeshVertex out{p.x, height - p.y,
                           {v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f * groups}};
            if (i == 0 || out.x < minX) minX = out.x;
            if (i == 0 || out.y < minY) minY = out.y;
            if (i == 0 || out.x > maxX) maxX = out.x;
            if (i == 0 || out.y > maxY) maxY = out.y;
            c.vertices.push_back(out);
        }
        c.rect = {minX, minY, maxX - minX, maxY - minY};
        c.indices = vh.indices();
        list.commands.push_back(std::move(c));
    }

    void AddText(const engine::ui::Text& text, const PixelRect& rect, const PixelRect& clip) {
        if (text.text.empty() || rect.empty()) return;
        DrawCommand c = Base(text, rect, clip);
        if (c.color.a < kInvisible) return;
        c.kind = DrawKind::Text;
        c.runs = text.Parsed().runs;
        c.fontPixels = static_cast<float>(text.fontSize) * scale;
        c.bold = text.fontStyle == engine::ui::FontStyle::Bold || text.fontStyle == engine::ui::FontStyle::BoldAndItalic;
        c.alignment = text.alignment;
        if (c.fontPixels < 1.0f) return;
        list.commands.push_back(std::move(c));
    }
};

void AddShapes(DrawList& list, const PixelRect& screen) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || camera->transform() == nullptr) return;
    struct Placed {
        float depth;
        DrawCommand command;
    };
    std::vector<Placed> placed;
    const engine::Vector3 up = camera->transform()->up();
    const float height = static_cast<float>(engine::Screen::height());
    for (engine::Renderer* r : engine::GameObject::FindObjectsOfType<engine::Renderer>()) {
        if (!r->enabled() || r->transform() == nullptr) continue;
        // A canvas's own renderers are its graphics; only scene objects get a placeholder.
        if (r->GetComponentInParent<engine::ui::Canvas>() != nullptr) continue;
        const engine::Vector3 position = r->transform()->position();
        const engine::Vector3 centre = camera->WorldToScreenPoint(position);
        if (!camera->orthographic && centre.z < camera->nearClipPlane) continue;
        if (centre.z > camera->farClipPlane) continue;
        const engine::Vector3 scale = r->transform()->lossyScale();
        const float radius = 0.5f * std::max(std::fabs(scale.x), std::fabs(scale.y));
        const engine::Vector3 edge = camera->WorldToScreenPoint(position + up * radius);
        const float pixels = std::hypot(edge.x - centre.x, edge.y - centre.y);
        if (!(pixels > 0.5f) || !std::isfinite(pixels)) continue;
        DrawCommand c;
        c.kind = DrawKind::Shape;
        c.rect = {centre.x - pixels, height - centre.y - pixels, 2.0f * pixels, 2.0f * pixels};
        c.clip = screen;
        c.color = r->materials.empty() ? engine::Color::white() : r->materials.front().color;
        if (c.color.a < kInvisible) continue;
        placed.push_back({centre.z, std::move(c)});
    }
    // Far objects first, so near ones cover them.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    for (Placed& p : placed) list.commands.push_back(std::move(p.command));
}

}  // namespace

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

DrawList BuildDrawList() {
    DrawList list;
    const PixelRect screen{0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    AddShapes(list, screen);
    engine::ui::Canvas::ForceUpdateCanvases();
    std::vector<engine::ui::Canvas*> canvases = engine::ui::Canvas::RootCanvasesFrontToBack();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Walk walk{list, (*it)->scaleFactor()};
        walk.Visit(*(*it)->gameObject(), screen);
    }
    Fingerprint f;
    f.Add(screen.w), f.Add(screen.h);
    for (const DrawCommand& c : list.commands) AddCommand(f, c);
    list.fingerprint = f.value();
    return list;
}

}  // namespace app::desktop
