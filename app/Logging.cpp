#include "app/Logging.h"

#include <exception>
#include <string>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace app {

void StartLogging(const Options& options) {
    engine::LogType level = engine::LogType::Warning;
    if (options.logLevel && !engine::Debug::ParseLevel(*options.logLevel, level))
        level = engine::LogType::Warning;
    engine::Debug::SetEchoLevel(level);
    // A data folder that can't be used is reported by the start-up that needs it; the log just goes without.
    std::string path;
    try {
        path = engine::Files::Join(engine::Application::persistentDataPath(), "tapcast.log");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("No log file: the data folder can't be used: ") + e.what());
        return;
    }
    std::string error;
    if (!engine::Debug::OpenLogFile(path, kLogFileBytes, kLogFilesKept, &error))
        engine::Debug::LogWarning("The log file " + path + " couldn't be opened: " + error);
}

}  // namespace app
