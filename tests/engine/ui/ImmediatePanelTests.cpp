/*
 * Drives a small tool window through a per-frame drawer and checks what it leaves behind. The
 * drawer is registered once and runs again at each step, and the widgets that frame recorded are
 * read back by their place in drawing order. Presses, taps and drags are given between steps and
 * show up in the tool's own fields once a later step has drawn it, so the tests step before they
 * check.
 */
#include "engine/ui/ImmediatePanel.h"

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A console-like tool: a movable window with a scrolling list, a toolbar of a button and a toggle.
struct Console {
    Rect window{20, 20, 320, 600};
    Vector2 scroll;
    bool collapse = false;
    int cleared = 0;
    int lines = 3;

    void Draw() {
        // The returned rect is stored and passed in again next frame, which is how a drag lasts;
        // the scroll offset and the toggle's value are carried the same way.
        window = ImmediatePanel::Window(
            1010111, window,
            [this](int) {
                scroll = ImmediatePanel::BeginScrollView(scroll, 200);
                for (int i = 0; i < lines; ++i) {
                    ImmediatePanel::SetContentColor(i == 1 ? Color::red() : Color::white());
                    ImmediatePanel::Label("line " + std::to_string(i));
                }
                // Puts the colour back to white so that a last line drawn in red, as with two
                // lines, does not tint the toolbar.
                ImmediatePanel::SetContentColor(Color::white());
                ImmediatePanel::EndScrollView();
                ImmediatePanel::BeginHorizontal();
                if (ImmediatePanel::Button("Clear", "Clear the contents of the console.")) ++cleared;
                collapse = ImmediatePanel::Toggle(collapse, "Collapse", "Hide repeated messages.");
                ImmediatePanel::EndHorizontal();
                ImmediatePanel::DragWindow({0, 0, 10000, 20});
            },
            "Console");
    }
};

TEST(ImmediatePanel, RecordsTheWidgetsDrawnEachFrameInPlace) {
    Console console;
    ImmediatePanel::AddDrawer([&console] { console.Draw(); });
    Runtime::Step(1.0 / 60);
    const auto& w = ImmediatePanel::drawn();
    // One window, one scroll view, three labels, a button and a toggle make seven; the calls that
    // set a colour, open a row or set the drag area record nothing.
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(w[0].kind, ImmediateWidgetKind::Window);
    EXPECT_EQ(w[0].text, "Console");
    EXPECT_EQ(w[0].windowId, 1010111);
    EXPECT_EQ(w[1].kind, ImmediateWidgetKind::ScrollView);
    // Inside the window's margin and title, inside the scroll view's margin: (20+4+4, 20+20+4).
    EXPECT_EQ(w[2].text, "line 0");
    EXPECT_FLOAT_EQ(w[2].rect.x, 28);
    EXPECT_FLOAT_EQ(w[2].rect.y, 44);
    EXPECT_FLOAT_EQ(w[3].rect.y, 64);
    EXPECT_EQ(w[3].color, Color::red());
    EXPECT_EQ(w[4].color, Color::white());
    // The toolbar sits below the 200-high view, its two widgets side by side.
    EXPECT_EQ(w[5].kind, ImmediateWidgetKind::Button);
    EXPECT_EQ(w[5].tooltip, "Clear the contents of the console.");
    EXPECT_FLOAT_EQ(w[5].rect.y, 240);
    EXPECT_EQ(w[6].kind, ImmediateWidgetKind::Toggle);
    EXPECT_FLOAT_EQ(w[6].rect.y, 240);
    EXPECT_GT(w[6].rect.x, w[5].rect.xMax());
    EXPECT_FLOAT_EQ(ImmediatePanel::lastScrollView().contentHeight, 60);
}

TEST(ImmediatePanel, ATestPressesAWidgetByItsTextOrTapsIt) {
    Console console;
    ImmediatePanel::AddDrawer([&console] { console.Draw(); });
    Runtime::Step(1.0 / 60);
    EXPECT_TRUE(ImmediatePanel::Press("Clear"));
    EXPECT_TRUE(ImmediatePanel::Press("Collapse"));
    EXPECT_FALSE(ImmediatePanel::Press("Nothing"));
    // The index counts from 0 among widgets with this text, so 1 asks for a second Clear button,
    // and there is just one.
    EXPECT_FALSE(ImmediatePanel::Press("Clear", 1));
    // The presses take effect while this step draws: Button returns true once and Toggle returns
    // the flipped value.
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(console.cleared, 1);
    EXPECT_TRUE(console.collapse);
    EXPECT_TRUE(ImmediatePanel::drawn()[6].value);
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(console.cleared, 1) << "a press lasts one frame";

    // A tap on the button's rect (panel y runs down from the top of the screen).
    const Rect clear = ImmediatePanel::drawn()[5].rect;
    const Vector2 screen{clear.center().x, static_cast<float>(Screen::height()) - clear.center().y};
    Input::QueuePointerDown(screen);
    Runtime::Step(1.0 / 60);
    Input::QueuePointerUp(screen);
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(console.cleared, 2);
}

TEST(ImmediatePanel, WindowsMoveByTheirDragAreaAndScrollStaysInsideTheContent) {
    Console console;
    console.lines = 30;
    console.scroll = {0, 100000};
    ImmediatePanel::AddDrawer([&console] { console.Draw(); });
    Runtime::Step(1.0 / 60);
    Runtime::Step(1.0 / 60);
    // 30 lines of 20 in a view of 200 less the two 4-pixel margins.
    EXPECT_FLOAT_EQ(console.scroll.y, 600 - 192);
    ImmediatePanel::DragWindowBy(1010111, {15, 25});
    Runtime::Step(1.0 / 60);
    EXPECT_FLOAT_EQ(console.window.x, 35);
    EXPECT_FLOAT_EQ(console.window.y, 45);
    // By the pointer: pressed on the title bar and moved.
    const float h = static_cast<float>(Screen::height());
    // The window now stands at (35, 45) and its drag area is the top 20, so panel y 50 hits it.
    // Going from h - 50 to h - 70 is 20 down in panel terms: 35 + 30 = 65 and 45 + 20 = 65.
    Input::QueuePointerDown({100, h - 50});
    Runtime::Step(1.0 / 60);
    Input::QueuePointerMove({130, h - 70});
    Runtime::Step(1.0 / 60);
    Input::QueuePointerUp({130, h - 70});
    Runtime::Step(1.0 / 60);
    EXPECT_FLOAT_EQ(console.window.x, 65);
    EXPECT_FLOAT_EQ(console.window.y, 65);
}

}  // namespace
