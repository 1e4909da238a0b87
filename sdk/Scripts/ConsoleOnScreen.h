#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "sdk/Scripts/ConcurrentQueue.h"

namespace Kestrova {

// The engine's log types as the console shows them.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// One console line: a message and how many times in a row it came.
struct Log {
    static constexpr std::size_t MaxMessageLength = 16382;

    int count = 1;
    std::string message;
    std::string stackTrace;
    LogType type = LogType::Log;

    // The message cut to what one line can hold.
    [[nodiscard]] std::string GetTruncatedMessage() const;
    // Same message, stack trace and type; the count does not matter.
    [[nodiscard]] bool Equals(const Log& other) const;
};

// A developer's on-screen log. It takes the engine's log from any thread, keeps the lines on the main
// thread, folds repeats into one line with a count, and keeps at most maxLogCount lines. Place it only in
// developer builds' scenes: it shows whatever the game logs.
class ConsoleOnScreen : public engine::Component {
  public:
    // The desktop keyboard has no back-quote key code here; F12 opens and closes the console.
    engine::KeyCode toggleKey = engine::KeyCode::F12;
    bool openOnStart = true;
    // Capped by default, so a long session cannot fill the memory with log lines.
    bool restrictLogCount = true;
    int maxLogCount = 1000;
    bool isCollapsed = false;
    bool isVisible = false;
    std::map<LogType, bool> logTypeFilters = {{LogType::Error, true},
                                              {LogType::Assert, true},
                                              {LogType::Warning, true},
                                              {LogType::Log, true},
                                              {LogType::Exception, true}};

    static constexpr const char* windowTitle = "Console";
    static constexpr int windowId = 1010111;
    static constexpr float margin = 20.0f;
    // The window, taken from the screen when the component is created; dragged by its top 20 pixels.
    engine::Rect windowRect;
    engine::Rect titleBarRect{0, 0, 10000, 20};
    engine::Vector2 scrollPosition;
    // The colour of each level's lines.
    static inline const std::map<LogType, engine::Color> logTypeColors = {
        {LogType::Assert, {1, 1, 1, 1}},
        {LogType::Error, {1, 0, 0, 1}},
        {LogType::Exception, {1, 0, 0, 1}},
        {LogType::Log, {1, 1, 1, 1}},
        {LogType::Warning, {1, 0.92156863f, 0.015686275f, 1}}};
    static engine::Color ColorOf(LogType type);
    // The two controls of the window's foot: a caption and its tooltip.
    struct Label {
        const char* text;
        const char* tooltip;
    };
    static constexpr Label clearLabel{"Clear", "Clear the contents of the console."};
    static constexpr Label collapseLabel{"Collapse", "Hide repeated messages."};
    // A shake opens the console where the device has an accelerometer (a desktop reads none).
    bool shakeToOpen = true;
    float shakeAcceleration = 3.0f;
    std::function<engine::Vector3()> acceleration = [] { return engine::Vector3{}; };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // The lines kept, oldest first.
    [[nodiscard]] const std::vector<Log>& logs() const { return logs_; }
    // The text rows the window shows: filtered, and one row per line (collapsed, with its count) or
    // count rows per line (expanded).
    [[nodiscard]] std::vector<std::string> VisibleRows() const;
    // The "Clear" button.
    void Clear() { logs_.clear(); }
    // Adds one line on the main thread (repeats fold into the last line).
    void ProcessLogItem(const Log& log);
    // The log's callback, from any thread: only queues the line.
    void HandleLogThreaded(std::string_view message, std::string_view stackTrace, LogType type);
    // Draws the window for one frame (the panel calls it while the console is visible).
    void DrawConsoleWindow();

  private:
    void DrawWindowContents();
    int drawer_ = 0;
    bool drawing_ = false;
    ConcurrentQueue<Log> queuedLogs;
    std::vector<Log> logs_;
    int handler_ = 0;
    bool subscribed_ = false;
};

}  // namespace Kestrova
