#pragma once

#include <string>
#include <typeindex>

#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

class Transform;

// The pose members of a template object: "rect" {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta,
// localScale, localEulerAngles} or "transform" {localPosition, localEulerAngles, localScale}.
bool CheckRectPose(const Json& pose, reflect::ReadContext& ctx, std::string& error);
bool CheckTransformPose(const Json& pose, reflect::ReadContext& ctx, std::string& error);
// Applies a checked pose to the object's transform (a RectTransform for a rect pose).
bool ApplyPose(Transform& transform, bool rect, const Json& pose, std::string& error);

// The pose an object with a rectangle is given, and the one of a plain transform, as templates write them.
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

// A pose read once, set on every object built from it without reading the data again.
struct PreparedPose {
    bool rect = false;
    // A plain transform without a pose is left as it was made.
    bool given = false;
    RectPose rectPose;
    TransformPose transformPose;
};
bool PreparePose(bool rect, const Json& pose, PreparedPose& out, std::string& error);
// Sets the pose as ApplyPose would set the data it was read from.
bool ApplyPose(Transform& transform, const PreparedPose& pose, std::string& error);
// Whether an object with (rect) or without a rectangle satisfies a reference wanting this type by itself
// (the object, its Transform, or its RectTransform).
bool PoseSatisfies(bool rect, std::type_index wanted);

}  // namespace engine
