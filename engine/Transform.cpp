/*
 * Keeps position, rotation and scale relative to the parent and works out world values by climbing
 * the parent chain; the world setters convert into the parent's space and store local values. The
 * tree itself lives in the GameObjects: an object's children_ own the objects below it, and a
 * scene's roots own the topmost ones. SetParent and SetSiblingIndex move that owning pointer and
 * then report the change to ObjectStore. World rotation is cached and checked against stamps on
 * the chain.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <utility>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// An axis scaled to zero can't be undone, so it gives 0 instead of an infinity or NaN that would
// spread into positions and scales.
float SafeDiv(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

Vector3 InverseScale(Vector3 v, Vector3 scale) {
    return {SafeDiv(v.x, scale.x), SafeDiv(v.y, scale.y), SafeDiv(v.z, scale.z)};
}

}  // namespace

Transform::Transform() = default;

// One counter serves all transforms, so stamps of different objects can be compared and a later
// one is always larger. The first is 1.
uint64_t Transform::NextRotationStamp() {
    static uint64_t clock = 0;
    return ++clock;
}

Transform::~Transform() = default;

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotation, then position, and the result climbs on through the parents. Unrotated
    // at (1, 0, 0) with scale 2, the local point (3, 0, 0) becomes (7, 0, 0) in the parent's
    // space.
    const Vector3 inParent = localPosition() + localRotation_ * Vector3::Scale(localScale_, local);
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse order, after the ancestors have been undone: (7 - 1) / 2
    // gives 3 again.
    return InverseScale(Quaternion::Inverse(localRotation_) * (inParent - localPosition()), localScale_);
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition()) : localPosition();
}

void Transform::SetPosition(Vector3 world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    if (!p) return localRotation_;
    // Kept while no rotation and no parent along the chain changed: a climb over numbers instead of a product
    // and a square root per level (a camera's rotation is read by everything that faces it, every frame).
    uint64_t newest = rotationStamp_;
    // The largest stamp on the chain stands for its whole state. If the cache was made at 9 and an
    // ancestor is later stamped 12, the maximum no longer matches and the product is worked out
    // again.
    for (const Transform* t = p; t != nullptr; t = t->parent()) newest = std::max(newest, t->rotationStamp_);
    if (newest != worldRotationStamp_) {
        worldRotation_ = (p->rotation() * localRotation_).normalized();
        worldRotationStamp_ = newest;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion world) {
    const Transform* p = parent();
    SetLocalRotationExact((p ? Quaternion::Inverse(p->rotation()) * world : world).normalized());
}

// A product per axis up the chain; rotations play no part in it.
Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 world, Quaternion rot) {
    SetPosition(world);
    SetRotation(rot);
}

void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // the world rotation on the left, which turns about the world's axes.
        SetLocalRotationExact((localRotation_ * q).normalized());
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angleDegrees, Space space) {
    if (space == Space::Self) {
        SetLocalRotationExact((localRotation_ * Quaternion::AngleAxis(angleDegrees, axis)).normalized());
    } else {
        SetRotation(Quaternion::AngleAxis(angleDegrees, axis) * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDegrees) {
    const Quaternion q = Quaternion::AngleAxis(angleDegrees, axis);
    // The offset from the point is turned, then the object itself by the same angle. Half a turn
    // about the y axis through the origin takes (2, 0, 0) to (-2, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 dir = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (dir.sqrMagnitude() == 0.0f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (!go) return;
    if (newParent == parent()) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Debug::LogError("Can't put '" + go->name() + "' under itself or one of its children");
        return;
    }
    if (go->destroying_ || (newParent && newParent->gameObject()->destroying_)) {
        Debug::LogError("Can't move '" + go->name() + "': it or its new parent is being destroyed");
        return;
    }
    // The world values must be read while the old parent is still linked, since they are derived
    // from its chain.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    // The scene is taken from the topmost object, so an object detached from its parent becomes a
    // root of the scene it was in.
    const GameObject* oldRoot = go;
    while (oldRoot->parent_) oldRoot = oldRoot->parent_;
    const int sceneHandle = oldRoot->sceneHandle_;

    // From here until the push_back below, holder is the object's only owner; returning in between
    // would destroy it.
    std::unique_ptr<GameObject> holder = ObjectStore::TakeFromSiblings(go);
    if (!holder) return;
    if (newParent) {
        go->parent_ = newParent->gameObject();
        go->parent_->children_.push_back(std::move(holder));
    } else {
        go->parent_ = nullptr;
        ObjectStore::SceneRecord* rec = ObjectStore::FindScene(sceneHandle);
        // When that scene has no record any more, the active scene takes the object, and its
        // handle is updated to match.
        if (!rec) rec = &ObjectStore::ActiveScene();
        go->sceneHandle_ = rec->handle;
        rec->roots.push_back(std::move(holder));
    }
    RotationChanged();  // the chain above is another one now
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Transform* p = parent();
        // A world scale of 2 under a parent whose lossy scale is 4 is stored as 0.5.
        localScale_ = p ? InverseScale(worldScale, p->lossyScale()) : worldScale;
    }
    ObjectStore::MarkChanged(go, true);
    ObjectStore::RefreshActivation(go);
    OnTransformParentChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    if (!go) return 0;
    const auto& siblings = ObjectStore::SiblingsOf(go);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == go) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    if (!go) return;
    auto& siblings = ObjectStore::SiblingsOf(go);
    const int from = GetSiblingIndex();
    // An index out of range goes to the nearest end: among four siblings -1 means 0 and 99 means
    // 3.
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    std::unique_ptr<GameObject> holder = std::move(siblings[static_cast<std::size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    // The index counts in the list with the object already removed, so it ends up exactly there:
    // moving A in A B C D from 0 to 2 gives B C A D.
    siblings.insert(siblings.begin() + to, std::move(holder));
    ObjectStore::MarkChanged(go, true);
    ui::Canvas::NoteObjectChanged(*go);
}

void Transform::SetAsLastSibling() {
    GameObject* go = gameObject();
    if (!go) return;
    SetSiblingIndex(static_cast<int>(ObjectStore::SiblingsOf(go).size()) - 1);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "Panel//OkButton" and "/Panel/OkButton" lead to the same
        // place as "Panel/OkButton".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (int i = 0; i < current->childCount(); ++i) {
            GameObject* child = current->gameObject()->children_[static_cast<std::size_t>(i)].get();
            // The first living child of that name is taken for good; a later sibling with the same
            // name isn't tried if the rest of the path fails.
            if (child->name() == part && !child->destroying_) {
                next = child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    // A path without any names, such as "" or "/", finds nothing rather than this transform.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// A transform counts as a child of itself here, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == ancestor) return true;
    }
    return false;
}

int Transform::depth() const {
    int d = 0;
    for (const Transform* t = parent(); t; t = t->parent()) ++d;
    return d;
}

}  // namespace engine
