#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/Scripts/TokenType.h"

namespace Kestrova {

// One "platforms" entry of the settings text.
struct BundleData {
    enum class Platform { Unknown = 0, GooglePlay = 1, AppStore = 2, Amazon = 3 };

    std::string Bundle;
    std::string PlatformName;
    Platform PlatformType = Platform::Unknown;
    std::map<std::string, std::string> Tokens;

    [[nodiscard]] bool IsCurrentPlatform() const { return PlatformType == Platform::GooglePlay; }
    static std::string CurrentPlatform() { return "google_play"; }
    [[nodiscard]] std::string PlatformNameFull() const;
    static Platform ParsePlatform(const std::string& name);
};

// The parsed settings text; token lookup prefers the current platform's entry, then the shared "params".
class TokenInformation {
  public:
    std::string JSON;
    std::vector<BundleData> Data;
    std::map<std::string, std::string> Params;

    // The loaded storage, or none while it could not be loaded (each lookup then tries again).
    static TokenInformation* CurrentInstance();
    static void SetCurrentInstance(std::optional<TokenInformation> info);

    // Reads the settings asset; none (logged) when its text is empty or unusable.
    static std::optional<TokenInformation> Read();
    // None for a text that is not a JSON object or that carries "error".
    static std::optional<TokenInformation> ParseJSON(const std::string& json);

    // The token's value with surrounding blanks removed; empty when it is configured nowhere.
    static std::string GetTokenByName(TokenType type);
    static std::string GetTokenByName(const std::string& name);
    static const BundleData* GetBundleData();
};

// Token lookup for the rest of the SDK.
class KestrovaIDChecker {
  public:
    static std::string GetTokenByType(TokenType type) { return TokenInformation::GetTokenByName(type); }
    static std::string GetTokenByName(const std::string& name) {
        return TokenInformation::GetTokenByName(name);
    }
    static void InitializeLocalTokenStorage() {
        TokenInformation::SetCurrentInstance(TokenInformation::Read());
    }
    static std::string LocalTokenStorageFullPath();
    static void CheckNativeLibraries() {}
};

}  // namespace Kestrova
