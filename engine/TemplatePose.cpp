/*
 * Turns the pose of a template object from JSON into a PreparedPose and sets it on a live
 * transform. PreparePose fills either the rect half or the plain half through the reflected fields
 * of its struct; the ApplyPose that takes a PreparedPose then works from those numbers alone, so
 * one reading serves many builds. The ApplyPose that takes JSON chains the two for a single use.
 */
#include "engine/TemplatePose.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Setting no turn on a transform that has none changes nothing (a template's objects are made unturned, and
// most stay so); the rotation would only be worked out from the angles again.
void SetAngles(Transform& transform, Vector3 degrees) {
    // Plus zeros only: minus zero angles would leave minus zeros in the rotation.
    const auto zero = [](float v) { return v == 0.0f && !std::signbit(v); };
    const Quaternion now = transform.localRotation();
    // The transform's present rotation is tested too, so zero angles still reset one that has been
    // turned.
    if (zero(degrees.x) && zero(degrees.y) && zero(degrees.z) && zero(now.x) && zero(now.y) && zero(now.z) &&
        now.w == 1.0f)
        return;
    transform.SetLocalEulerAngles(degrees);
}

}  // namespace

bool CheckRectPose(const Json& pose, reflect::ReadContext& ctx, std::string& error) {
    return reflect::CheckObject(RectPose::StaticTypeInfo(), pose, ctx, error);
}

bool CheckTransformPose(const Json& pose, reflect::ReadContext& ctx, std::string& error) {
    return reflect::CheckObject(TransformPose::StaticTypeInfo(), pose, ctx, error);
}

bool PreparePose(bool rect, const Json& pose, PreparedPose& out, std::string& error) {
    reflect::ReadContext ctx;
    out = PreparedPose{};
    out.rect = rect;
    if (rect) {
        // A null rect pose still counts as given: the defaults of RectPose stand, and ApplyPose
        // sets anchors and pivot of 0.5 and a size of 100 by 100.
        if (!pose.is_null() &&
            !reflect::ReadObject(RectPose::StaticTypeInfo(), &out.rectPose, pose, ctx, error))
            return false;
        out.given = true;
        return true;
    }
    // Here given stays false, so ApplyPose leaves the transform untouched and reports success.
    if (pose.is_null()) return true;
    if (!reflect::ReadObject(TransformPose::StaticTypeInfo(), &out.transformPose, pose, ctx, error))
        return false;
    out.given = true;
    return true;
}

bool ApplyPose(Transform& transform, const PreparedPose& pose, std::string& error) {
    if (pose.rect) {
        // The cast comes before any setter, so a rect pose on a plain Transform fails with nothing
        // changed.
        auto* rt = engine::detail::ComponentCast<ui::RectTransform>(&transform);
        if (rt == nullptr) {
            error = "rect: the object has no RectTransform";
            return false;
        }
        const RectPose& p = pose.rectPose;
        rt->SetPlacement(p.anchorMin, p.anchorMax, p.pivot, p.anchoredPosition, p.sizeDelta);
        rt->SetLocalScale(p.localScale);
        SetAngles(*rt, p.localEulerAngles);
        return true;
    }
    if (!pose.given) return true;
    const TransformPose& p = pose.transformPose;
    transform.SetLocalPosition(p.localPosition);
    SetAngles(transform, p.localEulerAngles);
    transform.SetLocalScale(p.localScale);
    return true;
}

bool ApplyPose(Transform& transform, bool rect, const Json& pose, std::string& error) {
    PreparedPose prepared;
    return PreparePose(rect, pose, prepared, error) && ApplyPose(transform, prepared, error);
}

bool PoseSatisfies(bool rect, std::type_index wanted) {
    if (wanted == std::type_index(typeid(GameObject)) || wanted == std::type_index(typeid(Transform)) ||
        wanted == std::type_index(typeid(Component)) || wanted == std::type_index(typeid(Object)))
        return true;
    return rect && wanted == std::type_index(typeid(ui::RectTransform));
}

}  // namespace engine
