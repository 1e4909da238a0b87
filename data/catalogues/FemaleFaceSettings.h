#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/helpers/SingletonScriptableObject.h"

namespace Data {

// Face textures of the female streamer by item id (assets/Catalogues/FemaleFaceSettings.json).
class FemaleFaceSettings
    : public Kestrova::Helpers::Singletons::SingletonScriptableObject<FemaleFaceSettings> {
  public:
    static constexpr const char* TypeName = "FemaleFaceSettings";
    static constexpr const char* FullTypeName = "Data.FemaleFaceSettings";

    struct FacePair {
        int id = 0;
        std::string faceTexture;  // resource name of the texture
    };
    std::vector<FacePair> FacePair;

    // The texture of the first pair with that id; none when no pair matches.
    std::optional<std::string> GetFaceTexture(int id) const;
    // The texture of the pair at that position (from 0); none outside the list.
    std::optional<std::string> GetFaceTextureByLevel(int level) const;

    static std::unique_ptr<FemaleFaceSettings> FromJson(const std::string& text);
    static std::unique_ptr<FemaleFaceSettings> LoadAsset(const std::string& assetPath);
};

}  // namespace Data
