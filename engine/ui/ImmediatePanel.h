#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine::ui {

enum class ImmediateWidgetKind { Window, Label, Box, Button, Toggle, ScrollView };

// One widget as it was drawn this frame. Rects are in panel coordinates: pixels from the screen's
// upper-left corner, y downwards.
struct ImmediateWidget {
    ImmediateWidgetKind kind = ImmediateWidgetKind::Label;
    int windowId = -1;
    std::string text;
    std::string tooltip;
    Rect rect;
    Color color = Color::white();
    bool value = false;  // a toggle's state
};

// An immediate-mode panel for developer tools: drawers run once a frame (in the runtime's render
// phase) and call the widget functions, which lay themselves out top to bottom inside the current
// window. Headless nothing is drawn; the widgets of the last frame are recorded, and a test presses
// one by its text (or taps it through engine::Input, as a player would).
class ImmediatePanel {
  public:
    static constexpr float kLineHeight = 20.0f;
    static constexpr float kTitleHeight = 20.0f;
    // Inner margin of boxes, windows and scroll views.
    static constexpr float kPadding = 4.0f;

    using Drawer = std::function<void()>;
    // Adds a drawer; returns a token for RemoveDrawer.
    static int AddDrawer(Drawer drawer);
    static void RemoveDrawer(int token);
    // Runs every drawer for one frame (the runtime calls it; tests may too).
    static void DrawFrame();

    // ---- widgets, called from a drawer ----
    // A window; draws its contents and returns its rect, moved when it was dragged by its title bar.
    static Rect Window(int id, Rect rect, const std::function<void(int id)>& contents,
                       std::string_view title);
    // Inside a window's contents: the window can be dragged by this part (window-local coordinates).
    static void DragWindow(Rect dragArea);
    static void Label(std::string_view text);
    static void Box(std::string_view text);
    // True in the frame the button is pressed.
    static bool Button(std::string_view text, std::string_view tooltip = {});
    // The toggle's new state.
    static bool Toggle(bool value, std::string_view text, std::string_view tooltip = {});
    // A scroll view of the given height; widgets until EndScrollView scroll inside it. Returns the
    // scroll position kept inside the content.
    static Vector2 BeginScrollView(Vector2 scrollPosition, float viewHeight);
    static void EndScrollView();
    // Widgets between these sit side by side.
    static void BeginHorizontal();
    static void EndHorizontal();
    // The colour the next widgets are drawn in.
    static Color contentColor();
    static void SetContentColor(Color color);

    // The last scroll view ended: its content height, its visible height (inner margins included) and scroll.
    struct ScrollInfo {
        float contentHeight = 0;
        float viewHeight = 0;
        float scrollY = 0;
    };
    static ScrollInfo lastScrollView();

    // ---- for tests ----
    static const std::vector<ImmediateWidget>& drawn();
    // Presses the button or toggle with this text (the nth one drawn last frame) in the next frame;
    // false when none was drawn.
    static bool Press(std::string_view text, int occurrence = 0);
    // Drags a window by its drag area in the next frame.
    static void DragWindowBy(int windowId, Vector2 delta);
    static void ResetForTests();
};

}  // namespace engine::ui
