/*
 * Builds the screenshot settings from JSON and forms each shot's file name. Load takes the text
 * from the asset or a file and passes it to FromJson, which starts from the defaults and checks
 * one field at a time. FromJson is lenient, keeping the default for a bad field and noting why,
 * while Load refuses the whole result if there is a single note.
 */
#include "data/config/ScreenshotTakerSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "engine/Resources.h"

namespace Kestrova::Screenshoter {

namespace {

using Kestrova::Localization::SystemLanguage;

// Notes are joined with line breaks and none at the end, so an empty string means no problem was
// found, which Load relies on.
void Note(std::string* errors, const std::string& line) {
    if (errors == nullptr) return;
    if (!errors->empty()) *errors += '\n';
    *errors += line;
}

// A picture larger than this is a typing error, not a screenshot.
constexpr int kLargestSide = 8192;

}  // namespace

ScreenshotTakerSettings ScreenshotTakerSettings::FromJson(const std::string& text, std::string* errors) {
    ScreenshotTakerSettings s;
    // The false turns off exceptions: malformed text gives a discarded value, which is not an
    // object and so takes the same path as valid JSON of another kind.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        Note(errors, "the settings are not a JSON object");
        return s;
    }
    auto text_field = [&](const char* name, std::string& out) {
        const auto it = json.find(name);
        if (it == json.end()) return;
        if (it->is_string() && !it->get<std::string>().empty())
            out = it->get<std::string>();
        else
            Note(errors, std::string(name) + " must be a text that is not empty");
    };
    auto flag = [&](const char* name, bool& out) {
        const auto it = json.find(name);
        if (it == json.end()) return;
        if (it->is_boolean())
            out = it->get<bool>();
        else
            Note(errors, std::string(name) + " must be true or false");
    };
    text_field("ScreenshotsFolder", s.ScreenshotsFolder);
    text_field("ScreenshotsFileFormat", s.ScreenshotsFileFormat);
    if (const auto it = json.find("ScreenshotNameIndex"); it != json.end()) {
        // The type test comes first because get throws on a text, and the range test uses 64 bits
        // so that a large number is refused before it is narrowed to int. 999999 is the highest
        // index accepted.
        if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() < 1000000)
            s.ScreenshotNameIndex = it->get<int>();
        else
            Note(errors, "ScreenshotNameIndex must be a whole number from 0");
    }
    if (const auto it = json.find("DelayBetweenLangChange"); it != json.end()) {
        if (it->is_number() && it->get<double>() >= 0.0 && it->get<double>() <= 60.0)
            s.DelayBetweenLangChange = it->get<float>();
        else
            Note(errors, "DelayBetweenLangChange must be between 0 and 60 seconds");
    }
    if (const auto it = json.find("Sizes"); it != json.end()) {
        // Pairs gather in a local list, so one bad entry leaves the defaults whole: [[1080, 1960],
        // [0, 800]] fails at the second pair and neither pair is kept.
        std::vector<std::pair<int, int>> sizes;
        bool good = it->is_array() && !it->empty();
        for (const auto& size : good ? *it : nlohmann::json::array()) {
            // The checks run left to right: the count must be known to be 2 before the entries are
            // indexed, and both must be integers before they are read.
            if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
                !size[1].is_number_integer() || size[0].get<int64_t>() < 1 || size[1].get<int64_t>() < 1 ||
                size[0].get<int64_t>() > kLargestSide || size[1].get<int64_t>() > kLargestSide) {
                good = false;
                break;
            }
            sizes.emplace_back(size[0].get<int>(), size[1].get<int>());
        }
        if (good)
            s.Sizes = std::move(sizes);
        else
            Note(errors, "Sizes must list [width, height] pairs from 1 to 8192");
    }
    if (const auto it = json.find("Languages"); it != json.end()) {
        std::vector<SystemLanguage> languages;
        bool good = it->is_array() && !it->empty();
        for (const auto& language : good ? *it : nlohmann::json::array()) {
            if (!language.is_number_integer() ||
                Kestrova::Localization::Localizator::LanguageName(
                    static_cast<SystemLanguage>(language.get<int>())) == "Unknown") {
                good = false;
                break;
            }
            languages.push_back(static_cast<SystemLanguage>(language.get<int>()));
        }
        if (good)
            s.Languages = std::move(languages);
        else
            Note(errors, "Languages must list language numbers");
    }
    flag("MakeCombinedScreenshot", s.MakeCombinedScreenshot);
    flag("MakeGameplayScreenshot", s.MakeGameplayScreenshot);
    flag("MakeUiScreenshot", s.MakeUiScreenshot);
    flag("PlayModeFromFirstScene", s.PlayModeFromFirstScene);
    if (const auto it = json.find("ForceCanvasesToGameplay"); it != json.end()) {
        std::vector<std::string> names;
        // Unlike Sizes and Languages, an empty list is accepted here and leaves no canvas names at
        // all.
        bool good = it->is_array();
        for (const auto& name : good ? *it : nlohmann::json::array()) {
            if (!name.is_string()) {
                good = false;
                break;
            }
            names.push_back(name.get<std::string>());
        }
        if (good)
            s.ForceCanvasesToGameplay = std::move(names);
        else
            Note(errors, "ForceCanvasesToGameplay must list canvas names");
    }
    return s;
}

std::optional<ScreenshotTakerSettings> ScreenshotTakerSettings::Load(const std::string& file,
                                                                     std::string* error) {
    std::optional<std::string> text;
    if (file.empty()) {
        text = engine::Resources::LoadText(kResourcePath);
        if (!text && error != nullptr) *error = std::string("the asset ") + kResourcePath + " is missing";
    } else {
        std::ifstream in(file, std::ios::binary);
        // An empty file still counts as read; FromJson then refuses its empty text as not being a
        // JSON object.
        if (in) {
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
        } else if (error != nullptr) {
            *error = "couldn't read " + file;
        }
    }
    if (!text) return std::nullopt;
    // Problems are gathered locally so that a bad field makes Load fail even when the caller
    // passes no error pointer.
    std::string problems;
    ScreenshotTakerSettings settings = FromJson(*text, &problems);
    if (!problems.empty()) {
        if (error != nullptr) *error = problems;
        return std::nullopt;
    }
    return settings;
}

std::string ScreenshotTakerSettings::FileName(int index, int width, int height, const std::string& language,
                                              const std::string& layers) const {
    // The list's order fixes what {0} to {4} stand for, so changing it would change the names made
    // from existing formats.
    return engine::FormatOrKeep(ScreenshotsFileFormat,
                                {int64_t{index}, int64_t{width}, int64_t{height}, language, layers});
}

}  // namespace Kestrova::Screenshoter
