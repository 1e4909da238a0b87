#include "app/desktop/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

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

// A value's bits as a word of the fingerprint.
template <typename T>
uint32_t Bits(T value) {
    static_assert(sizeof(T) <= sizeof(uint32_t));
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

void AddCommand(Fingerprint& f, const DrawCommand& c) {
    // The plain fields side by side, hashed eight bytes at a step; then the lists, each as one block.
    const uint32_t fields[] = {
        Bits(static_cast<int>(c.kind)),
        Bits(c.rect.x),
        Bits(c.rect.y),
        Bits(c.rect.w),
        Bits(c.rect.h),
        Bits(c.clip.x),
        Bits(c.clip.y),
        Bits(c.clip.w),
        Bits(c.clip.h),
        Bits(c.color.r),
        Bits(c.color.g),
        Bits(c.color.b),
        Bits(c.color.a),
        Bits(static_cast<int>(c.type)),
        Bits(static_cast<int>(c.fillMethod)),
        Bits(c.fillOrigin),
        Bits(c.fillAmount),
        Bits(c.fontPixels),
        Bits(c.minFontPixels),
        Bits(static_cast<int>(c.alignment)),
        Bits(c.scale),
        Bits(static_cast<int>(c.fillClockwise) | static_cast<int>(c.preserveAspect) << 1 |
             static_cast<int>(c.ellipsis) << 2 | static_cast<int>(c.bold) << 3),
        Bits(static_cast<uint32_t>(c.points.size())),
        Bits(static_cast<uint32_t>(c.vertices.size())),
        Bits(static_cast<uint32_t>(c.indices.size())),
        Bits(static_cast<uint32_t>(c.runs.size()))};
    f.Add(fields, sizeof fields);
    f.Add(c.sprite);
    static_assert(sizeof(engine::Vector2) == 2 * sizeof(float));
    static_assert(sizeof(MeshVertex) == 6 * sizeof(float));
    if (!c.points.empty()) f.Add(c.points.data(), c.points.size() * sizeof(engine::Vector2));
    if (!c.vertices.empty()) f.Add(c.vertices.data(), c.vertices.size() * sizeof(MeshVertex));
    if (!c.indices.empty()) f.Add(c.indices.data(), c.indices.size() * sizeof(int));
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
    bool operator==(const Pose&) const = default;
};

Pose PoseOf(const engine::Transform& t) {
    const engine::Quaternion q = t.localRotation();
    return {t.localPosition(), q, t.localScale(),
            !(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f)};
}

// The poses from a transform up to its root.
void ReadChain(const engine::Transform* t, std::vector<Pose>& chain) {
    chain.clear();
    for (; t != nullptr; t = t->parent()) chain.push_back(PoseOf(*t));
}

// A point taken up through the poses of a chain as Transform::TransformPoint takes it (the same sums in the
// same order, so the same value), without climbing the parents again. Turning by no rotation gives the
// vector back exactly, so it is skipped.
engine::Vector3 UpThrough(const std::vector<Pose>& chain, engine::Vector3 point, std::size_t from = 0) {
    for (std::size_t i = from; i < chain.size(); ++i) {
        const Pose& pose = chain[i];
        const engine::Vector3 scaled = engine::Vector3::Scale(pose.scale, point);
        point = pose.position + (pose.turned ? pose.rotation * scaled : scaled);
    }
    return point;
}

// The world rotation and scale at the bottom of a chain, as Transform::rotation and lossyScale work them
// out from the top.
engine::Quaternion RotationOf(const std::vector<Pose>& chain) {
    engine::Quaternion q = chain.back().rotation;
    for (std::size_t i = chain.size() - 1; i-- > 0;) q = (q * chain[i].rotation).normalized();
    return q;
}
engine::Vector3 ScaleOf(const std::vector<Pose>& chain) {
    engine::Vector3 scale = chain.back().scale;
    for (std::size_t i = chain.size() - 1; i-- > 0;) scale = engine::Vector3::Scale(scale, chain[i].scale);
    return scale;
}

// A rotation as the matrix that turns a vector as Quaternion's operator* does (for any length of quaternion).
struct Turn {
    float m[3][3];
    explicit Turn(const engine::Quaternion& q) {
        const float s = q.x * q.x + q.y * q.y + q.z * q.z;
        const float d = 1.0f - 2.0f * s;
        m[0][0] = d + 2.0f * q.x * q.x, m[0][1] = 2.0f * (q.x * q.y - q.w * q.z),
        m[0][2] = 2.0f * (q.x * q.z + q.w * q.y);
        m[1][0] = 2.0f * (q.x * q.y + q.w * q.z), m[1][1] = d + 2.0f * q.y * q.y,
        m[1][2] = 2.0f * (q.y * q.z - q.w * q.x);
        m[2][0] = 2.0f * (q.x * q.z - q.w * q.y), m[2][1] = 2.0f * (q.y * q.z + q.w * q.x),
        m[2][2] = d + 2.0f * q.z * q.z;
    }
    engine::Vector3 operator*(engine::Vector3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
};

// A chain of poses folded into one matrix and offset: a point goes up through all of them in one step (the
// room's many corners of a moving figure cost a few sums each, not a rotation per parent).
struct Placement {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    engine::Vector3 offset;

    explicit Placement(const std::vector<Pose>& chain) {
        for (const Pose& pose : chain) {
            // This pose after what is folded so far: turned, scaled, moved.
            const Turn turn(pose.rotation);
            float next[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    const float scaled[3] = {turn.m[r][0] * pose.scale.x, turn.m[r][1] * pose.scale.y,
                                             turn.m[r][2] * pose.scale.z};
                    next[r][c] = scaled[0] * m[0][c] + scaled[1] * m[1][c] + scaled[2] * m[2][c];
                }
            const engine::Vector3 o = turn * engine::Vector3::Scale(pose.scale, offset);
            offset = o + pose.position;
            std::memcpy(m, next, sizeof m);
        }
    }
    engine::Vector3 operator*(engine::Vector3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + offset.x,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + offset.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + offset.z};
    }
};

// Where a UI object stands relative to its parent: all its rect and its corners are made of, besides what
// its parent's are made of.
struct Place {
    engine::Vector3 localPosition;
    engine::Quaternion localRotation;
    engine::Vector3 localScale;
    engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    bool operator==(const Place&) const = default;
};

Place PlaceOf(const engine::Transform& t, const engine::ui::RectTransform* rt) {
    Place p{t.localPosition(), t.localRotation(), t.localScale(), {}, {}, {}, {}, {}};
    if (rt != nullptr) {
        p.anchorMin = rt->anchorMin();
        p.anchorMax = rt->anchorMax();
        p.pivot = rt->pivot();
        p.anchoredPosition = rt->anchoredPosition();
        p.sizeDelta = rt->sizeDelta();
    }
    return p;
}

// Sets kept to now; whether it was different.
template <typename T>
bool Update(T& kept, const T& now) {
    if (kept == now) return false;
    kept = now;
    return true;
}

// What a UI object's own commands are made of, besides its sprite's name, its text and its mesh.
struct Own {
    uint64_t pose = 0;  // the placement its rect was found for
    PixelRect clip;
    float scale = 0, screenHeight = 0;
    const engine::ui::Image* image = nullptr;
    engine::Color imageColor;
    float imageAlpha = 0;
    engine::ui::ImageType type{};
    engine::ui::FillMethod fillMethod{};
    int fillOrigin = 0;
    bool fillClockwise = false, preserveAspect = false;
    float fillAmount = 0;
    const engine::ui::Text* text = nullptr;
    engine::Color textColor;
    float textAlpha = 0;
    int fontSize = 0, minFontSize = 0;
    engine::ui::TextOverflow overflow{};
    engine::ui::FontStyle fontStyle{};
    engine::ui::TextAnchor alignment{};
    bool richText = false, shadow = false;
    engine::Color shadowColor;
    engine::Vector2 shadowDistance;
    const engine::ui::MaskableGraphic* mesh = nullptr;
    const engine::ui::Canvas* meshCanvas = nullptr;
    engine::Color meshColor;
    float groups = 0;
    bool operator==(const Own&) const = default;
};

// A UI object as the last build found it.
struct Node {
    uint64_t parentPose = 0, pose = 0;  // the parent's placement and its own, as numbered when found
    Place place;
    PixelRect rect;
    Own own;
    std::string sprite, words;  // the sprite's name and the text its commands were made of
    std::vector<engine::ui::UIVertex> vertices;
    std::vector<int> indices;
    uint64_t seen = 0, emitted = 0;    // the builds that last walked it and last listed its own commands
    std::size_t begin = 0, count = 0;  // its own commands in that build's list
    // Its components, looked up again only when the tree (or any component) changed.
    uint64_t hierarchy = 0;
    const engine::ui::RectTransform* rt = nullptr;
    const engine::ui::Mask* mask = nullptr;
    bool hasGroup = false;
    const engine::ui::Image* image = nullptr;
    const engine::ui::Text* text = nullptr;
    engine::ui::MaskableGraphic* mesh = nullptr;
    const engine::ui::Shadow* shadow = nullptr;
};

// What lies above a root canvas: the objects it hangs under, its scale and the screen.
struct Above {
    std::vector<Place> places;
    float scale = 0;
    int width = 0, height = 0;
    uint64_t pose = 0;
    uint64_t seen = 0;
};

// An enabled canvas group on the walk's way down, at the depth of its object.
struct GroupOnPath {
    const engine::ui::CanvasGroup* group;
    int depth;
};

bool SameVertices(const std::vector<engine::ui::UIVertex>& a, const std::vector<engine::ui::UIVertex>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.position == y.position && x.color == y.color;
           });
}

