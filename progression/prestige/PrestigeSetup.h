#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/helpers/SingletonScriptableObject.h"

// The pictures of one prestige step.
struct Prestige {
    std::string name;
    int index = 0;
    std::string icon, iconEmoji, iconExtra, iconExtraBlocked;
};

// The prestige ladder's pictures (assets/Catalogues/PrestigeSetup.json). Lookups answer the first entry
// of the index; empty when none has it.
class PrestigeSetup : public Kestrova::Helpers::Singletons::SingletonScriptableObject<PrestigeSetup> {
  public:
    static constexpr const char* TypeName = "PrestigeSetup";
    static constexpr const char* FullTypeName = "PrestigeSetup";

    std::string iconBlocked;
    std::vector<Prestige> prestige;

    std::string GetIcon(int index) const;
    std::string GetEmojiIcon(int index) const;
    std::string GetExtraIcon(int index, bool isAvailable) const;
    std::string GetIconBlocked() const { return iconBlocked; }

    static std::unique_ptr<PrestigeSetup> FromJson(const std::string& text);
    static std::unique_ptr<PrestigeSetup> LoadAsset(const std::string& assetPath);

  private:
    const Prestige* Find(int index) const;
};
