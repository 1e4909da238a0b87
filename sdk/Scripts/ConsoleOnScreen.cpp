#include "sdk/Scripts/ConsoleOnScreen.h"

#include "engine/Debug.h"

namespace Kestrova {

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

void ConsoleOnScreen::Awake() { isVisible = openOnStart; }

void ConsoleOnScreen::OnEnable() {
    if (subscribed_) return;
    // Any thread may log: the handler only queues the line.
    handler_ = engine::Debug::AddThreadedHandler([this](std::string_view message, engine::LogType type) {
        Log log;
        log.message = std::string(message);
        log.type = type == engine::LogType::Error     ? LogType::Error
                   : type == engine::LogType::Warning ? LogType::Warning
                                                      : LogType::Log;
        queuedLogs_.Enqueue(std::move(log));
    });
    subscribed_ = true;
}

void ConsoleOnScreen::OnDisable() {
    if (!subscribed_) return;
    engine::Debug::RemoveHandler(handler_);
    subscribed_ = false;
}

void ConsoleOnScreen::Update() {
    Log log;
    while (queuedLogs_.TryDequeue(log)) ProcessLogItem(log);
    if (engine::Input::GetKeyDown(toggleKey)) isVisible = !isVisible;
}

void ConsoleOnScreen::ProcessLogItem(const Log& log) {
    if (!logs_.empty() && logs_.back().Equals(log)) {
        ++logs_.back().count;
    } else {
        logs_.push_back(log);
    }
    if (restrictLogCount && maxLogCount >= 0 && logs_.size() > static_cast<std::size_t>(maxLogCount)) {
        logs_.erase(logs_.begin(), logs_.begin() + static_cast<std::ptrdiff_t>(logs_.size() - maxLogCount));
    }
}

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
