/*
 * Carries a scripted run across a restart of its own process. StartAgainAfterAway writes the
 * resume into two environment variables and executes the same program again; TakeAwayResume, in
 * the new process, reads them back and removes them. Both functions rely on one layout of the
 * state text: command index, seconds passed, device error and, when set, the clock, so a change to
 * that order has to be made in both.
 */
#include "app/AwayRestart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace app {

namespace {

constexpr const char* kResumeVariable = "TAPCAST_AWAY_RESUME";
constexpr const char* kScriptVariable = "TAPCAST_AWAY_SCRIPT";

}  // namespace

std::optional<AwayResume> TakeAwayResume(std::string* error) {
    const char* resume = std::getenv(kResumeVariable);
    const char* script = std::getenv(kScriptVariable);
    if (resume == nullptr) {
        unsetenv(kScriptVariable);
        return std::nullopt;
    }
    AwayResume r;
    std::istringstream in(resume);
    long long next = -1, passed = 0, deviceError = 0, clock = 0;
    std::string rest;
    bool read = static_cast<bool>(in >> next >> passed >> deviceError);
    if (read && in >> clock) r.clock = std::chrono::microseconds(clock);  // the clock's reading is optional
    // A missing clock leaves the stream failed; without clear() the check for a left-over word
    // could not read. "4 3600 0" and "4 3600 0 1700" are accepted, a fifth word is not.
    in.clear();
    read = read && !(in >> rest);
    if (script != nullptr) r.scriptText = script;
    // The script was copied first, because getenv's pointers need not stay valid after unsetenv.
    unsetenv(kResumeVariable);
    unsetenv(kScriptVariable);
    if (!read || next < 0 || script == nullptr) {
        if (error) *error = std::string("the restart after \"away\" cannot be read from ") + kResumeVariable;
        return std::nullopt;
    }
    r.nextCommand = static_cast<std::size_t>(next);
    r.passed = std::chrono::seconds(passed);
    r.deviceError = std::chrono::seconds(deviceError);
    return r;
}

std::string StartAgainAfterAway(const AwayResume& resume) {
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    // Each argument ends in a NUL, so "tapcast\0--seed\0" gives two words, and an empty argument
    // stays an empty word.
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = all.find('\0', start);
        words.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (words.empty()) return "the program's own command line cannot be read";
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string state = std::to_string(resume.nextCommand) + " " +
                              std::to_string(resume.passed.count()) + " " +
                              std::to_string(resume.deviceError.count()) +
                              (resume.clock ? " " + std::to_string(resume.clock->count()) : std::string());
    if (setenv(kResumeVariable, state.c_str(), 1) != 0 ||
        setenv(kScriptVariable, resume.scriptText.c_str(), 1) != 0)
        return std::string("the restart cannot be prepared: ") + std::strerror(errno);
    // A successful exec discards whatever stdio still holds unwritten.
    std::fflush(nullptr);
    execv("/proc/self/exe", argv.data());
    // Reached only when execv failed; errno is read before unsetenv could change it.
    const std::string why = std::string("the game cannot start again: ") + std::strerror(errno);
    unsetenv(kResumeVariable);
    unsetenv(kScriptVariable);
    return why;
}

}  // namespace app