// One face of a placeholder mesh in its object's space, corners in order seen from outside.
struct Face {
    std::vector<engine::Vector3> corners;
    engine::Vector3 normal;
    // Each corner's number among the mesh's distinct corners (faces share them), and how many there are: a
    // corner shared by several faces is placed and projected once.
    std::vector<uint8_t> at;
    std::size_t distinct = 0;
};

// Numbers the distinct corners of a mesh's faces.
std::vector<Face> Numbered(std::vector<Face> faces) {
    std::vector<engine::Vector3> seen;
    for (Face& face : faces) {
        face.at.clear();
        for (const engine::Vector3& c : face.corners) {
            std::size_t i = 0;
            while (i < seen.size() && !(seen[i].x == c.x && seen[i].y == c.y && seen[i].z == c.z)) ++i;
            if (i == seen.size()) seen.push_back(c);
            face.at.push_back(static_cast<uint8_t>(i));
        }
    }
    for (Face& face : faces) face.distinct = seen.size();
    return faces;
}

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
                {{c + (u + v) * 0.5f, c + (u - v) * 0.5f, c - (u + v) * 0.5f, c - (u - v) * 0.5f}, n, {}, 0});
        }
        return Numbered(std::move(faces));
    }();
    static const std::vector<Face> cylinder = [] {
        constexpr int kSides = 12;
        std::vector<Face> faces;
        Face top{{}, {0, 1, 0}, {}, 0}, bottom{{}, {0, -1, 0}, {}, 0};
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / kSides;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSides;
            const engine::Vector3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)};
            const engine::Vector3 p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
            const engine::Vector3 up{0, 0.5f, 0};
            const float mid = 0.5f * (a0 + a1);
            faces.push_back({{p0 + up, p1 + up, p1 - up, p0 - up}, {std::cos(mid), 0, std::sin(mid)}, {}, 0});
            top.corners.push_back(p0 + up);
            bottom.corners.push_back(p0 - up);
        }
        faces.push_back(std::move(top));
        faces.push_back(std::move(bottom));
        return Numbered(std::move(faces));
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
        return Numbered(std::move(faces));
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

