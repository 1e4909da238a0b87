#include "app/desktop/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace app::desktop {

namespace {

// Below this a graphic is invisible and costs nothing to skip.
constexpr float kInvisible = 1.0f / 512.0f;

class Fingerprint {
  public:
    void Add(const void* data, std::size_t size) {
        // Eight bytes at a step, the rest one by one.
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            hash_ = (hash_ ^ word) * 0x100000001b3ull;
            hash_ ^= hash_ >> 29;
        }
        for (; i < size; ++i) {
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
    f.Add(c.type), f.Add(c.fillMethod), f.Add(c.fillOrigin), f.Add(c.fillClockwise), f.Add(c.fillAmount),
        f.Add(c.preserveAspect);
    f.Add(c.fontPixels), f.Add(c.minFontPixels), f.Add(c.ellipsis), f.Add(c.bold), f.Add(c.alignment),
        f.Add(c.scale);
    for (const engine::Vector2& p : c.points) f.Add(p.x), f.Add(p.y);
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

// The systems with particles alive now; nothing to look for on an idle screen.
std::vector<const engine::ParticleSystem*> LiveParticleSystems() {
    std::vector<const engine::ParticleSystem*> live;
    for (const engine::ParticleSystem* p : engine::ParticleSystem::Enabled()) {
        if (p->particleCount() > 0 && p->gameObject() != nullptr && p->gameObject()->activeInHierarchy())
            live.push_back(p);
    }
    return live;
}

// A particle as a small square (or the system's picture) centred where it is.
DrawCommand ParticleQuad(const engine::ParticleSystem& system, const engine::ParticleSystem::Particle& p,
                         float x, float y, float pixels, const PixelRect& clip) {
    DrawCommand c;
    c.kind = DrawKind::Image;
    c.rect = {x - pixels / 2.0f, y - pixels / 2.0f, pixels, pixels};
    c.clip = clip;
    c.color = p.color;
    c.sprite = system.sprite;
    c.preserveAspect = !system.sprite.empty();
    return c;
}

// One transform's own pose, as a vertex is taken up through it.
struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale;
    bool turned = false;
};

struct Walk {
    DrawList& list;
    float scale = 1.0f;
    const std::vector<const engine::ParticleSystem*>& particles;
    std::vector<Pose> chain{};

