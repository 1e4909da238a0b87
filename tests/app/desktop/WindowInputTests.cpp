/*
 * Feeds hand-made SDL events to a WindowInput and checks what the engine then reports. Mouse and
 * key events go through Handle, and a Runtime::Step of one frame follows before engine::Input is
 * read. Window events also reach components as pause, focus and quit callbacks, which a recorder
 * writes down in order. The minimised and redraw state is read straight from the WindowInput, with
 * no frame needed.
 */
#include "app/desktop/WindowInput.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"

namespace {

// Keeps the callbacks in the order they arrive, so one comparison at the end checks both their
// order and that none came twice.
struct PauseRecorder : engine::Component {
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
};

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the coordinates must go into the member that belongs to the type:
    // motion for a move, button for a press or release.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

TEST(WindowInput, TheMouseIsOneTouchInTheLetterboxedScreen) {
    app::desktop::WindowInput input;
    input.SetMapping(app::desktop::Letterbox(1000, 640));  // bars of 320 pixels left and right
    // Window x 330 less the 320-pixel bar is 10. SDL counts y from the top and the engine from the
    // bottom, so 640 - 630 is 10 too.
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 330, 630));
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().x, 10.0f);
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().y, 10.0f);

    // Window x 350 is 30 on the screen, 20 more than at the press.
    input.Handle(Mouse(SDL_MOUSEMOTION, 350, 600));
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).deltaPosition.x, 20.0f);

    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 350, 600));
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));

    // Moving without a press is no touch; a release without a press is ignored.
    input.Handle(Mouse(SDL_MOUSEMOTION, 400, 300));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 400, 300));
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST(WindowInput, EscIsTheBackKeyAndTheWindowDrivesPauseFocusAndQuit) {
    auto* recorder = engine::GameObject::Create("Recorder")->AddComponent<PauseRecorder>();
    app::desktop::WindowInput input;
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    input.Handle(esc);
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(engine::Input::backPressed());

    // Cleared by hand, so the true checked below can only come from the events handled in between.
    input.redraw = false;
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    // The window is minimised twice in a row, yet the recorder must hear a single pause.
    for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED})
        input.Handle(Window(e));
    EXPECT_TRUE(input.minimised());
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0)) << "a press the window lost focus on ends";
    for (Uint8 e : {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) input.Handle(Window(e));
    EXPECT_FALSE(input.minimised());
    EXPECT_TRUE(input.redraw);
    SDL_Event close{};
    close.type = SDL_QUIT;
    input.Handle(close);
    EXPECT_TRUE(engine::Runtime::hasQuit());
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
}

}  // namespace