// The camera as the room is seen through it: what Camera::WorldToScreenPoint reads, read once a build, and
// the sums it does, with the camera's turn as a matrix.
struct Eye {
    const engine::Camera* camera = nullptr;
    std::vector<Pose> chain;
    float fieldOfView = 0, orthographicSize = 0, nearClipPlane = 0, farClipPlane = 0;
    bool orthographic = false;
    int width = 0, height = 0;
    bool operator==(const Eye&) const = default;
};

struct Projection {
    engine::Vector3 position, up;
    Turn inverse{engine::Quaternion::identity()};
    float tanHalf = 0, aspect = 1, width = 0, height = 0;
    float orthographicSize = 0, nearClipPlane = 0, farClipPlane = 0;
    bool orthographic = false;

    explicit Projection(const engine::Camera& camera) {
        const engine::Transform* t = camera.transform();
        position = t->position();
        inverse = Turn(engine::Quaternion::Inverse(t->rotation()));
        up = t->up();
        tanHalf = std::tan(camera.fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
        aspect = camera.aspect();
        width = static_cast<float>(camera.pixelWidth());
        height = static_cast<float>(camera.pixelHeight());
        orthographic = camera.orthographic;
        orthographicSize = camera.orthographicSize;
        nearClipPlane = camera.nearClipPlane;
        farClipPlane = camera.farClipPlane;
    }
    engine::Vector3 ToScreen(engine::Vector3 world) const {
        const engine::Vector3 local = inverse * (world - position);
        float halfHeight = orthographicSize;
        engine::Vector3 viewport{0.5f, 0.5f, local.z};
        if (!orthographic && std::fabs(local.z) < 1e-6f)
            return {viewport.x * width, viewport.y * height, local.z};
        if (!orthographic) halfHeight = local.z * tanHalf;
        const float halfWidth = halfHeight * aspect;
        if (halfHeight != 0.0f && halfWidth != 0.0f)
            viewport = {0.5f + local.x / (2.0f * halfWidth), 0.5f + local.y / (2.0f * halfHeight), local.z};
        return {viewport.x * width, viewport.y * height, viewport.z};
    }
};

// A room object as the last build found it.
struct Thing {
    std::vector<Pose> chain;
    bool enabled = false;
    engine::Color color;
    std::string mesh, texture;
    int sortingOrder = 0;
    uint64_t eye = 0;  // the camera's state it was seen in
    bool shown = false;
    float depth = 0;
    uint64_t seen = 0, emitted = 0;    // the builds that last found it and last listed it
    std::size_t begin = 0, count = 0;  // its commands in that build's list
};

// A room object's or a particle's commands on their way to the list: sorted by order, then far to near.
struct Placed {
    int order;
    float depth;
    Thing* thing;              // null for a particle
    bool kept;                 // as the last build listed it; else new, in `fresh`
    std::size_t begin, count;  // in `fresh`, when new
    bool had;                  // new, and the last build listed the thing's commands
    std::size_t index;         // in the order found, for ties
};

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

}  // namespace

struct DrawListBuilder::State {
    // The list is rebuilt in place: [0, written) is this build's; past that lie the last build's commands
    // not reached yet. While every entry comes where it stood, with as many commands, nothing moves; from the
    // first that does not, the rest of the list goes to `tail` and is put after [0, written) at the end.
    DrawList list;
    std::size_t written = 0;
    bool moved = false;
    std::vector<DrawCommand> tail;
    std::vector<DrawCommand> pool;  // commands done with, whose buffers new ones take
    uint64_t build = 0;
    uint64_t poses = 0;  // placements found so far, each numbered anew
    std::size_t made = 0;
    std::unordered_map<const engine::GameObject*, Node> nodes;
    std::unordered_map<const engine::ui::Canvas*, Above> canvases;
    std::unordered_map<const engine::Renderer*, Thing> room;
    // The entries in the order the last build met them, so that an unchanged tree needs no look-up.
    std::vector<std::pair<const engine::GameObject*, Node*>> walked;
    std::size_t visits = 0;
    std::vector<Thing*> things;  // beside SceneRenderers()
    uint64_t thingsVersion = 0;
    Eye eye;
    uint64_t eyeVersion = 0;
    // Kept from build to build for their room.
    std::vector<Pose> chain;
    std::vector<Place> places;
    std::vector<GroupOnPath> groups;
    engine::ui::VertexHelper vh;
    std::vector<Placed> placed;
    struct Corner {
        engine::Vector3 world, screen;
        bool placed = false, projected = false;
    };
    std::vector<Corner> corners;  // a mesh's corners as AddFaces works them out
    std::vector<DrawCommand> fresh;
    float scale = 1.0f;
    float height = 0.0f;

    void Build(const DrawLayers& layers);

