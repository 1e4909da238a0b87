#pragma once

#include <string>

namespace engine {

// Scenes as data: <assets>/scenes/<Name>.json holds {"roots": [object, ...]}, each object written as in a
// template (and often just {"template": "MainGame"}). Registering checks the whole file at once, so a
// broken scene is reported when the game starts, naming the file and the field, not when it loads.
class SceneData {
  public:
    // Registers the scene file of this name with SceneManager (next build index, or its old one).
    [[nodiscard]] static bool RegisterSceneFile(const std::string& name, std::string* error = nullptr);
    // Registers the scenes listed in <assets>/scenes/build.json ({"scenes": ["Sdk", "Loading", ...]}) in
    // that order, so their build indices follow the list. Stops at the first broken one.
    [[nodiscard]] static bool RegisterBuildScenes(std::string* error = nullptr);
};

}  // namespace engine
