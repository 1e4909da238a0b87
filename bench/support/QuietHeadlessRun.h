// One run of the headless runner with its status lines thrown away: they are not what is measured.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "app/HeadlessRunner.h"

namespace benchsupport {

inline app::RunSummary RunHeadlessQuietly(const app::Options& options) {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    const app::RunSummary summary = app::RunHeadless(options);
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(null);
    ::close(saved);
    return summary;
}

}  // namespace benchsupport
