#include "app/Logging.h"

#include <string>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace app {

void StartLogging(const Options& options) {
    engine::LogType level = engine::LogType::Warning;
    if (options.logLevel && !engine::Debug::ParseLevel(*options.logLevel, level)) level = engine::LogType::Warning;
    engine::Debug::SetEchoLevel(level);
    const std::string path = engine::Files::Join(engine::Application::persistentDataPath(), "tapcast.log");
    std::string error;
    if (!engine::Debug::OpenLogFile(path, kLogFileBytes, kLogFilesKept, &error))
        engine::Debug::LogWarning("The log file " + path + " couldn't be opened: " + error);
}

}  // namespace app
