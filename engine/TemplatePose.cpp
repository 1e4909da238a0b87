#include "engine/TemplatePose.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct RectPose {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector3 localScale{1.0f, 1.0f, 1.0f};
    Vector3 localEulerAngles{0.0f, 0.0f, 0.0f};
    TAPCAST_FIELDS(RectPose, reflect::NoBase, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta,
                   localScale, localEulerAngles)
};

struct TransformPose {
    Vector3 localPosition{0.0f, 0.0f, 0.0f};
    Vector3 localEulerAngles{0.0f, 0.0f, 0.0f};
    Vector3 localScale{1.0f, 1.0f, 1.0f};
    TAPCAST_FIELDS(TransformPose, reflect::NoBase, localPosition, localEulerAngles, localScale)
};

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
        RectPose p;
        if (!pose.is_null() && !reflect::ReadObject(RectPose::StaticTypeInfo(), &p, pose, ctx, error))
            return false;
        out.given = true;
        out.anchorMin = p.anchorMin;
        out.anchorMax = p.anchorMax;
        out.pivot = p.pivot;
        out.anchoredPosition = p.anchoredPosition;
        out.sizeDelta = p.sizeDelta;
        out.localScale = p.localScale;
        out.localEulerAngles = p.localEulerAngles;
        return true;
    }
    if (pose.is_null()) return true;
    TransformPose p;
    if (!reflect::ReadObject(TransformPose::StaticTypeInfo(), &p, pose, ctx, error)) return false;
    out.given = true;
    out.localPosition = p.localPosition;
    out.localEulerAngles = p.localEulerAngles;
    out.localScale = p.localScale;
    return true;
}

bool ApplyPose(Transform& transform, const PreparedPose& pose, std::string& error) {
    if (pose.rect) {
        auto* rt = engine::detail::ComponentCast<ui::RectTransform>(&transform);
        if (rt == nullptr) {
            error = "rect: the object has no RectTransform";
            return false;
        }
        rt->SetAnchorMin(pose.anchorMin);
        rt->SetAnchorMax(pose.anchorMax);
        rt->SetPivot(pose.pivot);
        rt->SetAnchoredPosition(pose.anchoredPosition);
        rt->SetSizeDelta(pose.sizeDelta);
        rt->SetLocalScale(pose.localScale);
        rt->SetLocalEulerAngles(pose.localEulerAngles);
        return true;
    }
    if (!pose.given) return true;
    transform.SetLocalPosition(pose.localPosition);
    transform.SetLocalEulerAngles(pose.localEulerAngles);
    transform.SetLocalScale(pose.localScale);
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