    // ---- the interface ----
    void Canvas(engine::ui::Canvas& canvas, const PixelRect& screen,
                const std::vector<const engine::ParticleSystem*>& particles);
    void Visit(const engine::GameObject& go, int depth, uint64_t parentPose, const PixelRect& clip,
               const std::vector<const engine::ParticleSystem*>& particles);
    float GroupAlpha() const;
    void ListOwn(Node& node, const engine::ui::RectTransform& rt, const PixelRect& clip);
    DrawCommand Base(const engine::ui::Graphic& g, float alpha, const PixelRect& rect,
                     const PixelRect& clip) const;
    void AddImage(const engine::ui::Image& image, float alpha, const PixelRect& rect, const PixelRect& clip);
    void AddText(const engine::ui::Text& text, float alpha, const PixelRect& rect, const PixelRect& clip,
                 const engine::ui::Shadow* shadow);
    void AddMesh(const engine::ui::MaskableGraphic& graphic, const engine::ui::RectTransform& rt,
                 float groups, const PixelRect& clip);
    void AddParticles(const engine::ParticleSystem& system, const engine::ui::RectTransform& rt,
                      const PixelRect& clip);

    // ---- the room ----
    void Room(const PixelRect& screen, const std::vector<const engine::ParticleSystem*>& particles);
    void See(const Projection& eye, Thing& thing, const PixelRect& screen);
    bool AddFaces(const Projection& eye, const std::vector<Face>& faces, const PixelRect& screen,
                  engine::Color color);

    // A new command, with the buffers of one done with (so that a moving figure allocates nothing).
    DrawCommand Recycled() {
        if (pool.empty()) return {};
        DrawCommand old = std::move(pool.back());
        pool.pop_back();
        DrawCommand c;
        c.points = std::move(old.points);
        c.points.clear();
        c.vertices = std::move(old.vertices);
        c.vertices.clear();
        c.indices = std::move(old.indices);
        c.indices.clear();
        return c;
    }
    void Recycle(DrawCommand&& c) {
        if (pool.size() < 2048 && (c.points.capacity() > 0 || c.vertices.capacity() > 0))
            pool.push_back(std::move(c));
    }
    // Where this build's next command goes.
    std::size_t Next() const { return written + tail.size(); }
    // An entry's commands as the last build listed them at [begin, begin + count); where they are now.
    std::size_t Keep(std::size_t begin, std::size_t count) {
        if (count == 0) return Next();
        if (!moved && begin == written) {
            written += count;
            return begin;
        }
        moved = true;
        const std::size_t at = Next();
        for (std::size_t i = begin; i < begin + count; ++i) tail.push_back(std::move(list.commands[i]));
        return at;
    }
    // New commands, fresh[from, from + count), for an entry the last build listed at [begin, begin + last)
    // (had: it did); where they are now. In the old one's place when they fit it exactly.
    std::size_t Put(std::size_t from, std::size_t count, bool had, std::size_t begin, std::size_t last) {
        made += count;
        if (count == 0) return Next();
        if (!moved && had && begin == written && last == count) {
            for (std::size_t i = 0; i < count; ++i) std::swap(list.commands[written + i], fresh[from + i]);
            written += count;
            return begin;
        }
        moved = true;
        const std::size_t at = Next();
        for (std::size_t i = from; i < from + count; ++i) tail.push_back(std::move(fresh[i]));
        return at;
    }
    // fresh is done with: what it holds now (moved out, or the old commands put back) goes to the pool.
    void DoneWithFresh() {
        for (DrawCommand& c : fresh) Recycle(std::move(c));
        fresh.clear();
    }
    void Forget();
};

// ---- the interface ----

void DrawListBuilder::State::Canvas(engine::ui::Canvas& canvas, const PixelRect& screen,
                                    const std::vector<const engine::ParticleSystem*>& particles) {
    const engine::GameObject& root = *canvas.gameObject();
    // The objects above the canvas place it in the world; their canvas groups fade it.
    places.clear();
    groups.clear();
    int depth = 0;
    for (const engine::GameObject* go = root.parent(); go != nullptr; go = go->parent()) {
        places.push_back(PlaceOf(*go->transform(),
                                 engine::detail::ComponentCast<engine::ui::RectTransform>(go->transform())));
        --depth;
        if (go->GetComponent<engine::ui::CanvasGroup>() != nullptr)
            for (const engine::ui::CanvasGroup* g : go->GetComponents<engine::ui::CanvasGroup>())
                groups.push_back({g, depth});
    }
    // Found from the canvas up: put the nearest last, as the walk down adds them.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const GroupOnPath& a, const GroupOnPath& b) { return a.depth < b.depth; });
    Above& above = canvases[&canvas];
    above.seen = build;
    const bool same = above.pose != 0 && above.places == places && above.scale == scale &&
                      above.width == engine::Screen::width() && above.height == engine::Screen::height();
    if (!same) {
        above.places = places;
        above.scale = scale;
        above.width = engine::Screen::width();
        above.height = engine::Screen::height();
        above.pose = ++poses;
    }
    Visit(root, 0, above.pose, screen, particles);
}

float DrawListBuilder::State::GroupAlpha() const {
    // As CanvasGroup::GroupAlpha multiplies them: from the object up, each object's groups in their order,
    // up to one that ignores the groups above it.
    float alpha = 1.0f;
    for (std::size_t end = groups.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && groups[begin - 1].depth == groups[end - 1].depth) --begin;
        for (std::size_t i = begin; i < end; ++i) {
            const engine::ui::CanvasGroup& g = *groups[i].group;
            if (!g.enabled()) continue;
            alpha *= engine::Mathf::Clamp01(g.alpha);
            if (g.ignoreParentGroups) return alpha;
        }
        end = begin;
    }
    return alpha;
}

