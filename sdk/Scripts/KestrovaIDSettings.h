#pragma once

#include <memory>
#include <string>

namespace Kestrova {

// The SDK settings asset: one JSON text of per-platform tokens (ad-unit ids, service keys).
// Kept under the assets folder as "Settings/KestrovaIDSettings".
class KestrovaIDSettings {
  public:
    static constexpr const char* kResourcePath = "Settings/KestrovaIDSettings";

    std::string JsonString;
    bool logging = false;

    // Loaded on first use; an empty one (logged) when the asset is missing or unreadable.
    static KestrovaIDSettings& Instance();
    // Forgets the loaded asset, so the next Instance reads it again.
    static void ResetInstance();
    // Stand-in asset for tests and tools: Instance answers this one until ResetInstance.
    static void SetInstanceForTests(KestrovaIDSettings settings);

    void SetJSON(const std::string& json) { JsonString = json; }
    [[nodiscard]] bool Logging() const { return logging; }
    // Editor notifications; a running game has nothing to redraw or save for them.
    void SettingsChanged() {}
    void DirtyEditor() {}

  private:
    static std::unique_ptr<KestrovaIDSettings>& Slot();
};

}  // namespace Kestrova
