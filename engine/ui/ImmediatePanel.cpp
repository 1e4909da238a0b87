/*
 * Runs the registered drawers once a frame and keeps a record of the widgets they declare. One
 * static state is shared by all calls: DrawFrame resets its per-frame part, runs the drawers, then
 * publishes the finished widgets. Labels, boxes, buttons and toggles take their rect from the top
 * of a stack of areas, which windows, rows and scroll views push and pop, so Begin and End calls
 * must pair. Press and DragWindowBy queue input between frames; the next DrawFrame uses it or
 * drops it.
 */
#include "engine/ui/ImmediatePanel.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"

namespace engine::ui {

namespace {

// One level of layout. The cursor counts in unscrolled coordinates; the scroll offset is taken off
// only when a rect is handed out.
struct Area {
    int windowId = -1;
    Rect rect;          // where widgets may go (panel coordinates)
    float cursorX = 0;  // next widget's place
    float cursorY = 0;
    bool horizontal = false;
    float rowHeight = 0;
    // Scroll views: the offset applied to their content and where the content started.
    bool scroll = false;
    float scrollY = 0;
    float contentTop = 0;
    float viewHeight = 0;
};

struct PendingPress {
    std::string text;
    int occurrence = 0;
};

struct State {
    // Keyed by a rising token, so drawers run in the order they were added.
    std::map<int, ImmediatePanel::Drawer> drawers;
    int nextToken = 1;
    bool hooked = false;
    bool inFrame = false;
    std::vector<ImmediateWidget> drawn;      // being drawn this frame
    std::vector<ImmediateWidget> lastFrame;  // finished
    std::vector<Area> areas;
    Color color = Color::white();
    std::vector<PendingPress> presses;
    std::map<std::string, int> pressCounts;  // occurrences seen this frame, by text
    std::map<int, Vector2> drags;            // window id -> pending delta
    int draggingWindow = -1;                 // dragged by the pointer
    std::map<int, float> scrollContent;      // last content height per scroll view index
    int scrollIndex = 0;
    ImmediatePanel::ScrollInfo lastScroll;
    // The window being drawn: its drag area requests.
    int currentWindow = -1;
    Rect currentWindowRect;
    std::optional<Rect> dragArea;
};

State& S() {
    // Built on first use, so it is ready whichever call comes first.
    static State state;
    return state;
}

float TextWidth(std::string_view text) {
    // An estimate by bytes, not glyphs: "OK" gives 8 * 2 + 12 = 28 pixels.
    return 8.0f * static_cast<float>(text.size()) + 12.0f;
}

Vector2 PointerInPanel() {
    const Vector3 p = Input::mousePosition();
    // Input's y runs upwards from the bottom, the panel's downwards: on a screen 600 high, 580
    // becomes 20.
    return {p.x, static_cast<float>(Screen::height()) - p.y};
}

// Places a widget of this width (-1: the rest of the line) in the current area.
Rect Place(float width) {
    State& s = S();
    // Outside any area nothing advances, so such widgets all land at the origin.
    if (s.areas.empty()) return Rect{0, 0, width < 0 ? 100.0f : width, ImmediatePanel::kLineHeight};
    Area& a = s.areas.back();
    Rect r;
    if (a.horizontal) {
        // A row has no fixed remainder to fill, so a label gets only the 12 pixels of an empty
        // text. A 28 pixel button at x 4 moves the cursor to 4 + 28 + 4 = 36.
        const float w = width < 0 ? TextWidth("") : width;
        r = Rect{a.cursorX, a.cursorY, w, ImmediatePanel::kLineHeight};
        a.cursorX += w + ImmediatePanel::kPadding;
        a.rowHeight = std::max(a.rowHeight, ImmediatePanel::kLineHeight);
    } else {
        r = Rect{a.rect.x, a.cursorY, width < 0 ? a.rect.width : width, ImmediatePanel::kLineHeight};
        a.cursorY += ImmediatePanel::kLineHeight;
    }
    // Only the returned rect is shifted. cursorY must stay unscrolled, because EndScrollView
    // measures the content height from it.
    if (a.scroll) r.y -= a.scrollY;
    return r;
}

// The reference points into the drawn list and may dangle after the next Record, so use it at
// once.
ImmediateWidget& Record(ImmediateWidgetKind kind, std::string_view text, std::string_view tooltip,
                        Rect rect) {
    State& s = S();
    ImmediateWidget w;
    w.kind = kind;
    w.windowId = s.currentWindow;
    w.text = std::string(text);
    w.tooltip = std::string(tooltip);
    w.rect = rect;
    w.color = s.color;
    s.drawn.push_back(std::move(w));
    return s.drawn.back();
}

// Whether this button or toggle is pressed this frame: by a test's Press or by a tap on it.
bool Pressed(std::string_view text, Rect rect) {
    State& s = S();
    // Counted for every button and toggle, pressed or not: the second "OK" of a frame is
    // occurrence 1, matching how Press counts. Call this exactly once per widget, or later ones
    // shift.
    const int occurrence = s.pressCounts[std::string(text)]++;
    for (auto it = s.presses.begin(); it != s.presses.end(); ++it) {
        if (it->text == text && it->occurrence == occurrence) {
            s.presses.erase(it);
            return true;
        }
    }
    // Once a window has caught the pointer by its drag area, widgets drawn after it ignore the
    // same press.
    return Input::GetMouseButtonDown(0) && rect.Contains(PointerInPanel()) && s.draggingWindow < 0;
}

void EnsureHooked() {
    State& s = S();
    if (s.hooked) return;
    s.hooked = true;
    Runtime::AddSystem(FramePhase::Render, [] { ImmediatePanel::DrawFrame(); });
}

}  // namespace

int ImmediatePanel::AddDrawer(Drawer drawer) {
    EnsureHooked();
    const int token = S().nextToken++;
    S().drawers.emplace(token, std::move(drawer));
    return token;
}

void ImmediatePanel::RemoveDrawer(int token) {
    S().drawers.erase(token);
}

void ImmediatePanel::DrawFrame() {
    State& s = S();
    // A drawer that calls DrawFrame itself would otherwise clear the lists still being filled.
    if (s.inFrame) return;
    s.inFrame = true;
    s.drawn.clear();
    s.areas.clear();
    s.pressCounts.clear();
    s.scrollIndex = 0;
    s.color = Color::white();
    if (!Input::GetMouseButton(0)) s.draggingWindow = -1;
    // Iterating a copy lets a drawer add or remove drawers: an added one first runs next frame, a
    // removed one still runs in this one.
    const auto drawers = s.drawers;
    for (const auto& [token, drawer] : drawers) drawer();
    // Replaced only after the last drawer, so drawn() called from a drawer still shows the
    // previous frame.
    s.lastFrame = s.drawn;
    // Presses aimed at widgets that did not show up this frame are dropped, not kept for later.
    s.presses.clear();
    s.drags.clear();
    s.inFrame = false;
}

Rect ImmediatePanel::Window(int id, Rect rect, const std::function<void(int id)>& contents,
                            std::string_view title) {
    State& s = S();
    // Record would store the enclosing window's id, hence the overwrite. The rect recorded is the
    // one before any drag; the caller must pass the returned rect in next frame for a move to
    // last.
    Record(ImmediateWidgetKind::Window, title, {}, rect).windowId = id;
    // Saved so that a window drawn inside another's contents hands the outer one back intact.
    const int outerWindow = s.currentWindow;
    const Rect outerRect = s.currentWindowRect;
    const std::optional<Rect> outerDrag = s.dragArea;
    s.currentWindow = id;
    s.currentWindowRect = rect;
    s.dragArea.reset();
    Area a;
    a.windowId = id;
    // A 200 by 100 window at (10, 10) leaves its widgets 192 by 76 at (14, 30).
    a.rect = Rect{rect.x + kPadding, rect.y + kTitleHeight, rect.width - 2 * kPadding,
                  rect.height - kTitleHeight - kPadding};
    a.cursorX = a.rect.x;
    a.cursorY = a.rect.y;
    s.areas.push_back(a);
    if (contents) contents(id);
    s.areas.pop_back();

    Rect result = rect;
    // Set only if the contents called DragWindow; without that, a queued drag is ignored too.
    if (s.dragArea) {
        const Rect area{rect.x + s.dragArea->x, rect.y + s.dragArea->y, s.dragArea->width,
                        s.dragArea->height};
        if (auto it = s.drags.find(id); it != s.drags.end()) {
            result.x += it->second.x;
            result.y += it->second.y;
        }
        if (Input::GetMouseButtonDown(0) && area.Contains(PointerInPanel())) s.draggingWindow = id;
        // A finger held on the drag area moves the window with it (panel y runs downwards).
        if (s.draggingWindow == id && Input::GetMouseButton(0) && Input::touchCount() > 0) {
            const Touch t = Input::GetTouch(0);
            result.x += t.deltaPosition.x;
            result.y -= t.deltaPosition.y;
        }
    }
    s.currentWindow = outerWindow;
    s.currentWindowRect = outerRect;
    s.dragArea = outerDrag;
    return result;
}

void ImmediatePanel::DragWindow(Rect dragArea) {
    // Only noted here; Window reads it once the contents return, so the last call wins.
    S().dragArea = dragArea;
}

void ImmediatePanel::Label(std::string_view text) {
    Record(ImmediateWidgetKind::Label, text, {}, Place(-1));
}

void ImmediatePanel::Box(std::string_view text) {
    Record(ImmediateWidgetKind::Box, text, {}, Place(TextWidth(text)));
}

bool ImmediatePanel::Button(std::string_view text, std::string_view tooltip) {
    const Rect r = Place(TextWidth(text));
    Record(ImmediateWidgetKind::Button, text, tooltip, r);
    return Pressed(text, r);
}

bool ImmediatePanel::Toggle(bool value, std::string_view text, std::string_view tooltip) {
    const Rect r = Place(TextWidth(text) + kLineHeight);
    const bool next = Pressed(text, r) ? !value : value;
    // Recorded after the press is checked, so the record already shows the new state.
    Record(ImmediateWidgetKind::Toggle, text, tooltip, r).value = next;
    return next;
}

Vector2 ImmediatePanel::BeginScrollView(Vector2 scrollPosition, float viewHeight) {
    State& s = S();
    // A view is known across frames only by its order in the frame, so views must keep that order
    // for the measured height to fit.
    const int index = s.scrollIndex++;
    const Rect outer = Place(-1);
    // The view takes viewHeight instead of one line.
    if (!s.areas.empty() && !s.areas.back().horizontal)
        s.areas.back().cursorY += std::max(0.0f, viewHeight) - kLineHeight;
    const Rect view{outer.x, outer.y, outer.width, std::max(0.0f, viewHeight)};
    Record(ImmediateWidgetKind::ScrollView, {}, {}, view);
    const float inner = std::max(0.0f, viewHeight - 2 * kPadding);
    const bool known = s.scrollContent.count(index) > 0;
    const float content = known ? s.scrollContent[index] : 0.0f;
    // Before the content has been measured once, only the top end is known.
    const float maxScroll = known ? std::max(0.0f, content - inner) : std::max(0.0f, scrollPosition.y);
    // With 300 of content in a view of 100, inner is 92 and the scroll stops at 208. An unmeasured
    // view keeps any positive scroll.
    scrollPosition.y = Mathf::Clamp(scrollPosition.y, 0.0f, maxScroll);
    scrollPosition.x = std::max(0.0f, scrollPosition.x);
    Area a;
    a.windowId = s.currentWindow;
    a.rect = Rect{view.x + kPadding, view.y + kPadding, view.width - 2 * kPadding, inner};
    a.cursorX = a.rect.x;
    a.cursorY = a.rect.y;
    a.scroll = true;
    a.scrollY = scrollPosition.y;
    a.contentTop = a.rect.y;
    a.viewHeight = viewHeight;
    s.areas.push_back(a);
    // Holds the previously measured height until EndScrollView replaces it.
    s.lastScroll = ScrollInfo{content, viewHeight, scrollPosition.y};
    return scrollPosition;
}

void ImmediatePanel::EndScrollView() {
    State& s = S();
    if (s.areas.empty() || !s.areas.back().scroll) {
        Debug::LogError("ImmediatePanel: EndScrollView without BeginScrollView");
        return;
    }
    const Area a = s.areas.back();
    s.areas.pop_back();
    // Three labels give 60 at any scroll position.
    const float content = a.cursorY - a.contentTop;
    s.scrollContent[s.scrollIndex - 1] = content;
    s.lastScroll = ScrollInfo{content, a.viewHeight, a.scrollY};
}

void ImmediatePanel::BeginHorizontal() {
    State& s = S();
    Area a;
    // Copying the enclosing area gives the row its left edge, current line and scroll offset, so a
    // row inside a scroll view moves with it.
    if (!s.areas.empty()) a = s.areas.back();
    a.horizontal = true;
    a.rowHeight = 0;
    a.cursorX = a.rect.x;
    s.areas.push_back(a);
}

void ImmediatePanel::EndHorizontal() {
    State& s = S();
    if (s.areas.empty() || !s.areas.back().horizontal) {
        Debug::LogError("ImmediatePanel: EndHorizontal without BeginHorizontal");
        return;
    }
    const Area row = s.areas.back();
    s.areas.pop_back();
    // An empty row has height 0 and takes no space; otherwise the outer area continues one line
    // lower.
    if (!s.areas.empty()) s.areas.back().cursorY = row.cursorY + row.rowHeight;
}

Color ImmediatePanel::contentColor() {
    return S().color;
}
void ImmediatePanel::SetContentColor(Color color) {
    // Stays in force across windows and drawers until changed, or until the next frame starts
    // again at white.
    S().color = color;
}

ImmediatePanel::ScrollInfo ImmediatePanel::lastScrollView() {
    return S().lastScroll;
}

const std::vector<ImmediateWidget>& ImmediatePanel::drawn() {
    return S().lastFrame;
}

bool ImmediatePanel::Press(std::string_view text, int occurrence) {
    int seen = 0;
    for (const ImmediateWidget& w : S().lastFrame) {
        if ((w.kind == ImmediateWidgetKind::Button || w.kind == ImmediateWidgetKind::Toggle) &&
            w.text == text) {
            // Counts from 0, so occurrence 1 needs two matching widgets; a negative one never
            // matches.
            if (seen++ == occurrence) {
                S().presses.push_back(PendingPress{std::string(text), occurrence});
                return true;
            }
        }
    }
    return false;
}

void ImmediatePanel::DragWindowBy(int windowId, Vector2 delta) {
    // A second call before the next frame replaces the delta, it does not add to it.
    S().drags[windowId] = delta;
}

void ImmediatePanel::ResetForTests() {
    const bool hooked = S().hooked;
    S() = State{};
    // Keeping the flag stops EnsureHooked from registering DrawFrame a second time. Tokens restart
    // at 1, so one from before the reset may now name a different drawer.
    S().hooked = hooked;
}

}  // namespace engine::ui
