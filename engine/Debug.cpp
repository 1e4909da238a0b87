#include "engine/Debug.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Entry {
    int token = 0;
    bool threaded = false;
    Debug::Handler handler;
};

struct LogState {
    std::mutex mutex;
    std::vector<Entry> entries;
    int nextToken = 1;
    std::atomic<int> echoLevel{0};
    std::atomic<int64_t> frame{0};
    std::thread::id mainThread{};
    bool mainThreadSet = false;
};

LogState& State() {
    static LogState state;
    return state;
}

bool OnMainThread(LogState& state) {
    std::lock_guard lock(state.mutex);
    if (!state.mainThreadSet) {
        state.mainThread = std::this_thread::get_id();
        state.mainThreadSet = true;
    }
    return state.mainThread == std::this_thread::get_id();
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

std::string_view Debug::TypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "info";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
    }
    return "info";
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& state = State();
    if (static_cast<int>(type) >= state.echoLevel.load()) {
        std::string line = "[frame " + std::to_string(state.frame.load()) + "] " + std::string(TypeName(type)) +
                           ": " + std::string(message) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    const bool main = OnMainThread(state);
    std::vector<Handler> toCall;
    {
        std::lock_guard lock(state.mutex);
        for (const Entry& e : state.entries) {
            if (e.threaded || main) toCall.push_back(e.handler);
        }
    }
    for (const Handler& h : toCall) h(message, type);
}

static int AddEntry(Debug::Handler handler, bool threaded) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const int token = state.nextToken++;
    state.entries.push_back(Entry{token, threaded, std::move(handler)});
    return token;
}

int Debug::AddHandler(Handler handler) { return AddEntry(std::move(handler), false); }
int Debug::AddThreadedHandler(Handler handler) { return AddEntry(std::move(handler), true); }

void Debug::RemoveHandler(int token) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.entries, [token](const Entry& e) { return e.token == token; });
}

void Debug::SetEchoLevel(LogType level) { State().echoLevel = static_cast<int>(level); }
void Debug::SetFrame(int64_t frame) { State().frame = frame; }

void Debug::MarkMainThread() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.mainThread = std::this_thread::get_id();
    state.mainThreadSet = true;
}

}  // namespace engine