    void Visit(const engine::GameObject& go, PixelRect clip) {
        if (!go.activeInHierarchy()) return;
        const auto* rt = engine::detail::ComponentCast<engine::ui::RectTransform>(go.transform());
        if (rt == nullptr) return;
        const PixelRect rect = ToPixels(engine::ui::EventSystem::ScreenRect(*rt));
        const engine::ui::Mask* mask = go.GetComponent<engine::ui::Mask>();
        const bool masking = mask != nullptr && mask->enabled();
        const bool drawOwn = !masking || mask->showMaskGraphic;
        if (drawOwn && !clip.empty()) {
            if (const auto* image = go.GetComponent<engine::ui::Image>(); image && image->enabled())
                AddImage(*image, rect, clip);
            if (const auto* text = go.GetComponent<engine::ui::Text>(); text && text->enabled())
                AddText(*text, rect, clip);
            if (auto* mesh = go.GetComponent<engine::ui::MaskableGraphic>();
                mesh && mesh->enabled() && mesh->hasCustomMesh())
                AddMesh(*mesh, *rt, clip);
            if (!particles.empty()) AddParticles(go, *rt, clip);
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

    void AddMesh(engine::ui::MaskableGraphic& graphic, const engine::ui::RectTransform& rt,
                 const PixelRect& clip) {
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
        // The poses from the graphic up to its root, read once for all its vertices; each vertex then goes
        // up through them as Transform::TransformPoint takes it (the same sums in the same order, so the same
        // pixels), without climbing the parents again.
        chain.clear();
        for (const engine::Transform* t = &rt; t != nullptr; t = t->parent()) {
            const engine::Quaternion q = t->localRotation();
            chain.push_back({t->localPosition(), q, t->localScale(),
                             !(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f)});
        }
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (std::size_t i = 0; i < vh.vertices().size(); ++i) {
            const engine::ui::UIVertex& v = vh.vertices()[i];
            engine::Vector3 world = v.position;
            for (const Pose& pose : chain) {
                const engine::Vector3 scaled = engine::Vector3::Scale(pose.scale, world);
                // Turning by no rotation gives the vector back exactly, so it is skipped.
                world = pose.position + (pose.turned ? pose.rotation * scaled : scaled);
            }
            const engine::Vector2 p =
                canvas ? canvas->WorldToScreen(world) : engine::Vector2{world.x, world.y};
            MeshVertex out{
                p.x,
                height - p.y,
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

    // The particles of a system on this object, over its own graphic and under its children.
    void AddParticles(const engine::GameObject& go, const engine::ui::RectTransform& rt,
                      const PixelRect& clip) {
        const auto it = std::find_if(particles.begin(), particles.end(),
                                     [&](const engine::ParticleSystem* p) { return p->gameObject() == &go; });
        if (it == particles.end() || !(*it)->enabled()) return;
        const engine::ParticleSystem& system = **it;
        const engine::ui::Canvas* canvas = system.GetComponentInParent<engine::ui::Canvas>();
        const float groups = engine::ui::CanvasGroup::GroupAlpha(go);
        const float height = static_cast<float>(engine::Screen::height());
        for (const engine::ParticleSystem::Particle& p : system.Particles()) {
            if (p.color.a * groups < kInvisible || !(p.size > 0.0f)) continue;
            const engine::Vector3 world = rt.TransformPoint(p.position);
            const engine::Vector2 at =
                canvas ? canvas->WorldToScreen(world) : engine::Vector2{world.x, world.y};
            DrawCommand c = ParticleQuad(system, p, at.x, height - at.y, p.size * scale, clip);
            c.color.a *= groups;
            c.scale = scale;
            list.commands.push_back(std::move(c));
        }
    }

    void AddText(const engine::ui::Text& text, const PixelRect& rect, const PixelRect& clip) {
        if (text.text.empty() || rect.empty()) return;
        DrawCommand c = Base(text, rect, clip);
        if (c.color.a < kInvisible) return;
        c.kind = DrawKind::Text;
        c.runs = text.Parsed().runs;
        c.fontPixels = static_cast<float>(text.fontSize) * scale;
        c.minFontPixels = static_cast<float>(std::min(text.minFontSize, text.fontSize)) * scale;
        c.ellipsis = text.overflow == engine::ui::TextOverflow::Ellipsis;
        c.source = &text;
        c.bold = text.fontStyle == engine::ui::FontStyle::Bold ||
                 text.fontStyle == engine::ui::FontStyle::BoldAndItalic;
        c.alignment = text.alignment;
        if (c.fontPixels < 1.0f) return;
        // A shadow is the same text once more, underneath, in its own colour and moved (y grows downwards
        // here).
        const engine::ui::Shadow* shadow = text.GetComponent<engine::ui::Shadow>();
        if (shadow != nullptr && shadow->enabled()) {
            DrawCommand under = c;
            under.color = shadow->effectColor;
            under.color.a *= c.color.a;
            for (engine::ui::TextRun& run : under.runs) run.hasColor = false;
            under.rect.x += shadow->effectDistance.x * scale;
            under.rect.y -= shadow->effectDistance.y * scale;
            if (under.color.a >= kInvisible) list.commands.push_back(std::move(under));
        }
        list.commands.push_back(std::move(c));
    }
};

// One face of a placeholder mesh in its object's space, corners in order seen from outside.
struct Face {
    std::vector<engine::Vector3> corners;
    engine::Vector3 normal;
};

// The faces of a unit cube or a unit cylinder (diameter 1, height 1, upright), centred on the origin.
const std::vector<Face>& MeshFaces(const std::string& mesh) {
    static const std::vector<Face> cube = [] {
        std::vector<Face> faces;
        const engine::Vector3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                            {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        for (const engine::Vector3& n : normals) {
            // Two axes across the face, so the four corners run around it.
            const engine::Vector3 u =
                std::fabs(n.y) > 0.5f ? engine::Vector3{1, 0, 0} : engine::Vector3{0, 1, 0};
            const engine::Vector3 v = engine::Vector3::Cross(n, u);
            const engine::Vector3 c = n * 0.5f;
            faces.push_back(
                {{c + (u + v) * 0.5f, c + (u - v) * 0.5f, c - (u + v) * 0.5f, c - (u - v) * 0.5f}, n});
        }
        return faces;
    }();
    static const std::vector<Face> cylinder = [] {
        constexpr int kSides = 12;
        std::vector<Face> faces;
        Face top{{}, {0, 1, 0}}, bottom{{}, {0, -1, 0}};
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / kSides;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSides;
            const engine::Vector3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)};
            const engine::Vector3 p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
            const engine::Vector3 up{0, 0.5f, 0};
            const float mid = 0.5f * (a0 + a1);
            faces.push_back({{p0 + up, p1 + up, p1 - up, p0 - up}, {std::cos(mid), 0, std::sin(mid)}});
            top.corners.push_back(p0 + up);
            bottom.corners.push_back(p0 - up);
        }
        faces.push_back(std::move(top));
        faces.push_back(std::move(bottom));
        return faces;
    }();
    // A low-poly ball (diameter 1): bands of quads, triangles at the poles, for the figure's rounded parts.
    static const std::vector<Face> sphere = [] {
        constexpr int kBands = 4, kSides = 8;
        auto at = [](int band, int side) {
            const float lat = 3.1415927f * (static_cast<float>(band) / kBands - 0.5f);
            const float lon = 6.2831853f * static_cast<float>(side) / kSides;
            return engine::Vector3{0.5f * std::cos(lat) * std::cos(lon), 0.5f * std::sin(lat),
                                   0.5f * std::cos(lat) * std::sin(lon)};
        };
        std::vector<Face> faces;
        for (int b = 0; b < kBands; ++b)
            for (int i = 0; i < kSides; ++i) {
                Face f;
                f.corners = {at(b + 1, i), at(b + 1, i + 1), at(b, i + 1), at(b, i)};
                if (b == 0) f.corners.pop_back();                         // the south pole
                if (b == kBands - 1) f.corners.erase(f.corners.begin());  // the north pole
                engine::Vector3 mid{};
                for (const engine::Vector3& c : f.corners) mid = mid + c;
                f.normal = mid.normalized();
                faces.push_back(std::move(f));
            }
        return faces;
    }();
    static const std::vector<Face> none;
    if (mesh == "Cube") return cube;
    if (mesh == "Cylinder") return cylinder;
    if (mesh == "Sphere") return sphere;
    return none;
}

engine::Color Shaded(engine::Color color, engine::Vector3 normal) {
    // One soft light from above, a little from the front-right, so the sides of a box read apart.
    const engine::Vector3 light = engine::Vector3{0.35f, 0.85f, 0.4f}.normalized();
    const float lit = 0.6f + 0.4f * std::max(0.0f, engine::Vector3::Dot(normal, light));
    return {color.r * lit, color.g * lit, color.b * lit, color.a};
}

struct Placed {
    int order;
    float depth;
    std::vector<DrawCommand> commands;
};

// A placeholder mesh as its visible faces, or nothing when a corner lies behind the camera.
bool AddMesh(Placed& placed, const engine::Camera& camera, const engine::Renderer& r,
             const std::vector<Face>& faces, const PixelRect& screen, engine::Color color) {
    const engine::Transform& t = *r.transform();
    const engine::Vector3 eye = camera.transform()->position();
    const engine::Quaternion rotation = t.rotation();
    const engine::Vector3 scale = t.lossyScale();
    const float height = static_cast<float>(engine::Screen::height());
    for (const Face& face : faces) {
        // Normals follow the object's scale (a flattened box keeps its faces' directions).
        const engine::Vector3 n =
            (rotation * engine::Vector3{face.normal.x / (scale.x != 0 ? scale.x : 1.0f),
                                        face.normal.y / (scale.y != 0 ? scale.y : 1.0f),
                                        face.normal.z / (scale.z != 0 ? scale.z : 1.0f)})
                .normalized();
        const engine::Vector3 first = t.TransformPoint(face.corners.front());
        if (engine::Vector3::Dot(n, eye - first) <= 0.0f) continue;
        DrawCommand c;
        c.kind = DrawKind::Polygon;
        c.clip = screen;
        c.color = Shaded(color, n);
        for (const engine::Vector3& corner : face.corners) {
            const engine::Vector3 p = camera.WorldToScreenPoint(t.TransformPoint(corner));
            if (p.z < camera.nearClipPlane || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
            c.points.push_back({p.x, height - p.y});
        }
        float x0 = c.points[0].x, x1 = x0, y0 = c.points[0].y, y1 = y0;
        for (const engine::Vector2& p : c.points) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        c.rect = {x0, y0, x1 - x0, y1 - y0};
        placed.commands.push_back(std::move(c));
    }
    return true;
}

// The renderers on active objects outside every canvas (a canvas's own renderers are its graphics; only
// scene objects get a placeholder), in hierarchy order. Found again only when the hierarchy changed:
// creating, destroying, re-parenting, activating or enabling anything changes its version.
const std::vector<engine::Renderer*>& SceneRenderers() {
    static std::vector<engine::Renderer*> renderers;
    static uint64_t version = 0;
    if (version == engine::ObjectStore::HierarchyVersion()) return renderers;
    renderers.clear();
    for (engine::Renderer* r : engine::GameObject::FindObjectsOfType<engine::Renderer>()) {
        if (r->GetComponentInParent<engine::ui::Canvas>() == nullptr) renderers.push_back(r);
    }
    version = engine::ObjectStore::HierarchyVersion();
    return renderers;
}

void AddShapes(DrawList& list, const PixelRect& screen,
               const std::vector<const engine::ParticleSystem*>& particles) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || camera->transform() == nullptr) return;
    std::vector<Placed> placed;
    const engine::Vector3 up = camera->transform()->up();
    const float height = static_cast<float>(engine::Screen::height());
    for (engine::Renderer* r : SceneRenderers()) {
        if (!r->enabled() || r->transform() == nullptr) continue;
        const engine::Color color =
            r->materials.empty() ? engine::Color::white() : r->materials.front().color;
        if (color.a < kInvisible) continue;
        const engine::Vector3 position = r->transform()->position();
        const engine::Vector3 centre = camera->WorldToScreenPoint(position);
        if (centre.z > camera->farClipPlane) continue;
        if (const std::vector<Face>& faces = MeshFaces(r->mesh); !faces.empty()) {
            Placed mesh{r->sortingOrder, centre.z, {}};
            if (AddMesh(mesh, *camera, *r, faces, screen, color) && !mesh.commands.empty())
                placed.push_back(std::move(mesh));
            continue;
        }
        if (!camera->orthographic && centre.z < camera->nearClipPlane) continue;
        const engine::Vector3 scale = r->transform()->lossyScale();
        const float radius = 0.5f * std::max(std::fabs(scale.x), std::fabs(scale.y));
        const engine::Vector3 edge = camera->WorldToScreenPoint(position + up * radius);
        const float pixels = std::hypot(edge.x - centre.x, edge.y - centre.y);
        if (!(pixels > 0.5f) || !std::isfinite(pixels)) continue;
        DrawCommand c;
        c.kind = DrawKind::Shape;
        c.rect = {centre.x - pixels, height - centre.y - pixels, 2.0f * pixels, 2.0f * pixels};
        c.clip = screen;
        c.color = color;
        // A textured marker is a card: its picture standing upright where the object stands.
        if (!r->materials.empty() && !r->materials.front().mainTexture.empty()) {
            c.kind = DrawKind::Image;
            c.sprite = r->materials.front().mainTexture;
            c.preserveAspect = true;
        }
        Placed marker{r->sortingOrder, centre.z, {}};
        marker.commands.push_back(std::move(c));
        placed.push_back(std::move(marker));
    }
    // Particles in the room: each where the camera sees it, as wide as its size at that depth.
    for (const engine::ParticleSystem* system : particles) {
        if (!system->enabled() || system->GetComponentInParent<engine::ui::Canvas>() != nullptr) continue;
        const engine::Transform& t = *system->transform();
        for (const engine::ParticleSystem::Particle& p : system->Particles()) {
            if (p.color.a < kInvisible || !(p.size > 0.0f)) continue;
            const engine::Vector3 world = t.TransformPoint(p.position);
            const engine::Vector3 centre = camera->WorldToScreenPoint(world);
            if (centre.z > camera->farClipPlane ||
                (!camera->orthographic && centre.z < camera->nearClipPlane))
                continue;
            const engine::Vector3 edge = camera->WorldToScreenPoint(world + up * (0.5f * p.size));
            const float pixels = 2.0f * std::hypot(edge.x - centre.x, edge.y - centre.y);
            if (!(pixels > 0.5f) || !std::isfinite(pixels)) continue;
            Placed spark{0, centre.z, {}};
            spark.commands.push_back(ParticleQuad(*system, p, centre.x, height - centre.y, pixels, screen));
            placed.push_back(std::move(spark));
        }
    }
    // Lower orders first; within an order far objects first, so near ones cover them.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    for (Placed& p : placed)
        for (DrawCommand& c : p.commands) list.commands.push_back(std::move(c));
}

}  // namespace

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

uint64_t CommandFingerprint(const DrawCommand& command) {
    Fingerprint f;
    AddCommand(f, command);
    return f.value();
}

DrawList BuildDrawList() {
    static const DrawLayers everything;
    return BuildDrawList(everything);
}

DrawList BuildDrawList(const DrawLayers& layers) {
    DrawList list;
    const PixelRect screen{0, 0, static_cast<float>(engine::Screen::width()),
                           static_cast<float>(engine::Screen::height())};
    const std::vector<const engine::ParticleSystem*> particles = LiveParticleSystems();
    if (layers.room) AddShapes(list, screen, particles);
    engine::ui::Canvas::ForceUpdateCanvases();
    std::vector<engine::ui::Canvas*> canvases = engine::ui::Canvas::RootCanvasesFrontToBack();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (!layers.room || !layers.interface) {
            const std::string& name = (*it)->gameObject()->name();
            const bool ofRoom = std::find(layers.roomCanvases.begin(), layers.roomCanvases.end(), name) !=
                                layers.roomCanvases.end();
            if (!(ofRoom ? layers.room : layers.interface)) continue;
        }
        Walk walk{list, (*it)->scaleFactor(), particles};
        walk.Visit(*(*it)->gameObject(), screen);
    }
    Fingerprint f;
    f.Add(screen.w), f.Add(screen.h);
    for (DrawCommand& c : list.commands) {
        Fingerprint one;
        AddCommand(one, c);
        c.fingerprint = one.value();
        f.Add(c.fingerprint);
    }
    list.fingerprint = f.value();
    return list;
}

}  // namespace app::desktop