void DrawListBuilder::State::Visit(const engine::GameObject& go, int depth, uint64_t parentPose,
                                   const PixelRect& clip,
                                   const std::vector<const engine::ParticleSystem*>& particles) {
    if (!go.activeInHierarchy()) return;
    // The entry met at this step last time is most likely this object's.
    Node* found = nullptr;
    if (visits < walked.size() && walked[visits].first == &go) {
        found = walked[visits].second;
    } else {
        found = &nodes[&go];
        if (visits < walked.size()) {
            walked[visits] = {&go, found};
        } else {
            walked.push_back({&go, found});
        }
    }
    ++visits;
    Node& node = *found;
    node.seen = build;
    const uint64_t hierarchy = engine::ObjectStore::HierarchyVersion();
    if (node.hierarchy != hierarchy) {
        node.hierarchy = hierarchy;
        node.rt = engine::detail::ComponentCast<engine::ui::RectTransform>(go.transform());
        node.mask = go.GetComponent<engine::ui::Mask>();
        node.hasGroup = go.GetComponent<engine::ui::CanvasGroup>() != nullptr;
        node.image = go.GetComponent<engine::ui::Image>();
        node.text = go.GetComponent<engine::ui::Text>();
        node.mesh = go.GetComponent<engine::ui::MaskableGraphic>();
        node.shadow = node.text != nullptr ? node.text->GetComponent<engine::ui::Shadow>() : nullptr;
    }
    const engine::ui::RectTransform* rt = node.rt;
    if (rt == nullptr) return;
    // The rect is found again only when the object or anything above it moved.
    if (Update(node.place, PlaceOf(*rt, rt)) || node.parentPose != parentPose || node.pose == 0) {
        node.parentPose = parentPose;
        node.pose = ++poses;
        node.rect = ToPixels(engine::ui::EventSystem::ScreenRect(*rt));
    }
    const std::size_t groupsBefore = groups.size();
    if (node.hasGroup)
        for (const engine::ui::CanvasGroup* g : go.GetComponents<engine::ui::CanvasGroup>())
            groups.push_back({g, depth});
    const engine::ui::Mask* mask = node.mask;
    const bool masking = mask != nullptr && mask->enabled();
    const bool drawOwn = !masking || mask->showMaskGraphic;
    if (drawOwn && !clip.empty()) {
        ListOwn(node, *rt, clip);
        if (!particles.empty()) {
            const auto it =
                std::find_if(particles.begin(), particles.end(),
                             [&](const engine::ParticleSystem* p) { return p->gameObject() == &go; });
            if (it != particles.end() && (*it)->enabled()) AddParticles(**it, *rt, clip);
        }
    }
    const PixelRect childClip = masking ? Intersect(clip, node.rect) : clip;
    const uint64_t pose = node.pose;  // the map may move the node as children are added
    for (int i = 0; i < go.childCount(); ++i) Visit(*go.GetChild(i), depth + 1, pose, childClip, particles);
    groups.resize(groupsBefore);
}

void DrawListBuilder::State::ListOwn(Node& node, const engine::ui::RectTransform& rt, const PixelRect& clip) {
    Own own;
    own.pose = node.pose;
    own.clip = clip;
    own.scale = scale;
    own.screenHeight = height;
    const engine::ui::Image* image = node.image;
    const engine::ui::Text* text = node.text;
    engine::ui::MaskableGraphic* mesh = node.mesh;
    if (image != nullptr && !image->enabled()) image = nullptr;
    if (text != nullptr && !text->enabled()) text = nullptr;
    if (mesh != nullptr && !(mesh->enabled() && mesh->hasCustomMesh())) mesh = nullptr;
    const float groupAlpha = image || text || mesh ? GroupAlpha() : 1.0f;
    if (image != nullptr) {
        own.image = image;
        own.imageColor = image->color;
        own.imageAlpha = image->color.a * groupAlpha;
        own.type = image->type;
        own.fillMethod = image->fillMethod;
        own.fillOrigin = image->fillOrigin;
        own.fillClockwise = image->fillClockwise;
        own.fillAmount = image->fillAmount;
        own.preserveAspect = image->preserveAspect;
    }
    if (text != nullptr) {
        own.text = text;
        own.textColor = text->color;
        own.textAlpha = text->color.a * groupAlpha;
        own.fontSize = text->fontSize;
        own.minFontSize = text->minFontSize;
        own.overflow = text->overflow;
        own.fontStyle = text->fontStyle;
        own.alignment = text->alignment;
        own.richText = text->richText;
        const engine::ui::Shadow* shadow = node.shadow;
        own.shadow = shadow != nullptr && shadow->enabled();
        if (own.shadow) {
            own.shadowColor = shadow->effectColor;
            own.shadowDistance = shadow->effectDistance;
        }
    }
    bool meshDrawn = false;
    if (mesh != nullptr) {
        own.mesh = mesh;
        own.meshColor = mesh->color;
        own.groups = groupAlpha;
        own.meshCanvas = mesh->canvas();
        // A graphic's mesh is made of fields only it knows: it is asked for the mesh, and that is compared.
        if (mesh->color.a * groupAlpha >= kInvisible) {
            vh.Clear();
            mesh->OnPopulateMesh(vh);
            meshDrawn = true;
        }
    }
    const bool sameMesh =
        !meshDrawn || (SameVertices(vh.vertices(), node.vertices) && vh.indices() == node.indices);
    const bool kept = node.emitted + 1 == build && own == node.own && sameMesh &&
                      (image == nullptr || image->sprite == node.sprite) &&
                      (text == nullptr || text->text == node.words);
    const bool had = node.emitted + 1 == build;
    if (kept) {
        node.begin = Keep(node.begin, node.count);
    } else {
        node.own = own;
        node.sprite = image ? image->sprite : std::string();
        node.words = text ? text->text : std::string();
        if (meshDrawn) {
            node.vertices = vh.vertices();
            node.indices = vh.indices();
        } else {
            node.vertices.clear();
            node.indices.clear();
        }
        if (image != nullptr) AddImage(*image, own.imageAlpha, node.rect, clip);
        if (text != nullptr) AddText(*text, own.textAlpha, node.rect, clip, node.shadow);
        if (meshDrawn && vh.currentIndexCount() > 0) AddMesh(*mesh, rt, groupAlpha, clip);
        node.begin = Put(0, fresh.size(), had, node.begin, node.count);
        node.count = fresh.size();
        DoneWithFresh();
    }
    node.emitted = build;
}

