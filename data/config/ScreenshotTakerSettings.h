#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/localization/Localizator.h"

namespace Kestrova::Screenshoter {

// What the screenshot taker makes: where, under which names, at which sizes, in which languages, and which
// layers (the room alone, the interface alone, both). Kept as "Settings/ScreenshotTakerSettings".
struct ScreenshotTakerSettings {
    static constexpr const char* kResourcePath = "Settings/ScreenshotTakerSettings";

    std::string ScreenshotsFolder = "Screenshots";
    int ScreenshotNameIndex = 1;
    // {0} the shot's number, {1} x {2} its size, {3} the language, {4} the layers.
    std::string ScreenshotsFileFormat = "screen{0:000}_{1}x{2}_{3}_{4}.png";
    float DelayBetweenLangChange = 0.2f;
    std::vector<std::pair<int, int>> Sizes{{1080, 1960}, {480, 800}};
    std::vector<Kestrova::Localization::SystemLanguage> Languages{
        Kestrova::Localization::SystemLanguage::English, Kestrova::Localization::SystemLanguage::Russian,
        Kestrova::Localization::SystemLanguage::Korean, Kestrova::Localization::SystemLanguage::Japanese};
    bool MakeCombinedScreenshot = true;
    bool MakeGameplayScreenshot = true;
    bool MakeUiScreenshot = true;
    // Canvases drawn with the room in a gameplay shot (backgrounds that belong to the scene).
    std::vector<std::string> ForceCanvasesToGameplay{"BGCanvas", "SpaceContainer", "SpaceMap(Clone)"};
    bool PlayModeFromFirstScene = true;

    // Reads settings from JSON text: fields it lacks keep their defaults; a field of the wrong kind or out of
    // range keeps its default and adds a line to *errors.
    static ScreenshotTakerSettings FromJson(const std::string& text, std::string* errors);
    // The asset, or a file when a path is given; nullopt (and *error says why) when it cannot be read.
    static std::optional<ScreenshotTakerSettings> Load(const std::string& file, std::string* error);

    // The file name of one shot; the format's own text when it does not take the arguments.
    std::string FileName(int index, int width, int height, const std::string& language,
                         const std::string& layers) const;
};

}  // namespace Kestrova::Screenshoter
