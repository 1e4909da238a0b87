/*
 * Closes the start customization on each frame that finds it active.
 */
#include "app/StreamerChoice.h"

#include <cstdio>

#include "progression/StartCustomizationController.h"

namespace app {

void DefaultStreamerChoice::AfterFrame() {
    StartCustomizationController* choice = StartCustomizationController::instance;
    if (choice == nullptr || !choice->IsActive()) return;
    // The choice may stay active over several frames; the flag keeps the message to one line.
    if (!told_) {
        std::printf("tapcast: nobody is here to choose the streamer; the default one goes on show\n");
        told_ = true;
    }
    choice->OnCloseClick();
}

}  // namespace app