DrawCommand DrawListBuilder::State::Base(const engine::ui::Graphic& g, float alpha, const PixelRect& rect,
                                         const PixelRect& clip) const {
    DrawCommand c;
    c.rect = rect;
    c.clip = clip;
    c.color = g.color;
    c.color.a = alpha;
    c.scale = scale;
    return c;
}

void DrawListBuilder::State::AddImage(const engine::ui::Image& image, float alpha, const PixelRect& rect,
                                      const PixelRect& clip) {
    if (rect.empty()) return;
    DrawCommand c = Base(image, alpha, rect, clip);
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
    fresh.push_back(std::move(c));
}

void DrawListBuilder::State::AddMesh(const engine::ui::MaskableGraphic& graphic,
                                     const engine::ui::RectTransform& rt, float groups,
                                     const PixelRect& clip) {
    const engine::ui::Canvas* canvas = graphic.canvas();
    DrawCommand c = Recycled();
    c.kind = DrawKind::Mesh;
    c.clip = clip;
    c.color = graphic.color;
    c.scale = scale;
    c.vertices.reserve(vh.vertices().size());
    // The poses from the graphic up to its root, read once for all its vertices.
    ReadChain(&rt, chain);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < vh.vertices().size(); ++i) {
        const engine::ui::UIVertex& v = vh.vertices()[i];
        const engine::Vector3 world = UpThrough(chain, v.position);
        const engine::Vector2 p = canvas ? canvas->WorldToScreen(world) : engine::Vector2{world.x, world.y};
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
    fresh.push_back(std::move(c));
}

// The particles of a system on this object, over its own graphic and under its children: made anew each
// build while they live.
void DrawListBuilder::State::AddParticles(const engine::ParticleSystem& system,
                                          const engine::ui::RectTransform& rt, const PixelRect& clip) {
    const engine::ui::Canvas* canvas = system.GetComponentInParent<engine::ui::Canvas>();
    const float groupAlpha = GroupAlpha();
    for (const engine::ParticleSystem::Particle& p : system.Particles()) {
        if (p.color.a * groupAlpha < kInvisible || !(p.size > 0.0f)) continue;
        const engine::Vector3 world = rt.TransformPoint(p.position);
        const engine::Vector2 at = canvas ? canvas->WorldToScreen(world) : engine::Vector2{world.x, world.y};
        DrawCommand c = ParticleQuad(system, p, at.x, height - at.y, p.size * scale, clip);
        c.color.a *= groupAlpha;
        c.scale = scale;
        fresh.push_back(std::move(c));
    }
    Put(0, fresh.size(), false, 0, 0);
    DoneWithFresh();
}

void DrawListBuilder::State::AddText(const engine::ui::Text& text, float alpha, const PixelRect& rect,
                                     const PixelRect& clip, const engine::ui::Shadow* shadow) {
    if (text.text.empty() || rect.empty()) return;
    DrawCommand c = Base(text, alpha, rect, clip);
    if (c.color.a < kInvisible) return;
    c.kind = DrawKind::Text;
    c.fontPixels = static_cast<float>(text.fontSize) * scale;
    c.minFontPixels = static_cast<float>(std::min(text.minFontSize, text.fontSize)) * scale;
    c.ellipsis = text.overflow == engine::ui::TextOverflow::Ellipsis;
    c.source = &text;
    c.bold = text.fontStyle == engine::ui::FontStyle::Bold ||
             text.fontStyle == engine::ui::FontStyle::BoldAndItalic;
    c.alignment = text.alignment;
    if (c.fontPixels < 1.0f) return;
    c.runs = text.Parsed().runs;
    // A shadow is the same text once more, underneath, in its own colour and moved (y grows downwards
    // here).
    if (shadow != nullptr && shadow->enabled()) {
        DrawCommand under = c;
        under.color = shadow->effectColor;
        under.color.a *= c.color.a;
        for (engine::ui::TextRun& run : under.runs) run.hasColor = false;
        under.rect.x += shadow->effectDistance.x * scale;
        under.rect.y -= shadow->effectDistance.y * scale;
        if (under.color.a >= kInvisible) fresh.push_back(std::move(under));
    }
    fresh.push_back(std::move(c));
}

// ---- the room ----

