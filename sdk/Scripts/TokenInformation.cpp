/*
 * Turns the SDK settings JSON into one process-wide optional TokenInformation and answers token
 * lookups from it. The first lookup finds the storage empty, reads the settings text, parses it
 * and stores the result; a failed parse leaves the storage empty. A lookup lowercases the name,
 * tries the first Google Play entry and then the shared params, and returns trimmed text. Pointers
 * handed out here point into that storage, so replacing the instance invalidates them.
 */
#include "sdk/Scripts/TokenInformation.h"

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Text.h"
#include "sdk/Scripts/KestrovaIDSettings.h"

namespace Kestrova {

namespace {

std::optional<TokenInformation>& Storage() {
    static std::optional<TokenInformation> storage;
    return storage;
}

// Token values are texts; numbers and booleans keep their JSON spelling, null and containers count as absent.
std::map<std::string, std::string> ReadTokens(const nlohmann::json& object) {
    std::map<std::string, std::string> tokens;
    if (!object.is_object()) return tokens;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) {
            tokens[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            tokens[key] = value.dump();
        }
    }
    return tokens;
}

}  // namespace

std::string BundleData::PlatformNameFull() const {
    switch (PlatformType) {
        case Platform::GooglePlay:
            return "GooglePlay";
        case Platform::AppStore:
            return "AppStore";
        case Platform::Amazon:
            return "Amazon";
        case Platform::Unknown:
            break;
    }
    return "Unknown";
}

// The match is exact and case-sensitive: "google_play" is known, while "GooglePlay", the text
// PlatformNameFull gives, parses to Unknown.
BundleData::Platform BundleData::ParsePlatform(const std::string& name) {
    if (name == "google_play") return Platform::GooglePlay;
    if (name == "appstore") return Platform::AppStore;
    if (name == "amazon") return Platform::Amazon;
    return Platform::Unknown;
}

TokenInformation* TokenInformation::CurrentInstance() {
    return Storage() ? &*Storage() : nullptr;
}

void TokenInformation::SetCurrentInstance(std::optional<TokenInformation> info) {
    Storage() = std::move(info);
}

std::optional<TokenInformation> TokenInformation::Read() {
    const KestrovaIDSettings& settings = KestrovaIDSettings::Instance();
    if (settings.JsonString.empty()) {
        engine::Debug::LogError(
            "Local Token values could not be deserialized. Ad values can't be initialized");
        return std::nullopt;
    }
    return ParseJSON(settings.JsonString);
}

std::optional<TokenInformation> TokenInformation::ParseJSON(const std::string& json) {
    engine::Debug::Log("TokenInformation ParseJSON");
    // The text is handed to the settings before it is checked, so a text rejected below has still
    // been passed on.
    KestrovaIDSettings::Instance().SetJSON(json);
    // With exceptions switched off, malformed text yields a discarded value, which is not an
    // object and so fails the next check together with arrays and plain values.
    const auto root = nlohmann::json::parse(json, nullptr, false);
    if (!root.is_object()) {
        engine::Debug::LogError("SDK settings text is not a JSON object");
        return std::nullopt;
    }
    // The mere presence of the key rejects the text, even when its value is null or false.
    if (root.contains("error")) return std::nullopt;
    TokenInformation info;
    info.JSON = json;
    if (const auto it = root.find("params"); it != root.end()) info.Params = ReadTokens(*it);
    if (const auto it = root.find("platforms"); it != root.end() && it->is_array()) {
        for (const auto& entry : *it) {
            if (!entry.is_object()) continue;
            BundleData bundle;
            // The contains checks must come first, because operator[] on a const json object
            // requires an existing key. A missing or non-text field leaves an empty string, and
            // the entry is still kept, with platform Unknown if its platform is missing.
            if (entry.contains("bundle") && entry["bundle"].is_string()) bundle.Bundle = entry["bundle"];
            if (entry.contains("platform") && entry["platform"].is_string())
                bundle.PlatformName = entry["platform"];
            bundle.PlatformType = BundleData::ParsePlatform(bundle.PlatformName);
            if (entry.contains("params")) bundle.Tokens = ReadTokens(entry["params"]);
            info.Data.push_back(std::move(bundle));
        }
    }
    return info;
}

const BundleData* TokenInformation::GetBundleData() {
    if (!CurrentInstance()) KestrovaIDChecker::InitializeLocalTokenStorage();
    TokenInformation* info = CurrentInstance();
    if (!info) return nullptr;
    // The first matching entry wins, so a second Google Play entry is never consulted.
    for (const BundleData& bundle : info->Data) {
        if (bundle.PlatformType == BundleData::Platform::GooglePlay) return &bundle;
    }
    return nullptr;
}

std::string TokenInformation::GetTokenByName(TokenType type) {
    return GetTokenByName(std::string(ToString(type)));
}

std::string TokenInformation::GetTokenByName(const std::string& name) {
    const std::string key = engine::ToLower(name);
    // This call must precede the params lookup, since it loads the storage when needed. A key
    // present in the platform entry decides the answer even if blank: a value of spaces there
    // returns empty text without trying params.
    if (const BundleData* bundle = GetBundleData()) {
        if (const auto it = bundle->Tokens.find(key); it != bundle->Tokens.end())
            return std::string(engine::Trim(it->second));
    }
    if (TokenInformation* info = CurrentInstance()) {
        if (const auto it = info->Params.find(key); it != info->Params.end())
            return std::string(engine::Trim(it->second));
    }
    return "";
}

std::string KestrovaIDChecker::LocalTokenStorageFullPath() {
    return std::string("Resources/") + "KestrovaIDSettings" + ".asset";
}

}  // namespace Kestrova
