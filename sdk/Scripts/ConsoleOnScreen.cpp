/*
 * Collects log lines from any thread and draws them in a window on the main thread. The log
 * handler only puts lines in a locked queue; Update drains it into the kept list, and the panel's
 * drawer reads that list to build the window. Awake registers the drawer and OnEnable the log
 * handler. Both capture this, so OnDestroy has to take both back.
 */
#include "sdk/Scripts/ConsoleOnScreen.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Screen.h"
#include "engine/ui/ImmediatePanel.h"

namespace Kestrova {

// The limit counts bytes, not letters. If a three-byte letter starts at byte 16381, byte 16382 is
// a continuation byte, so the cut steps back to 16381 and the whole letter is left out.
std::string Log::GetTruncatedMessage() const {
    if (message.size() <= MaxMessageLength) return message;
    // Cut on a character boundary, so a multi-byte letter is never split.
    std::size_t cut = MaxMessageLength;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
    return message.substr(0, cut);
}

bool Log::Equals(const Log& other) const {
    return message == other.message && stackTrace == other.stackTrace && type == other.type;
}

engine::Color ConsoleOnScreen::ColorOf(LogType type) {
    const auto found = logTypeColors.find(type);
    return found != logTypeColors.end() ? found->second : engine::Color{1, 1, 1, 1};
}

void ConsoleOnScreen::Awake() {
    isVisible = openOnStart;
    windowRect = engine::Rect{margin, margin, static_cast<float>(engine::Screen::width()) - 2 * margin,
                              static_cast<float>(engine::Screen::height()) - 2 * margin};
    // The flag keeps a second Awake from registering a second drawer. Visibility is tested inside
    // the drawer, so hiding the console leaves it registered.
    if (!drawing_) {
        drawer_ = engine::ui::ImmediatePanel::AddDrawer([this] {
            if (isVisible && enabled()) DrawConsoleWindow();
        });
        drawing_ = true;
    }
}

void ConsoleOnScreen::OnDestroy() {
    if (drawing_) engine::ui::ImmediatePanel::RemoveDrawer(drawer_);
    drawing_ = false;
    // Drops the log handler if it is still subscribed; after an earlier OnDisable this does
    // nothing.
    OnDisable();
}

void ConsoleOnScreen::DrawConsoleWindow() {
    windowRect = engine::ui::ImmediatePanel::Window(
        windowId, windowRect, [this](int) { DrawWindowContents(); }, windowTitle);
}

void ConsoleOnScreen::DrawWindowContents() {
    using engine::ui::ImmediatePanel;
    // The list gets what is left of the window after the title, two text lines for the controls
    // and four paddings.
    const float listHeight = windowRect.height - ImmediatePanel::kTitleHeight -
                             ImmediatePanel::kLineHeight * 2 - ImmediatePanel::kPadding * 4;
    // Scrolled to the bottom, the list follows new lines.
    const ImmediatePanel::ScrollInfo before = ImmediatePanel::lastScrollView();
    // Judged from the last drawn scroll view, before this frame's lines are added. With content
    // 500 high and a view of 200, an offset of 300 is at the bottom and 250 is not, so a reader
    // who scrolled up is left in place.
    const bool atBottom = before.viewHeight - 2 * ImmediatePanel::kPadding >= before.contentHeight ||
                          before.contentHeight <= scrollPosition.y + before.viewHeight;
    scrollPosition = ImmediatePanel::BeginScrollView(scrollPosition, listHeight);
    for (const Log& log : logs_) {
        const auto filter = logTypeFilters.find(log.type);
        if (filter != logTypeFilters.end() && !filter->second) continue;
        ImmediatePanel::SetContentColor(ColorOf(log.type));
        const std::string text = log.GetTruncatedMessage();
        if (isCollapsed) {
            ImmediatePanel::BeginHorizontal();
            ImmediatePanel::Label(text);
            ImmediatePanel::Box(std::to_string(log.count));
            ImmediatePanel::EndHorizontal();
        } else {
            for (int i = 0; i < log.count; ++i) ImmediatePanel::Label(text);
        }
    }
    ImmediatePanel::EndScrollView();
    // Back to white, or the controls below would take the colour of the last line drawn.
    ImmediatePanel::SetContentColor(engine::Color{1, 1, 1, 1});
    // The new offset is used by the next frame's BeginScrollView: content 520 over a list of 200
    // gives 320. The lower bound of 0 covers a list shorter than its view.
    if (atBottom)
        scrollPosition.y = std::max(0.0f, ImmediatePanel::lastScrollView().contentHeight - listHeight);

    ImmediatePanel::BeginHorizontal();
    // Clear empties the list only here, after the loop over it has ended.
    if (ImmediatePanel::Button(clearLabel.text, clearLabel.tooltip)) Clear();
    static constexpr std::pair<LogType, const char*> kTypes[] = {{LogType::Log, "Log"},
                                                                 {LogType::Warning, "Warning"},
                                                                 {LogType::Error, "Error"},
                                                                 {LogType::Assert, "Assert"},
                                                                 {LogType::Exception, "Exception"}};
    for (const auto& [type, name] : kTypes)
        logTypeFilters[type] = ImmediatePanel::Toggle(logTypeFilters[type], name);
    isCollapsed = ImmediatePanel::Toggle(isCollapsed, collapseLabel.text, collapseLabel.tooltip);
    ImmediatePanel::EndHorizontal();
    ImmediatePanel::DragWindow(titleBarRect);
}

void ConsoleOnScreen::OnEnable() {
    if (subscribed_) return;
    // Any thread may log: the handler only queues the line.
    handler_ = engine::Debug::AddThreadedHandler([this](std::string_view message, engine::LogType type) {
        HandleLogThreaded(message, {},
                          type == engine::LogType::Error     ? LogType::Error
                          : type == engine::LogType::Warning ? LogType::Warning
                                                             : LogType::Log);
    });
    subscribed_ = true;
}

void ConsoleOnScreen::HandleLogThreaded(std::string_view message, std::string_view stackTrace, LogType type) {
    Log log;
    log.message = std::string(message);
    log.stackTrace = std::string(stackTrace);
    log.type = type;
    queuedLogs.Enqueue(std::move(log));
}

void ConsoleOnScreen::OnDisable() {
    if (!subscribed_) return;
    engine::Debug::RemoveHandler(handler_);
    subscribed_ = false;
}

void ConsoleOnScreen::Update() {
    // The whole queue is drained before the keys are read, so lines are gathered while the window
    // is hidden too.
    Log log;
    while (queuedLogs.TryDequeue(log)) ProcessLogItem(log);
    if (engine::Input::GetKeyDown(toggleKey)) isVisible = !isVisible;
    if (shakeToOpen && acceleration) {
        const engine::Vector3 a = acceleration();
        // The squared length is compared, which saves a square root: a limit of 3.0 is passed at a
        // length of about 1.73. A shake only opens the console; the key also closes it.
        if (a.x * a.x + a.y * a.y + a.z * a.z > shakeAcceleration) isVisible = true;
    }
}

void ConsoleOnScreen::ProcessLogItem(const Log& log) {
    // Only the last line is compared, so A, A, B, A becomes three entries with counts 2, 1, 1.
    if (!logs_.empty() && logs_.back().Equals(log)) {
        ++logs_.back().count;
    } else {
        logs_.push_back(log);
    }
    // The cap counts entries, not repeats, and drops the oldest first. A negative maxLogCount
    // means no cap, and it must be ruled out before the cast to an unsigned size.
    if (restrictLogCount && maxLogCount >= 0 && logs_.size() > static_cast<std::size_t>(maxLogCount)) {
        logs_.erase(logs_.begin(), logs_.begin() + static_cast<std::ptrdiff_t>(logs_.size() - maxLogCount));
    }
}

// Follows the same filter and collapse rules as DrawWindowContents, so change the two together. A
// line with count 3 gives one row ending in [3] when collapsed, and three equal rows when
// expanded.
std::vector<std::string> ConsoleOnScreen::VisibleRows() const {
    std::vector<std::string> rows;
    for (const Log& log : logs_) {
        const auto filter = logTypeFilters.find(log.type);
        if (filter != logTypeFilters.end() && !filter->second) continue;
        const std::string text = log.GetTruncatedMessage();
        if (isCollapsed) {
            rows.push_back(text + "  [" + std::to_string(log.count) + "]");
        } else {
            for (int i = 0; i < log.count; ++i) rows.push_back(text);
        }
    }
    return rows;
}

}  // namespace Kestrova