// A placeholder mesh as its visible faces, or nothing when a corner lies behind the camera. The faces go to
// `fresh`.
bool DrawListBuilder::State::AddFaces(const Projection& eye, const std::vector<Face>& faces,
                                      const PixelRect& screen, engine::Color color) {
    const engine::Quaternion rotation = RotationOf(chain);
    const engine::Vector3 scale3 = ScaleOf(chain);
    const Placement world(chain);
    const std::size_t begin = fresh.size();
    // Each distinct corner in the world and on the screen, worked out when a face first needs it.
    const std::size_t distinct = faces.front().distinct;
    corners.resize(std::max(corners.size(), distinct));
    for (std::size_t i = 0; i < distinct; ++i) corners[i].placed = corners[i].projected = false;
    auto cornerAt = [&](uint8_t i, const engine::Vector3& corner) -> Corner& {
        Corner& c = corners[i];
        if (!c.placed) c.world = world * corner, c.placed = true;
        return c;
    };
    for (const Face& face : faces) {
        // Normals follow the object's scale (a flattened box keeps its faces' directions).
        const engine::Vector3 n =
            (rotation * engine::Vector3{face.normal.x / (scale3.x != 0 ? scale3.x : 1.0f),
                                        face.normal.y / (scale3.y != 0 ? scale3.y : 1.0f),
                                        face.normal.z / (scale3.z != 0 ? scale3.z : 1.0f)})
                .normalized();
        const engine::Vector3 first = cornerAt(face.at.front(), face.corners.front()).world;
        if (engine::Vector3::Dot(n, eye.position - first) <= 0.0f) continue;
        DrawCommand c = Recycled();
        c.kind = DrawKind::Polygon;
        c.clip = screen;
        c.color = Shaded(color, n);
        c.points.reserve(face.corners.size());
        for (std::size_t k = 0; k < face.corners.size(); ++k) {
            Corner& corner = cornerAt(face.at[k], face.corners[k]);
            if (!corner.projected) corner.screen = eye.ToScreen(corner.world), corner.projected = true;
            const engine::Vector3& p = corner.screen;
            if (p.z < eye.nearClipPlane || !std::isfinite(p.x) || !std::isfinite(p.y)) {
                fresh.resize(begin);
                return false;
            }
            c.points.push_back({p.x, height - p.y});
        }
        float x0 = c.points[0].x, x1 = x0, y0 = c.points[0].y, y1 = y0;
        for (const engine::Vector2& p : c.points) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        c.rect = {x0, y0, x1 - x0, y1 - y0};
        fresh.push_back(std::move(c));
    }
    return true;
}

// A renderer seen anew: its commands go to `fresh`; whether it shows and how far away it stands go to thing.
void DrawListBuilder::State::See(const Projection& eye, Thing& thing, const PixelRect& screen) {
    thing.shown = false;
    const std::size_t begin = fresh.size();
    if (!thing.enabled) return;
    const engine::Color color = thing.color;
    if (color.a < kInvisible) return;
    // Its place: its own position taken up through its parents, as Transform::position does.
    const engine::Vector3 position = UpThrough(chain, chain.front().position, 1);
    const engine::Vector3 centre = eye.ToScreen(position);
    if (!(centre.z <= eye.farClipPlane)) return;  // too far, or nowhere
    thing.depth = centre.z;
    if (const std::vector<Face>& faces = MeshFaces(thing.mesh); !faces.empty()) {
        thing.shown = AddFaces(eye, faces, screen, color) && fresh.size() > begin;
        return;
    }
    if (!eye.orthographic && centre.z < eye.nearClipPlane) return;
    const engine::Vector3 scale3 = ScaleOf(chain);
    const float radius = 0.5f * std::max(std::fabs(scale3.x), std::fabs(scale3.y));
    const engine::Vector3 edge = eye.ToScreen(position + eye.up * radius);
    const float pixels = std::hypot(edge.x - centre.x, edge.y - centre.y);
    if (!(pixels > 0.5f) || !std::isfinite(pixels)) return;
    DrawCommand c = Recycled();
    c.kind = DrawKind::Shape;
    c.rect = {centre.x - pixels, height - centre.y - pixels, 2.0f * pixels, 2.0f * pixels};
    c.clip = screen;
    c.color = color;
    // A textured marker is a card: its picture standing upright where the object stands.
    if (!thing.texture.empty()) {
        c.kind = DrawKind::Image;
        c.sprite = thing.texture;
        c.preserveAspect = true;
    }
    fresh.push_back(std::move(c));
    thing.shown = true;
}

