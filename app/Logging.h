#pragma once

#include <cstddef>

#include "app/CommandLine.h"

namespace app {

// The whole log, every level, goes to tapcast.log in the data folder; it is rotated past this size and the
// three newest old files are kept (tapcast.log.1 to .3), so a long run never fills the disk.
inline constexpr std::size_t kLogFileBytes = 1024 * 1024;
inline constexpr int kLogFilesKept = 3;

// Shows only lines at --log-level and above on the terminal (warnings and errors by default) and opens the
// log file in the data folder. A log file that can't be opened is reported on the terminal; the game goes on.
void StartLogging(const Options& options);

}  // namespace app
