/*
 * Keeps the last text set and two optional backend callbacks under one mutex; callbacks run as
 * copies, after unlocking.
 */
#include "engine/Clipboard.h"

#include <mutex>

namespace engine {

namespace {
struct State {
    std::mutex mutex;
    std::string text;
    std::function<void(const std::string&)> set;
    std::function<std::string()> get;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
    std::function<void(const std::string&)> set;
    {
        std::lock_guard lock(S().mutex);
        S().text = text;
        set = S().set;
    }
    // The mutex is not recursive, so a backend calling Clipboard again would deadlock if it were
    // still held.
    if (set) set(text);
}

std::string Clipboard::GetText() {
    std::function<std::string()> get;
    {
        std::lock_guard lock(S().mutex);
        // With only a setter installed, this still returns the last text passed to SetText.
        if (!S().get) return S().text;
        get = S().get;
    }
    return get();
}

void Clipboard::SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get) {
    std::lock_guard lock(S().mutex);
    S().set = std::move(set);
    S().get = std::move(get);
}

}  // namespace engine
