#pragma once

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
struct TemplateData;

// Builds the template of this name (a C++ builder registered under it, else <assets>/templates/<name>.json)
// under parent, or as a root of the active scene. Every field is set and every reference resolved before
// any component wakes. A broken template builds nothing: nullptr, with an error logged that names the
// file, the object and the field.
GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
// Builds already loaded template data; on failure nullptr and the reason in *error (nothing is logged).
GameObject* Instantiate(const TemplateData& data, Transform* parent, std::string* error);

}  // namespace engine
