#pragma once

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

// EventSystem::ScreenRect of many rects on one root canvas, what they share read once: the canvas's scale,
// its rect's centre, the screen's size and the way down from the world to the canvas. Each rect whose
// nearest canvas has this root gets the rect ScreenRect gives, while the canvas and what holds it stay where
// they were when this was made.
class CanvasScreen {
  public:
    explicit CanvasScreen(const Canvas& root);
    const Canvas* root() const { return root_; }
    Rect ScreenRect(const RectTransform& rect) const;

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
