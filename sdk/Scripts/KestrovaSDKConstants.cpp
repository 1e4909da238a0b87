/*
 * Locates the SDK's folder, reads its version from disk, and supplies a test-button host and a log
 * handler. The path and version getters all depend on IsSubmodule, which looks at the disk on each
 * call, so the same test picks both the folder and the format of the version file. The test suite
 * is searched for in the scene before one is created, and a stored token keeps the log handler
 * from being added twice.
 */
#include "sdk/Scripts/KestrovaSDKConstants.h"

#include <filesystem>
#include <sstream>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Kestrova {

namespace {
std::string Assets(const std::string& relative) {
    return engine::Files::Join(engine::Application::assetsPath(), relative);
}
}  // namespace

bool KestrovaSDKConstants::IsSubmodule() {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable folder into false, where the other
    // overload could throw.
    return std::filesystem::is_directory(Assets("Kestrova/Ads"), ec);
}

std::string KestrovaSDKConstants::PATH_TO_LIB() {
    return IsSubmodule() ? Assets("Kestrova/Ads") : Assets("Packages/" + std::string(PackageId));
}

std::string KestrovaSDKConstants::PATH_ANDROID_PLUGINS() {
    return PATH_TO_LIB() + "/Plugins/Android/";
}

std::string KestrovaSDKConstants::SDK_VERSION() {
    std::string text;
    if (IsSubmodule()) {
        if (!engine::Files::Read(PATH_TO_LIB() + "/Editor/SdkVersion.txt", text)) return "Unknown";
        return std::string(engine::Trim(text));
    }
    if (!engine::Files::Read(PATH_TO_LIB() + "/package.json", text)) return "Unknown";
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("version") == std::string::npos) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) return "Unknown";
        // The second piece of the line split at ':'.
        const std::size_t next = line.find(':', colon + 1);
        std::string version;
        for (const char c : line.substr(colon + 1, next == std::string::npos ? next : next - colon - 1))
            if ((c >= '0' && c <= '9') || c == '.') version += c;
        return version;
    }
    return "Unknown";
}

KestrovaTestSuite* KestrovaTestSuite::Instance() {
    // No pointer is cached here; later calls find the created suite again because its object
    // survives scene loads.
    if (auto* found = engine::GameObject::FindObjectOfType<KestrovaTestSuite>()) return found;
    engine::GameObject* object = engine::GameObject::Create("KestrovaTestSuite");
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<KestrovaTestSuite>();
}

void IosLogger::Init() {
    if (token_ != 0) return;
    token_ = engine::Debug::AddHandler(
        [](std::string_view message, engine::LogType type) { Log(message, {}, static_cast<int>(type)); });
}

void IosLogger::Log(std::string_view /*condition*/, std::string_view /*stackTrace*/, int /*type*/) {}

void IosLogger::Print(std::string_view /*message*/) {}

}  // namespace Kestrova
