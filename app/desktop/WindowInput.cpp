/*
 * Translates SDL window events into calls on the engine's input queue and runtime, one event per
 * Handle call. Mouse positions go through the scale and viewport from SetMapping before they are
 * queued, so the mapping has to be set again whenever the layout changes. Two flags carry state
 * between events: pressed_ keeps one touch open until release or loss of focus, and minimised_
 * pairs a pause with one resume. redraw and resized are raised here and not lowered, so their
 * reader has to clear them.
 */
#include "app/desktop/WindowInput.h"

#include "engine/Input.h"
#include "engine/Runtime.h"

namespace app::desktop {

namespace {

// Ranges map by offset, which needs consecutive values on both sides: SDLK_c is 2 past SDLK_a and
// becomes KeyCode::A + 2. Reordering those enumerators would shift keys silently. A key without a
// counterpart gives None, which Handle drops.
engine::KeyCode MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return engine::KeyCode::Escape;  // the phone's back key
        case SDLK_SPACE:
            return engine::KeyCode::Space;
        case SDLK_RETURN:
            return engine::KeyCode::Return;
        case SDLK_BACKSPACE:
            return engine::KeyCode::Backspace;
        case SDLK_TAB:
            return engine::KeyCode::Tab;
        case SDLK_LSHIFT:
            return engine::KeyCode::LeftShift;
        case SDLK_LCTRL:
            return engine::KeyCode::LeftControl;
        case SDLK_UP:
            return engine::KeyCode::UpArrow;
        case SDLK_DOWN:
            return engine::KeyCode::DownArrow;
        case SDLK_LEFT:
            return engine::KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return engine::KeyCode::RightArrow;
        default:
            return engine::KeyCode::None;
    }
}

}  // namespace

void WindowInput::SetMapping(const Viewport& viewport, float pixelsPerUnitX, float pixelsPerUnitY) {
    viewport_ = viewport;
    // A zero, negative or NaN scale fails the comparison and becomes 1, so positions cannot
    // collapse to 0 or mirror.
    scaleX_ = pixelsPerUnitX > 0.0f ? pixelsPerUnitX : 1.0f;
    scaleY_ = pixelsPerUnitY > 0.0f ? pixelsPerUnitY : 1.0f;
}

engine::Vector2 WindowInput::ToScreen(int x, int y) const {
    // Scaling comes first because SDL reports window units: at scale 2, x = 100 enters the
    // viewport conversion as 200.
    return WindowToScreen(viewport_, static_cast<float>(x) * scaleX_, static_cast<float>(y) * scaleY_);
}

void WindowInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window (or Ctrl-C) ends the game the way quitting does: it saves.
            engine::Runtime::Quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !pressed_) {
                pressed_ = true;
                engine::Input::QueuePointerDown(ToScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Movement without a press is dropped, since a touch has no hover.
            if (pressed_) engine::Input::QueuePointerMove(ToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // After a focus loss has ended the press, the late button release finds pressed_ false
            // and queues no second up.
            if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
                pressed_ = false;
                engine::Input::QueuePointerUp(ToScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is filtered out, so a held key queues one down.
            if (e.key.repeat == 0) {
                if (const engine::KeyCode k = MapKey(e.key.keysym.sym); k != engine::KeyCode::None)
                    engine::Input::QueueKeyDown(k);
            }
            break;
        case SDL_KEYUP:
            if (const engine::KeyCode k = MapKey(e.key.keysym.sym); k != engine::KeyCode::None)
                engine::Input::QueueKeyUp(k);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine::Runtime::Focus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine::Runtime::Focus(false);
                    if (pressed_) {
                        // A press the window no longer sees ends where it last was.
                        pressed_ = false;
                        // A focus event carries no coordinates, so the last known pointer position
                        // is used.
                        engine::Input::QueuePointerUp(engine::Vector2(engine::Input::mousePosition()));
                    }
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimised_) {
                        minimised_ = true;
                        engine::Runtime::Pause(true);
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    // These events also arrive for a window that was never minimised, such as when
                    // it is first shown; the check prevents a resume without a pause.
                    if (minimised_) {
                        minimised_ = false;
                        engine::Runtime::Pause(false);
                    }
                    redraw = true;
                    break;
                // SDL sends this for resizes by the user and by the program alike.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized = true;
                    redraw = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    redraw = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace app::desktop
