#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "tapcast: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.options.headless) {
        std::fprintf(stderr, "tapcast: this build runs headless only; pass --headless\n%s",
                     app::Usage().c_str());
        return 2;
    }
    const app::RunSummary summary = app::RunHeadless(parsed.options);
    std::printf("%s\n", app::FormatSummary(summary).c_str());
    return 0;
}
