#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/config/ScreenshotTakerSettings.h"
#include "data/localization/Localizator.h"

namespace Kestrova::Screenshoter {

// The layers of one picture: the room with the interface over it, the room alone, the interface alone.
enum class ShotLayers { Combined, Gameplay, Ui };

// Takes one screen in every language and size the settings list, each as the layers they ask for, and puts
// the game back as it was (its language and screen size). It works between frames: the game plays a frame
// whenever Step asks for one, so each language has settled before it is drawn.
class Screenshoter {
  public:
    // Writes one picture; empty on success, otherwise why not.
    using Draw = std::function<std::string(const std::string& file, ShotLayers layers,
                                           const std::vector<std::string>& roomCanvases)>;

    // index: the number the file names give this screen.
    Screenshoter(ScreenshotTakerSettings settings, int index, Draw draw);

    // True while the game should play a frame before the next step; false once done or failed (error()).
    bool Step();
    const std::string& error() const { return error_; }
    // The files written so far, in order.
    const std::vector<std::string>& written() const { return written_; }

  private:
    void Restore();
    bool Shoot();

    ScreenshotTakerSettings settings_;
    int index_;
    Draw draw_;
    std::size_t language_ = 0;
    std::size_t size_ = 0;
    int64_t wait_ = -1;  // frames still to play before the current language is drawn; -1: not set yet
    bool resized_ = false;
    bool done_ = false;
    int width_ = 0, height_ = 0;  // the screen size before the shots
    bool hadLanguage_ = false;    // whether the player had chosen a language
    Kestrova::Localization::SystemLanguage language0_ = Kestrova::Localization::SystemLanguage::English;
    std::string error_;
    std::vector<std::string> written_;
};

}  // namespace Kestrova::Screenshoter
