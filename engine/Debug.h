#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error };

// The engine's log: three levels, printed to stderr with the level and the frame, and handed to callbacks.
class Debug {
  public:
    using Handler = std::function<void(std::string_view message, LogType type)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Called for messages logged on the main thread, on the main thread; returns a token for RemoveHandler.
    static int AddHandler(Handler handler);
    // Called for every message, on whatever thread logged it; keep it short and lock what it touches.
    static int AddThreadedHandler(Handler handler);
    static void RemoveHandler(int token);

    // Messages below this level are not printed to stderr (handlers still get them). Default: Log.
    static void SetEchoLevel(LogType level);
    // Also writes every message, whatever the echo level, to the file (appended, one line each, with the UTC
    // time). Past maxBytes the file is rotated: it becomes path.1, path.1 becomes path.2 ..., and the
    // oldest of `keep` old files goes. False with the reason when the file can't be opened.
    static bool OpenLogFile(const std::string& path, std::size_t maxBytes, int keep, std::string* error);
    static void CloseLogFile();
    // Parses "error", "warning" or "info"; false for anything else.
    static bool ParseLevel(std::string_view name, LogType& level);
    // The runtime stamps every message with the frame it was logged in.
    static void SetFrame(int64_t frame);
    // The thread that counts as the main thread; by default the one that first logged.
    static void MarkMainThread();

    static std::string_view TypeName(LogType type);
};

}  // namespace engine
