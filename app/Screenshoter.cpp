/*
 * Walks one screen through the languages and sizes in the settings and has a picture drawn for
 * each wanted set of layers. Step is a loop cut up by frames: it returns true to have a frame
 * played, and language_, size_, wait_ and resized_ hold the place where the next call goes on. The
 * constructor notes the screen size and language, Shoot writes the pictures of one size, and
 * Restore puts both back at the end or when Shoot fails.
 */
#include "app/Screenshoter.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/Preferences.h"
#include "engine/Screen.h"

namespace Kestrova::Screenshoter {

using Kestrova::Localization::Localizator;

Screenshoter::Screenshoter(ScreenshotTakerSettings settings, int index, Draw draw)
    : settings_(std::move(settings)), index_(index), draw_(std::move(draw)) {
    // Read before the first Step changes anything: Restore has only these values to go back to.
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    hadLanguage_ = engine::Preferences::HasKey(Localizator::ForceLangKey);
    language0_ = Localizator::Language();
}

bool Screenshoter::Step() {
    if (done_) return false;
    if (!draw_) {
        error_ = "this build cannot draw";
        done_ = true;
        return false;
    }
    while (language_ < settings_.Languages.size()) {
        // Below 0, this language has not been set yet. A delay of 0.5 gives 30 frames: 30 less
        // 0.001, rounded up, so a product a hair over a whole number adds no frame.
        if (wait_ < 0) {
            Localizator::SetLanguage(settings_.Languages[language_]);
            // At least one frame, so every text on screen has been told of the new language.
            wait_ = std::max<int64_t>(
                1, static_cast<int64_t>(std::ceil(settings_.DelayBetweenLangChange * 60.0f - 1e-3f)));
        }
        if (wait_ > 0) {
            --wait_;
            return true;
        }
        while (size_ < settings_.Sizes.size()) {
            const auto [w, h] = settings_.Sizes[size_];
            // One request per size: if the screen still differs after that frame, the shot is
            // taken anyway instead of asking for ever. wait_ is 0 by now, so the next call comes
            // straight back here.
            if (!resized_ && (engine::Screen::width() != w || engine::Screen::height() != h)) {
                engine::Screen::SetResolution(w, h);
                resized_ = true;
                return true;  // a frame for the layouts to follow the new size
            }
            if (!Shoot()) {
                Restore();
                return false;
            }
            resized_ = false;
            ++size_;
        }
        size_ = 0;
        wait_ = -1;
        ++language_;
    }
    Restore();
    return false;
}

bool Screenshoter::Shoot() {
    std::error_code ec;
    std::filesystem::create_directories(settings_.ScreenshotsFolder, ec);
    if (ec) {
        error_ = "couldn't make the folder " + settings_.ScreenshotsFolder + ": " + ec.message();
        return false;
    }
    const std::string language = Localizator::LanguageName(settings_.Languages[language_]);
    struct Kind {
        bool wanted;
        ShotLayers layers;
        const char* name;
    };
    const Kind kinds[] = {{settings_.MakeCombinedScreenshot, ShotLayers::Combined, "Combined"},
                          {settings_.MakeGameplayScreenshot, ShotLayers::Gameplay, "Gameplay"},
                          {settings_.MakeUiScreenshot, ShotLayers::Ui, "UI"}};
    for (const Kind& kind : kinds) {
        if (!kind.wanted) continue;
        const std::string name = settings_.FileName(index_, engine::Screen::width(), engine::Screen::height(),
                                                    language, kind.name);
        // The name comes from the settings' format: it stays a file name inside the folder.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            error_ = "the file name format gives \"" + name + "\", which is not a file name";
            return false;
        }
        // Joining an absolute path would replace the folder; the check for a slash above rules
        // that out.
        const std::string file = (std::filesystem::path(settings_.ScreenshotsFolder) / name).string();
        if (const std::string why = draw_(file, kind.layers, settings_.ForceCanvasesToGameplay);
            !why.empty()) {
            error_ = why;
            return false;
        }
        written_.push_back(file);
    }
    return true;
}

void Screenshoter::Restore() {
    done_ = true;
    if (engine::Screen::width() != width_ || engine::Screen::height() != height_)
        engine::Screen::SetResolution(width_, height_);
    // language0_ counts only when the key was there at the start; otherwise the localizer goes to
    // its default.
    if (hadLanguage_)
        Localizator::SetLanguage(language0_);
    else
        Localizator::LocalizatorSetDefault();
}

}  // namespace Kestrova::Screenshoter
