#pragma once

#include <string>
#include <typeindex>

#include "engine/Json.h"
#include "engine/Reflect.h"

namespace engine {

class Transform;

// The pose members of a template object: "rect" {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta,
// localScale, localEulerAngles} or "transform" {localPosition, localEulerAngles, localScale}.
bool CheckRectPose(const Json& pose, reflect::ReadContext& ctx, std::string& error);
bool CheckTransformPose(const Json& pose, reflect::ReadContext& ctx, std::string& error);
// Applies a checked pose to the object's transform (a RectTransform for a rect pose).
bool ApplyPose(Transform& transform, bool rect, const Json& pose, std::string& error);
// Whether an object with (rect) or without a rectangle satisfies a reference wanting this type by itself
// (the object, its Transform, or its RectTransform).
bool PoseSatisfies(bool rect, std::type_index wanted);

}  // namespace engine
