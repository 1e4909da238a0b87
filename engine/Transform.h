#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale of an object relative to its parent, and the object's place in the
// hierarchy. Subclass it for other kinds of placement (the UI's rectangles); the object is created
// with the subclass in place of the plain Transform.
class Transform : public Component {
  public:
    Transform();
    ~Transform() override;

    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 value) { localPosition_ = value; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion value) {
        localRotation_ = value.normalized();
        RotationChanged();
    }
    // Euler angles in degrees, each read back in [0, 360).
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) {
        localRotation_ = Quaternion::Euler(degrees);
        RotationChanged();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 value) { localScale_ = value; }

    // World pose.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The product of the scales up the chain (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 world, Quaternion rotation);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    void Translate(Vector3 delta, Space space = Space::Self);
    // Rotates by Euler angles (degrees), about local axes (Self) or world axes.
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float angleDegrees, Space space = Space::Self);
    // Rotates about a world axis through a world point: both position and rotation change.
    void RotateAround(Vector3 point, Vector3 axis, float angleDegrees);
    // Turns so that forward points at the world point.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    // ---- hierarchy ----
    // Read on every walk up or down the tree, so these three are inline (below, once GameObject is known).
    Transform* parent() const;
    // Moves the object under parent (a root of its scene when null), last among its new siblings.
    // worldPositionStays keeps the world pose; false keeps the local values. Parenting to itself or
    // to one of its descendants is refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    // Moves among its siblings; out-of-range indices are clamped.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name or by path of names ("Panel/OkButton"); null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    // Number of ancestors.
    int depth() const;

    // A component found by looking up the parents (the UI's nearest canvas), kept here while the tree stays
    // as it was when it was found (ObjectStore::HierarchyVersion), so the look-up does not climb each time.
    struct ParentLookup {
        Component* found = nullptr;
        uint64_t version = 0;
    };
    ParentLookup& canvasLookup() const { return canvasLookup_; }

  protected:
    // Called after the object moved to another parent.
    virtual void OnTransformParentChanged() {}

  private:
    friend class ObjectStore;

    // Every change of a local rotation or of a parent takes the next number of one clock, so the newest
    // number along a chain tells whether anything above moved since the world rotation was kept.
    static uint64_t NextRotationStamp();
    void RotationChanged() { rotationStamp_ = NextRotationStamp(); }
    void SetLocalRotationExact(Quaternion value) {
        localRotation_ = value;
        RotationChanged();
    }

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    uint64_t rotationStamp_ = NextRotationStamp();
    // The world rotation last worked out, and the newest stamp along the chain it was worked out at.
    mutable Quaternion worldRotation_{};
    mutable uint64_t worldRotationStamp_ = 0;
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    mutable ParentLookup canvasLookup_;
};

// GameObject is complete here whichever of the two headers came first: each includes the other at its end.
inline Transform* Transform::parent() const {
    const GameObject* go = gameObject();
    return go && go->parent_ ? go->parent_->transform() : nullptr;
}

inline int Transform::childCount() const {
    const GameObject* go = gameObject();
    return go ? go->childCount() : 0;
}

inline Transform* Transform::GetChild(int index) const {
    const GameObject* child = gameObject() ? gameObject()->GetChild(index) : nullptr;
    return child ? child->transform() : nullptr;
}

}  // namespace engine
