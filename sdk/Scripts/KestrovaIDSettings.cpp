/*
 * Reads the settings asset on first request and keeps it in one process-wide slot, whose object
 * ResetInstance and SetInstanceForTests destroy, so no reference from Instance may be held across
 * them.
 */
#include "sdk/Scripts/KestrovaIDSettings.h"

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"

namespace Kestrova {

std::unique_ptr<KestrovaIDSettings>& KestrovaIDSettings::Slot() {
    static std::unique_ptr<KestrovaIDSettings> instance;
    return instance;
}

KestrovaIDSettings& KestrovaIDSettings::Instance() {
    auto& slot = Slot();
    if (slot) return *slot;
    // Stored before loading, so a missing or malformed asset leaves the defaults in place and is
    // not read again on the next call.
    slot = std::make_unique<KestrovaIDSettings>();
    const auto text = engine::Resources::LoadText(kResourcePath);
    if (!text) {
        engine::Debug::Log("KestrovaIDSettings CreateNewInstance");
        return *slot;
    }
    // The asset holds {"JsonString": <settings text or object>, "logging": bool}.
    const auto asset = nlohmann::json::parse(*text, nullptr, false);
    // With exceptions off, bad JSON parses to a discarded value, which fails this test too.
    if (!asset.is_object()) {
        engine::Debug::LogError("KestrovaIDSettings asset is not a JSON object");
        return *slot;
    }
    if (const auto it = asset.find("JsonString"); it != asset.end()) {
        if (it->is_string()) {
            slot->JsonString = it->get<std::string>();
        } else if (it->is_object()) {
            // An object {"b": 1, "a": 2} becomes the text {"a":2,"b":1}, since dump writes
            // compactly and the keys are kept sorted.
            slot->JsonString = it->dump();
        }
    }
    if (const auto it = asset.find("logging"); it != asset.end() && it->is_boolean())
        slot->logging = it->get<bool>();
    return *slot;
}

void KestrovaIDSettings::ResetInstance() {
    Slot().reset();
}

void KestrovaIDSettings::SetInstanceForTests(KestrovaIDSettings settings) {
    Slot() = std::make_unique<KestrovaIDSettings>(std::move(settings));
}

}  // namespace Kestrova
