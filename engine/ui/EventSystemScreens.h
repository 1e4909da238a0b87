#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Transform;
}  // namespace engine

namespace engine::ui {

class Canvas;
class RectTransform;

// Points carried from the parent's space into the transform's: one level of InverseTransformPoint, the same
// arithmetic, with the turn and the scale left out where there are none (most of the UI), which gives the
// same point but perhaps for the sign of a zero, and no containment test tells those apart. The place, the
// turn and the scale are read once for all the points carried through.
class CarriedThrough {
  public:
    CarriedThrough(const Transform& t, Vector3 place);
    bool turned() const { return turned_; }
    // One coordinate (0 x, 1 y, 2 z) of an unturned carry: the same arithmetic as the whole point's.
    float Along(int axis, float inParent) const {
        const float v = inParent - (axis == 0 ? place_.x : axis == 1 ? place_.y : place_.z);
        if (!scaled_) return v;
        return SafeDiv(v, axis == 0 ? scale_.x : axis == 1 ? scale_.y : scale_.z);
    }
    Vector3 operator()(Vector3 inParent) const {
        const Vector3 moved = inParent - place_;
        const Vector3 v = turned_ ? undo_ * moved : moved;
        if (!scaled_) return v;
        return {SafeDiv(v.x, scale_.x), SafeDiv(v.y, scale_.y), SafeDiv(v.z, scale_.z)};
    }

  private:
    static float SafeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
    Vector3 place_;
    Vector3 scale_;
    Quaternion undo_{};
    bool turned_ = false;
    bool scaled_ = false;
};

// What EventSystem::ScreenRect reads of one transform on its climb from a rect on a canvas up to the world:
// the place, the turn and the scale, and whether it turns or scales at all. Read once, it serves every rect
// below the transform while nothing moves.
struct ClimbLevel {
    Vector3 place{};
    Quaternion turn{};
    Vector3 scale{};
    bool turned = false;
    bool scaled = false;
    static ClimbLevel Of(const Transform& t);
};

// The climbs of many rects to the screen that share their upper levels (the widgets of one screen): each
// transform is kept once while the tree stays as it is, and what the climb reads of it is read once a look.
class ClimbTable {
  public:
    // Forgets every transform (the tree changed).
    void Clear() { entries_.clear(); }
    // Keeps the transform, whose parent's entry is above (-1: it is at the top); its entry.
    int Add(const Transform& t, int above) {
        entries_.push_back({&t, above, 0, {}});
        return static_cast<int>(entries_.size()) - 1;
    }
    // Keeps the transform and every one above it, the top first; the transform's entry (-1 for none).
    int AddWithParents(const Transform* t);
    // Every level is read again when next asked for: things may have moved since the last look.
    void NewLook() { ++look_; }
    int Above(int entry) const { return entries_[static_cast<std::size_t>(entry)].above; }
    // What the climb reads of the entry's transform, read once a look.
    const ClimbLevel& Level(int entry) {
        Entry& e = entries_[static_cast<std::size_t>(entry)];
        if (e.readAt != look_) {
            e.read = ClimbLevel::Of(*e.transform);
            e.readAt = look_;
        }
        return e.read;
    }

  private:
    struct Entry {
        const Transform* transform;
        int above;
        uint64_t readAt;
        ClimbLevel read;
    };
    std::vector<Entry> entries_;
    uint64_t look_ = 1;
};

// EventSystem::ScreenRect of many rects on one root canvas, what they share read once: the canvas's scale,
// its rect's centre, the screen's size and the way down from the world to the canvas. Each rect whose
// nearest canvas has this root gets the rect ScreenRect gives, while the canvas and what holds it stay where
// they were when this was made.
class CanvasScreen {
  public:
    explicit CanvasScreen(const Canvas& root);
    const Canvas* root() const { return root_; }
    Rect ScreenRect(const RectTransform& rect) const;
    // ScreenRect of a rect whose climb the table holds, from the entry of the rect's own transform up: the
    // same rect, each level read once for all the rects that share it.
    Rect ScreenRectThrough(const RectTransform& rect, ClimbTable& table, int entry) const;

    // What ScreenRect finishes the corners with, as CanvasToScreen does.
    struct Finish {
        Vector2 centre{};
        float scale = 1.0f;
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
        bool centred = false;
    };

  private:
    // The levels from the top object down to t, the top first.
    void AddWayDown(const Transform& t);
    const Canvas* root_;
    std::vector<CarriedThrough> down_;  // from the top object down to the canvas
    Finish finish_;
};

}  // namespace engine::ui