void DrawListBuilder::State::Room(const PixelRect& screen,
                                  const std::vector<const engine::ParticleSystem*>& particles) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || camera->transform() == nullptr) return;
    Eye now;
    now.camera = camera;
    ReadChain(camera->transform(), now.chain);
    now.fieldOfView = camera->fieldOfView;
    now.orthographicSize = camera->orthographicSize;
    now.nearClipPlane = camera->nearClipPlane;
    now.farClipPlane = camera->farClipPlane;
    now.orthographic = camera->orthographic;
    now.width = engine::Screen::width();
    now.height = engine::Screen::height();
    if (Update(eye, now) || eyeVersion == 0) ++eyeVersion;
    const Projection projection(*camera);
    placed.clear();
    const std::vector<engine::Renderer*>& renderers = SceneRenderers();
    if (thingsVersion != engine::ObjectStore::HierarchyVersion() || things.size() != renderers.size()) {
        things.clear();
        for (const engine::Renderer* r : renderers) things.push_back(&room[r]);
        thingsVersion = engine::ObjectStore::HierarchyVersion();
    }
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const engine::Renderer* r = renderers[i];
        if (r->transform() == nullptr) continue;
        Thing& thing = *things[i];
        thing.seen = build;
        // Everything a renderer's commands are made of, compared with what they were made of last time.
        ReadChain(r->transform(), chain);
        const engine::Color color =
            r->materials.empty() ? engine::Color::white() : r->materials.front().color;
        static const std::string none;
        const std::string& texture = r->materials.empty() ? none : r->materials.front().mainTexture;
        const bool kept = thing.emitted + 1 == build && thing.eye == eyeVersion && thing.chain == chain &&
                          thing.enabled == r->enabled() && thing.color == color &&
                          thing.sortingOrder == r->sortingOrder && thing.mesh == r->mesh &&
                          thing.texture == texture;
        if (kept) {
            if (thing.shown)
                placed.push_back({thing.sortingOrder, thing.depth, &thing, true, 0, 0, false, placed.size()});
        } else {
            const bool had = thing.emitted + 1 == build && thing.shown;
            thing.enabled = r->enabled();
            thing.color = color;
            thing.sortingOrder = r->sortingOrder;
            thing.mesh = r->mesh;
            thing.texture = texture;
            thing.eye = eyeVersion;
            const std::size_t begin = fresh.size();
            See(projection, thing, screen);  // from `chain`, read just now
            thing.chain.swap(chain);
            if (thing.shown)
                placed.push_back({thing.sortingOrder, thing.depth, &thing, false, begin, fresh.size() - begin,
                                  had, placed.size()});
        }
        thing.emitted = build;
    }
    // Particles in the room: each where the camera sees it, as wide as its size at that depth.
    const engine::Vector3 up = projection.up;
    for (const engine::ParticleSystem* system : particles) {
        if (!system->enabled() || system->GetComponentInParent<engine::ui::Canvas>() != nullptr) continue;
        const engine::Transform& t = *system->transform();
        for (const engine::ParticleSystem::Particle& p : system->Particles()) {
            if (p.color.a < kInvisible || !(p.size > 0.0f)) continue;
            const engine::Vector3 world = t.TransformPoint(p.position);
            const engine::Vector3 centre = projection.ToScreen(world);
            if (!(centre.z <= projection.farClipPlane) ||
                (!projection.orthographic && centre.z < projection.nearClipPlane))
                continue;
            const engine::Vector3 edge = projection.ToScreen(world + up * (0.5f * p.size));
            const float pixels = 2.0f * std::hypot(edge.x - centre.x, edge.y - centre.y);
            if (!(pixels > 0.5f) || !std::isfinite(pixels)) continue;
            placed.push_back({0, centre.z, nullptr, false, fresh.size(), 1, false, placed.size()});
            fresh.push_back(ParticleQuad(*system, p, centre.x, height - centre.y, pixels, screen));
        }
    }
    // Lower orders first; within an order far objects first, so near ones cover them; else as found.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.index < b.index;
    });
    for (const Placed& p : placed) {
        if (p.kept) {
            p.thing->begin = Keep(p.thing->begin, p.thing->count);
            continue;
        }
        const std::size_t at = p.thing ? Put(p.begin, p.count, p.had, p.thing->begin, p.thing->count)
                                       : Put(p.begin, p.count, false, 0, 0);
        if (p.thing != nullptr) {
            p.thing->begin = at;
            p.thing->count = p.count;
        }
    }
    DoneWithFresh();
}

// ---- the whole list ----

void DrawListBuilder::State::Forget() {
    // Objects not walked lately are gone or hidden: their entries go, now and then, not every build.
    if (build % 120 != 0) return;
    std::erase_if(nodes, [&](const auto& entry) { return entry.second.seen != build; });
    std::erase_if(canvases, [&](const auto& entry) { return entry.second.seen != build; });
    std::erase_if(room, [&](const auto& entry) { return entry.second.seen != build; });
    // The orders kept point into the maps.
    walked.clear();
    things.clear();
}

void DrawListBuilder::State::Build(const DrawLayers& layers) {
    ++build;
    made = 0;
    written = 0;
    moved = false;
    visits = 0;
    height = static_cast<float>(engine::Screen::height());
    const PixelRect screen{0, 0, static_cast<float>(engine::Screen::width()), height};
    const std::vector<const engine::ParticleSystem*> particles = LiveParticleSystems();
    if (layers.room) Room(screen, particles);
    engine::ui::Canvas::ForceUpdateCanvases();
    const std::vector<engine::ui::Canvas*> roots = engine::ui::Canvas::RootCanvasesFrontToBack();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (!layers.room || !layers.interface) {
            const std::string& name = (*it)->gameObject()->name();
            const bool ofRoom = std::find(layers.roomCanvases.begin(), layers.roomCanvases.end(), name) !=
                                layers.roomCanvases.end();
            if (!(ofRoom ? layers.room : layers.interface)) continue;
        }
        scale = (*it)->scaleFactor();
        Canvas(**it, screen, particles);
    }
    // What is left of the last build's list past this one's goes; the moved rest comes after it.
    for (std::size_t i = written; i < list.commands.size(); ++i) Recycle(std::move(list.commands[i]));
    list.commands.resize(written);
    for (DrawCommand& c : tail) list.commands.push_back(std::move(c));
    tail.clear();
    Fingerprint f;
    f.Add(screen.w), f.Add(screen.h);
    for (DrawCommand& c : list.commands) {
        // Kept commands carry theirs; new ones get theirs now.
        if (c.fingerprint == 0) {
            Fingerprint one;
            AddCommand(one, c);
            c.fingerprint = one.value();
        }
        f.Add(c.fingerprint);
    }
    list.fingerprint = f.value();
    Forget();
}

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

DrawListBuilder::DrawListBuilder() : state_(std::make_unique<State>()) {}
DrawListBuilder::~DrawListBuilder() = default;

const DrawList& DrawListBuilder::Build(const DrawLayers& layers) {
    state_->Build(layers);
    return state_->list;
}

DrawList DrawListBuilder::Take() {
    // Nothing of the list handed over can be kept: the next build makes everything anew.
    ++state_->build;
    DrawList out = std::move(state_->list);
    state_->list = {};
    return out;
}

std::size_t DrawListBuilder::made() const {
    return state_->made;
}

DrawList BuildDrawList() {
    static const DrawLayers everything;
    return BuildDrawList(everything);
}

DrawList BuildDrawList(const DrawLayers& layers) {
    DrawListBuilder builder;
    builder.Build(layers);
    return builder.Take();
}

}  // namespace app::desktop
