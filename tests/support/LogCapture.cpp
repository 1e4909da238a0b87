/*
 * Records log lines in memory so that a test can check them afterwards. The constructor registers
 * a handler that appends each line with its level, and the query methods search that list or
 * return copies of it. Handler and queries take the same mutex, because with Threads::Any lines
 * may arrive from other threads during a query.
 */
#include "support/LogCapture.h"

namespace testsupport {

LogCapture::LogCapture(Threads threads) {
    auto handler = [this](std::string_view message, engine::LogType type) {
        std::lock_guard lock(mutex_);
        // The text is copied into a string, since the view need not outlive this call.
        lines_.emplace_back(type, std::string(message));
    };
    token_ = threads == Threads::Any ? engine::Debug::AddThreadedHandler(handler)
                                     : engine::Debug::AddHandler(handler);
}

LogCapture::~LogCapture() {
    // The handler holds this object's address, so it is removed here, before the mutex and the
    // list are destroyed.
    engine::Debug::RemoveHandler(token_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts(engine::LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [t, m] : lines_) {
        if (t == type) out.push_back(m);
    }
    return out;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_) out.push_back(line.second);
    return out;
}

bool LogCapture::Has(engine::LogType type, std::string_view part) const {
    std::lock_guard lock(mutex_);
    for (const auto& [t, m] : lines_) {
        if (t == type && m.find(part) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Has(std::string_view part) const {
    // Takes no lock itself: Count locks the mutex, which is not recursive, so locking here too
    // would deadlock.
    return Count(part) > 0;
}

int LogCapture::Count(std::string_view part) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // A line counts once however often it holds the text, and an empty text matches every line.
    for (const auto& line : lines_) n += line.second.find(part) != std::string::npos ? 1 : 0;
    return n;
}

int LogCapture::Count(engine::LogType type) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& line : lines_) n += line.first == type ? 1 : 0;
    return n;
}

bool LogCapture::Empty() const {
    std::lock_guard lock(mutex_);
    return lines_.empty();
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace testsupport
