/*
 * Sends log messages to stderr, to an optional rotating file and to registered handlers. Write is
 * the centre: it formats a line if stderr or the file wants it, then calls the handlers with the
 * bare message. Handlers and the main thread's identity share one mutex, the log file has another,
 * and the values read on every message are atomics. The first thread to log counts as the main one
 * unless MarkMainThread was called earlier.
 */
#include "engine/Debug.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Entry {
    // Handed out by AddEntry, counting up from 1, and the only way RemoveHandler finds the entry.
    int token = 0;
    // True if the handler may be called on any thread; otherwise it gets only messages written on
    // the main thread and misses the rest.
    bool threaded = false;
    Debug::Handler handler;
};

struct LogState {
    std::mutex mutex;
    std::vector<Entry> entries;
    int nextToken = 1;
    std::atomic<int> echoLevel{0};
    std::atomic<int64_t> frame{0};
    // Means nothing until mainThreadSet is true; both are guarded by mutex.
    std::thread::id mainThread{};
    bool mainThreadSet = false;
};

LogState& State() {
    static LogState state;
    return state;
}

// The log file: its own lock, so a slow disk never holds the handlers' lock.
struct LogFile {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::atomic<bool> open{false};  // read without the lock on every message
    std::string path;
    // Bytes in the current file, counted here so that no write has to ask the file system.
    std::size_t size = 0;
    std::size_t maxBytes = 0;
    int keep = 0;
};

LogFile& File() {
    static LogFile* file = new LogFile();  // messages may still come while the program ends
    return *file;
}

// Shifts path.1 .. path.(keep-1) up by one, path to path.1, and starts an empty path. Called locked.
void Rotate(LogFile& f) {
    std::fclose(f.file);
    f.file = nullptr;
    // Errors are ignored because the older files do not exist yet during the first rotations.
    std::error_code ignored;
    namespace fs = std::filesystem;
    if (f.keep > 0) {
        fs::remove(f.path + "." + std::to_string(f.keep), ignored);
        // Goes from the oldest down so that no file is overwritten before it has moved. With keep
        // 3, .3 is removed, .2 becomes .3, .1 becomes .2, and the current file then becomes .1.
        for (int i = f.keep - 1; i >= 1; --i)
            fs::rename(f.path + "." + std::to_string(i), f.path + "." + std::to_string(i + 1), ignored);
        fs::rename(f.path, f.path + ".1", ignored);
    }
    // With keep 0 nothing was renamed, so "w" discards the old text.
    f.file = std::fopen(f.path.c_str(), "w");
    f.size = 0;
}

void WriteToFile(std::string_view line) {
    LogFile& f = File();
    std::lock_guard lock(f.mutex);
    if (f.file == nullptr) return;
    // With maxBytes 100 and size 90, a 20-byte line rotates first and the new file starts with it.
    // The size > 0 test lets a line longer than the limit go into an empty file instead of
    // rotating that away.
    if (f.size > 0 && f.size + line.size() > f.maxBytes) Rotate(f);
    if (f.file == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), f.file);
    // Flushed line by line: a game that is killed keeps its log up to the last line.
    std::fflush(f.file);
    f.size += line.size();
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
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

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}

std::string_view Debug::TypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "info";
        case LogType::Warning:
            return "warning";
        case LogType::Error:
            return "error";
    }
    return "info";
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& state = State();
    const bool echo = static_cast<int>(type) >= state.echoLevel.load();
    // Only a quick filter; WriteToFile checks the file again under its lock, as it may be closed
    // in between.
    const bool toFile = File().open.load();
    if (echo || toFile) {
        const std::string line = "[frame " + std::to_string(state.frame.load()) + "] " +
                                 std::string(TypeName(type)) + ": " + std::string(message) + "\n";
        if (echo) std::fwrite(line.data(), 1, line.size(), stderr);
        if (toFile) WriteToFile(UtcNow() + " " + line);
    }
    // Must come before the lock below: OnMainThread takes the same mutex, which is not recursive.
    const bool main = OnMainThread(state);
    std::vector<Handler> toCall;
    {
        std::lock_guard lock(state.mutex);
        for (const Entry& e : state.entries) {
            if (e.threaded || main) toCall.push_back(e.handler);
        }
    }
    // Called on copies with the mutex free, so a handler may add or remove handlers. One removed
    // after the copy was made still gets this message.
    for (const Handler& h : toCall) h(message, type);
}

static int AddEntry(Debug::Handler handler, bool threaded) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const int token = state.nextToken++;
    state.entries.push_back(Entry{token, threaded, std::move(handler)});
    return token;
}

int Debug::AddHandler(Handler handler) {
    return AddEntry(std::move(handler), false);
}
int Debug::AddThreadedHandler(Handler handler) {
    return AddEntry(std::move(handler), true);
}

void Debug::RemoveHandler(int token) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.entries, [token](const Entry& e) { return e.token == token; });
}

void Debug::SetEchoLevel(LogType level) {
    State().echoLevel = static_cast<int>(level);
}

bool Debug::OpenLogFile(const std::string& path, std::size_t maxBytes, int keep, std::string* error) {
    LogFile& f = File();
    std::lock_guard lock(f.mutex);
    if (f.file != nullptr) std::fclose(f.file);
    f.open = false;
    // Appends, so text from earlier runs stays and counts towards maxBytes through the size read
    // below. If opening fails, the previous log is already closed and file logging stays off.
    f.file = std::fopen(path.c_str(), "a");
    if (f.file == nullptr) {
        if (error) *error = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    std::error_code ec;
    const auto existing = std::filesystem::file_size(path, ec);
    f.path = path;
    f.size = ec ? 0 : static_cast<std::size_t>(existing);
    f.maxBytes = maxBytes;
    f.keep = keep < 0 ? 0 : keep;
    f.open = true;
    return true;
}

void Debug::CloseLogFile() {
    LogFile& f = File();
    std::lock_guard lock(f.mutex);
    if (f.file != nullptr) std::fclose(f.file);
    f.file = nullptr;
    f.open = false;
}

bool Debug::ParseLevel(std::string_view name, LogType& level) {
    // Accepts exactly the names TypeName gives, so "warning" works and "Warning" does not; level
    // is left alone when nothing matches.
    for (const LogType t : {LogType::Log, LogType::Warning, LogType::Error}) {
        if (name == TypeName(t)) {
            level = t;
            return true;
        }
    }
    return false;
}
void Debug::SetFrame(int64_t frame) {
    State().frame = frame;
}

void Debug::MarkMainThread() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.mainThread = std::this_thread::get_id();
    state.mainThreadSet = true;
}

}  // namespace engine
