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

bool ApplyPose(Transform& transform, bool rect, const Json& pose, std::string& error) {
    reflect::ReadContext ctx;
    if (rect) {
        auto* rt = engine::detail::ComponentCast<ui::RectTransform>(&transform);
        if (rt == nullptr) {
            error = "rect: the object has no RectTransform";
            return false;
        }
        RectPose p;
        if (!pose.is_null() && !reflect::ReadObject(RectPose::StaticTypeInfo(), &p, pose, ctx, error))
            return false;
        rt->SetAnchorMin(p.anchorMin);
        rt->SetAnchorMax(p.anchorMax);
        rt->SetPivot(p.pivot);
        rt->SetAnchoredPosition(p.anchoredPosition);
        rt->SetSizeDelta(p.sizeDelta);
        rt->SetLocalScale(p.localScale);
        rt->SetLocalEulerAngles(p.localEulerAngles);
        return true;
    }
    if (pose.is_null()) return true;
    TransformPose p;
    if (!reflect::ReadObject(TransformPose::StaticTypeInfo(), &p, pose, ctx, error)) return false;
    transform.SetLocalPosition(p.localPosition);
    transform.SetLocalEulerAngles(p.localEulerAngles);
    transform.SetLocalScale(p.localScale);
    return true;
}

bool PoseSatisfies(bool rect, std::type_index wanted) {
    if (wanted == std::type_index(typeid(GameObject)) || wanted == std::type_index(typeid(Transform)) ||
        wanted == std::type_index(typeid(Component)) || wanted == std::type_index(typeid(Object)))
        return true;
    return rect && wanted == std::type_index(typeid(ui::RectTransform));
}

}  // namespace engine
